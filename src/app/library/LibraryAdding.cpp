// Adding documents to the library: the add commands (chosen, dropped, handed over,
// imported from the recent files, the open book's automatic add), the worker that reads
// and counts them, and their recording into the library in slices between the window's
// events.

#include "app/library/LibraryController.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "app/library/LibraryPanel.h"
#include "app/common/AppDialogs.h"
#include "app/common/ReaderState.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryActions.h"
#include "core/library/KeySet.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"

namespace vlmapp {

namespace {
std::vector<std::string> ToPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    return paths;
}
} // namespace

void LibraryController::AddToLibrary(const std::string& path) {
    if (LibraryFile().empty()) return;
    AddRequest request;
    request.paths = {path};
    request.sortAndIndex = false;
    request.report = false;
    StartAdding(std::move(request));
}

void LibraryController::AddFiles(const QStringList& files, bool setCurrentDir, bool announceIndexing) {
    if (LibraryFile().empty()) {
        m_dialogs.ShowWarning("Library", "No library is open to add the files to.");
        return;
    }
    if (files.isEmpty()) return;
    AddRequest request;
    request.paths = ToPaths(files);
    request.announceIndexing = announceIndexing;
    auto& options = m_state.Options;
    request.copyIntoLibrary =
        options.AskToMove && m_dialogs.AskQuestion("Copy these \"" + std::to_string(files.size()) +
                                                   "\" files to library directory?");
    if (setCurrentDir)
        options.CurrentDir =
            vlm::IncludeTrailingSeparator(QFileInfo(files.first()).absolutePath().toStdString());
    StartAdding(std::move(request));
}

void LibraryController::AddHandedOverFiles(const QStringList& files) { AddFiles(files, true, true); }

void LibraryController::AddDroppedFiles(const QStringList& files) { AddFiles(files, false, false); }

void LibraryController::AddChosenFiles() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    const QStringList files = m_appDialogs.ChooseOpenFiles(
        m_dialogParent, "Add existing files to library",
        QString::fromStdString(vlm::IncludeTrailingSeparator(m_state.Options.CurrentDir)),
        "All Known Formats (*.vlm *.stxt)");
    if (files.isEmpty()) return;
    AddFiles(files, true, true);
}

void LibraryController::ImportRecentFiles(std::vector<std::string> recent) {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!m_dialogs.AskQuestion("Are you sure you with to add all recently opened files to library?")) return;
    if (recent.empty()) return;
    AddRequest request;
    request.paths = std::move(recent);
    request.report = false;
    StartAdding(std::move(request));
}

void LibraryController::StartAdding(AddRequest request) {
    if (IsWorking()) {
        m_waitingAdds.push_back(std::move(request)); // recorded after the work under way
        return;
    }
    // What can be told at once is told at once; only documents to read go to the worker.
    std::vector<std::string> toRead;
    for (const std::string& path : request.paths) {
        if (!vlm::IsLibraryDocument(path)) {
            m_dialogs.ShowWarning("VLMReader", std::string(vlm::kWrongTypeText));
            continue;
        }
        if (!vlm::FileExists(path)) continue;
        if (request.paths.size() == 1 && IndexOf(path) != -1) continue;
        if (vlm::HasLineBreak(path)) {
            m_addFailures.push_back(vlm::ExtractFileName(path) +
                                    ": the path holds a line break, which the library file cannot store");
            continue;
        }
        toRead.push_back(path);
    }
    m_added = int(request.paths.size());
    m_rowsBeforeAdd = m_state.Library.rows.size();
    m_adding = std::move(request);
    m_adding.paths.clear();
    if (toRead.empty()) {
        FinishAdding(false);
        return;
    }
    // Room for every new row at once: grown by doubling instead, a list of 50,000 rows
    // would set aside room for 100,000 and hold both lists while it moves.
    if (toRead.size() > 1) m_state.Library.rows.reserve(m_state.Library.rows.size() + toRead.size());
    if (!m_adding.sortAndIndex && toRead.size() == 1)
        m_dialogs.ShowStatus("Counting words!");
    const bool copy = m_adding.copyIntoLibrary;
    const std::string libraryDir = m_state.Options.LibraryDir;
    m_addLookups = vlm::AddLookups{};
    if (toRead.size() > 1) {
        const unsigned generation = ++m_addGeneration;
        QTimer::singleShot(0, this, [this, generation] { PrepareLookupsAhead(generation); });
    }
    // Documents listed already are not read again. Which they are is worked out on the
    // worker, from the rows' keys as they are now: no row comes or goes meanwhile.
    struct Listed {
        std::string keys; // each followed by a line break, which no key holds
        std::string libraryFile;
        vlm::PathMode mode;
        vlm::KeySet paths; // filled by the worker
    };
    auto listed = std::make_shared<Listed>();
    std::size_t keyBytes = 0;
    for (const auto& row : m_state.Library.rows) keyBytes += row.Key().size() + 1;
    listed->keys.reserve(keyBytes);
    for (const auto& row : m_state.Library.rows) (listed->keys += row.Key()) += '\n';
    listed->libraryFile = LibraryFile();
    listed->mode = m_state.Library.pathMode;
    LibraryWork::Step readAny = LibraryWork::ReadDocuments(m_files, vlm::RecordPurpose::Add);
    LibraryWork::Step read = [readAny, listed](const std::string& path, LibraryWork::Progress& progress)
        -> vlm::Result<vlm::DocumentRecord> {
        if (!listed->keys.empty()) {
            const vlm::KeyResolver resolver(listed->libraryFile, listed->mode);
            listed->paths.Reserve(std::size_t(std::count(listed->keys.begin(), listed->keys.end(), '\n')));
            std::string_view rest = listed->keys;
            while (!rest.empty()) {
                const std::size_t end = rest.find('\n');
                listed->paths.Insert(resolver.Expand(rest.substr(0, end)));
                rest.remove_prefix(end + 1);
            }
            std::string().swap(listed->keys);
        }
        if (!listed->paths.Insert(vlm::NormalizeFullPath(path, listed->mode)))
            return vlm::DocumentRecord{}; // listed: nothing to record
        return readAny(path, progress);
    };
    LibraryWork::Step step = read;
    if (copy) {
        step = [read, libraryDir](const std::string& path, LibraryWork::Progress& progress)
            -> vlm::Result<vlm::DocumentRecord> {
            // A file whose name is taken in the library folder is added where it is.
            const std::string target = vlm::IncludeTrailingSeparator(libraryDir) + vlm::ExtractFileName(path);
            if (vlm::FileExists(target)) return read(path, progress);
            auto copied = vlm::CopyIntoLibraryFolder(path, libraryDir);
            if (!copied) return std::unexpected(copied.error());
            return read(*copied, progress);
        };
    }
    m_work.Start(std::move(toRead), std::move(step),
                 [this](std::vector<LibraryWork::Done>&& batch) { RecordAdded(std::move(batch)); },
                 [this](bool stopped) { FinishAdding(stopped); });
    emit CommandsChanged();
}

void LibraryController::RecordAdded(std::vector<LibraryWork::Done>&& batch) {
    const bool waiting = !m_readForAdding.empty();
    for (auto& done : batch) {
        if (done.record) {
            if (!done.record->path.empty()) m_readForAdding.push_back(std::move(*done.record));
        } else if (done.record.error().code != vlm::ErrorCode::Cancelled) {
            if (m_adding.copyIntoLibrary && done.record.error().code == vlm::ErrorCode::WriteFailed)
                ++m_adding.failedCopies;
            m_addFailures.push_back(vlm::ExtractFileName(done.path) + ": " + done.record.error().message);
        }
    }
    if (!waiting && !m_recordScheduled) RecordReadDocuments(false);
}

void LibraryController::RecordReadDocuments(bool now) {
    m_recordScheduled = false;
    vlm::FileSession* session = m_readForAdding.empty() ? nullptr : Session();
    if (session) {
        // While the writer takes its snapshot of a large library a change would wait for
        // it, so the documents read meanwhile wait a moment instead. Then they are recorded
        // a slice at a time, each well within a frame, the window answering in between.
        if (!now && session->SnapshotUnderway()) {
            m_recordScheduled = true;
            QTimer::singleShot(10, this, [this] { RecordReadDocuments(false); });
            return;
        }
        if (!now && !m_addLookups.ready && m_readForAdding.size() > 1) {
            // Looking up 50,000 keys takes two steps of their own, before the first
            // records: the rows' keys, then the file's list.
            PrepareLookupsStep(*session);
            m_recordScheduled = true;
            // A moment's pause, not a zero timer: the window's own events come in between.
            QTimer::singleShot(5, this, [this] { RecordReadDocuments(false); });
            return;
        }
        constexpr std::size_t kSlice = 40;
        const auto start = std::chrono::steady_clock::now();
        std::size_t done = 0;
        bool recorded = true;
        m_panel.AppendRows([&] {
            const auto record = [&](vlm::IniFile& library) {
                while (done < m_readForAdding.size()) {
                    const std::size_t end = std::min(m_readForAdding.size(), done + kSlice);
                    const std::vector<vlm::DocumentRecord> slice(
                        std::make_move_iterator(m_readForAdding.begin() + std::ptrdiff_t(done)),
                        std::make_move_iterator(m_readForAdding.begin() + std::ptrdiff_t(end)));
                    // One document alone is looked up along the list; more share the lookups.
                    const bool alone = !m_addLookups.ready && slice.size() == 1 && m_readForAdding.size() == 1;
                    vlm::RecordAddedDocuments(m_state.Library, library, slice, alone ? nullptr : &m_addLookups);
                    done = end;
                    if (!now && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(12)) break;
                }
            };
            // The check above and the change are not one step: the writer may begin its
            // snapshot in between, and then the change waits for another turn.
            if (now)
                session->Edit(record);
            else
                recorded = session->TryEdit(record);
        });
        if (!recorded) {
            m_recordScheduled = true;
            QTimer::singleShot(10, this, [this] { RecordReadDocuments(false); });
            return;
        }
        m_readForAdding.erase(m_readForAdding.begin(), m_readForAdding.begin() + std::ptrdiff_t(done));
        ScheduleSave();
        if (!m_readForAdding.empty()) {
            m_recordScheduled = true;
            QTimer::singleShot(0, this, [this] { RecordReadDocuments(false); });
            return;
        }
    }
    m_readForAdding.clear(); // no library to record into: nothing more to wait for
    if (m_finishPending) {
        const bool stopped = *m_finishPending;
        m_finishPending.reset();
        FinishAdding(stopped);
    }
}

void LibraryController::PrepareLookupsStep(vlm::FileSession& session) {
    if (!m_addLookups.rowsReady)
        vlm::PrepareRowLookups(m_state.Library, m_addLookups);
    else
        vlm::PrepareAddLookups(m_state.Library, session.Store(), m_addLookups);
}

void LibraryController::PrepareLookupsAhead(unsigned generation) {
    if (generation != m_addGeneration || m_addLookups.ready) return;
    vlm::FileSession* session = Session();
    if (!session) return;
    // One step per turn, as RecordReadDocuments takes them: whichever comes first.
    PrepareLookupsStep(*session);
    if (!m_addLookups.ready)
        QTimer::singleShot(5, this, [this, generation] { PrepareLookupsAhead(generation); });
}

void LibraryController::FinishAdding(bool stopped) {
    if (!m_readForAdding.empty()) {
        // The worker is done; the add is once what it read is recorded.
        m_finishPending = stopped;
        if (!m_recordScheduled) RecordReadDocuments(false);
        return;
    }
    const AddRequest request = std::move(m_adding);
    m_adding = AddRequest{};
    m_addLookups = vlm::AddLookups{}; // the keys of the whole library: no longer needed
    ++m_addGeneration;
    m_panel.SetProgress(0, 0, false);
    if (!m_addFailures.empty()) {
        // One warning for all of them: the others were added.
        std::string text = m_addFailures.size() == 1 ? "This file could not be added to the library:\n\r"
                                                      : std::to_string(m_addFailures.size()) +
                                                            " files could not be added to the library:\n\r";
        for (std::size_t i = 0; i < m_addFailures.size() && i < 20; ++i) text += m_addFailures[i] + "\n\r";
        if (m_addFailures.size() > 20) text += "...";
        m_addFailures.clear();
        m_dialogs.ShowWarning("Library", text);
    }
    if (request.report)
        m_dialogs.ShowStatus("Added \"" + std::to_string(m_added - request.failedCopies) +
                             "\" Files to Library. Failed to Add \"" + std::to_string(request.failedCopies) +
                             "\" files!");
    if (stopped) m_dialogs.ShowStatus("Stopped: the files read so far are in the library.");
    if (request.sortAndIndex) {
        // The list was sorted before the add: the new rows are merged in (the results
        // list is not touched by an add).
        m_panel.ChangeRows([&] {
            vlm::SortAppendedRows(m_state.Library.rows, m_state.Library.sortColumn, m_rowsBeforeAdd);
        });
        if (request.announceIndexing) m_dialogs.ShowStatus("Indexing and creating clouds...");
        // The index in a turn of its own: sorting and indexing 50,000 rows together would
        // hold the window for several frames. A moment's pause, not a zero timer, which
        // may run in the same pass of the event loop.
        m_indexPending = true;
        QTimer::singleShot(5, this, [this] {
            if (m_indexPending) RebuildIndex();
        });
    }
    emit CommandsChanged();
    if (!m_waitingAdds.empty() && !stopped) {
        AddRequest next = std::move(m_waitingAdds.front());
        m_waitingAdds.erase(m_waitingAdds.begin());
        StartAdding(std::move(next));
    }
}

} // namespace vlmapp
