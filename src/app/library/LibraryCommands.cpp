// The library list's commands: adding, importing, refreshing and the missing-files check
// (their slow half on the worker, recorded here in slices), deleting, clearing, the check
// boxes, and the searches.

#include "app/library/LibraryController.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "app/library/LibraryPanel.h"
#include "app/library/SearchDialog.h"
#include "app/shell/AppDialogs.h"
#include "app/shell/Busy.h"
#include "app/shell/ReaderState.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/library/ItemKey.h"
#include "core/settings/Configuration.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
std::vector<std::string> ToPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    return paths;
}
} // namespace

namespace {
// The core's dialogs for an operation that runs in one go on the window's thread: what
// it says reaches the user, but it never runs the event loop from inside itself.
class InOneGo : public vlm::UserDialogs {
public:
    explicit InOneGo(vlm::UserDialogs& dialogs) : m_dialogs(dialogs) {}
    void ShowWarning(const std::string& title, const std::string& message) override {
        m_dialogs.ShowWarning(title, message);
    }
    bool AskQuestion(const std::string& question) override { return m_dialogs.AskQuestion(question); }
    void ShowStatus(const std::string& message) override { m_dialogs.ShowStatus(message); }

private:
    vlm::UserDialogs& m_dialogs;
};

// Reads one document for the library on the worker, telling the window where it is.
LibraryWork::Step ReadStep(const vlm::DocumentFiles& files, vlm::RecordPurpose purpose) {
    return [&files, purpose](const std::string& path, LibraryWork::Progress& progress) {
        const std::string name = vlm::ExtractFileName(path);
        return vlm::ReadDocumentRecord(path, purpose, files, [&](const std::string& section) {
            progress.SetStatus(name + " - " + section + " - Reading");
            return !progress.StopRequested();
        });
    };
}
} // namespace

bool LibraryController::LibraryFileOnDisk() {
    if (vlm::FileExists(LibraryFile())) return true;
    m_dialogs.ShowWarning("VLMReader", "Cannot operate on that file! \"" + LibraryFile() + "\" It's Missing!");
    return false;
}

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

void LibraryController::ImportRecentFiles() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!m_dialogs.AskQuestion("Are you sure you with to add all recently opened files to library?")) return;
    std::vector<std::string> recent;
    auto config = vlm::OpenIniFile(m_state.ConfigFile);
    if (!config) {
        m_dialogs.ShowWarning("Library", "The recent files cannot be read:\n\r" + config.error().message);
        return;
    }
    (*config)->ReadList("FileMRU", recent, "");
    config->reset();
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
    LibraryWork::Step readAny = ReadStep(m_files, vlm::RecordPurpose::Add);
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
            if (!m_addLookups.rowsReady)
                vlm::PrepareRowLookups(m_state.Library, m_addLookups);
            else
                vlm::PrepareAddLookups(m_state.Library, session->Store(), m_addLookups);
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

void LibraryController::PrepareLookupsAhead(unsigned generation) {
    if (generation != m_addGeneration || m_addLookups.ready) return;
    vlm::FileSession* session = Session();
    if (!session) return;
    // One step per turn, as RecordReadDocuments takes them: whichever comes first.
    if (!m_addLookups.rowsReady)
        vlm::PrepareRowLookups(m_state.Library, m_addLookups);
    else
        vlm::PrepareAddLookups(m_state.Library, session->Store(), m_addLookups);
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

void LibraryController::RebuildIndex() {
    m_indexPending = false;
    InOneGo dialogs(m_dialogs);
    vlm::BuildCloudLists(m_state.Library);
    vlm::BuildCloudTree(m_state.Library, dialogs);
    m_panel.ShowIndexTree(m_state.Library.cloudTree);
    // What the work before the index used and left behind, in a turn of its own.
    QTimer::singleShot(5, this, [] { vlm::ReleaseFreeMemory(); });
}

void LibraryController::RefreshMarkedRows() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!m_dialogs.AskQuestion("Are you sure?")) return;
    const std::vector<int> selected = m_panel.SelectedRows();
    auto& rows = m_state.Library.rows;
    for (auto& row : rows) row.selected = false;
    for (int index : selected)
        if (index >= 0 && index < int(rows.size())) rows[std::size_t(index)].selected = true;
    const vlm::KeyResolver resolver(LibraryFile(), m_state.Library.pathMode);
    std::vector<std::string> paths;
    for (const auto& row : rows) {
        if (!row.selected && !row.checked) continue;
        const std::string path = resolver.Expand(row.Key());
        if (!vlm::IsLibraryDocument(path)) {
            m_dialogs.ShowWarning("Library", std::string(vlm::kWrongTypeText));
            continue;
        }
        if (vlm::FileExists(path)) paths.push_back(path);
    }
    if (paths.empty()) {
        FinishRefreshing(false);
        return;
    }
    m_work.Start(std::move(paths), ReadStep(m_files, vlm::RecordPurpose::Refresh),
                 [this](std::vector<LibraryWork::Done>&& batch) { RecordRefreshed(std::move(batch)); },
                 [this](bool stopped) { FinishRefreshing(stopped); });
    emit CommandsChanged();
}

void LibraryController::RecordRefreshed(std::vector<LibraryWork::Done>&& batch) {
    vlm::FileSession* session = vlm::FileExists(LibraryFile()) ? Session() : nullptr;
    for (auto& done : batch) {
        if (!done.record) {
            if (done.record.error().code != vlm::ErrorCode::Cancelled)
                m_addFailures.push_back(vlm::ExtractFileName(done.path) + ": " + done.record.error().message);
            continue;
        }
        if (!session) continue; // no library file: the document was still rewritten
        int row = -1;
        session->Edit([&](vlm::IniFile& library) {
            if (vlm::RecordRefreshedDocument(m_state.Library, library, *done.record) == vlm::RefreshOutcome::Refreshed)
                row = IndexOf(done.path);
        });
        m_panel.RowChanged(row);
    }
    if (session) ScheduleSave();
}

void LibraryController::FinishRefreshing(bool stopped) {
    m_panel.SetProgress(0, 0, false);
    if (!m_addFailures.empty()) {
        std::string text = std::to_string(m_addFailures.size()) + " files could not be refreshed:\n\r";
        for (std::size_t i = 0; i < m_addFailures.size() && i < 20; ++i) text += m_addFailures[i] + "\n\r";
        m_addFailures.clear();
        m_dialogs.ShowWarning("Library", text);
    }
    if (stopped) m_dialogs.ShowStatus("Stopped: the files refreshed so far are kept.");
    m_panel.ChangeRows([&] { vlm::SortLibrary(m_state.Library); });
    m_dialogs.ShowStatus("Re-Indexing and creating clouds...");
    RebuildIndex();
    emit CommandsChanged();
}

void LibraryController::CheckMissingEntries() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!LibraryFileOnDisk()) return;
    if (!m_dialogs.AskQuestion("Are you sure?")) return;
    const vlm::KeyResolver resolver(LibraryFile(), m_state.Library.pathMode);
    std::vector<std::string> paths;
    paths.reserve(m_state.Library.rows.size());
    for (const auto& row : m_state.Library.rows) paths.push_back(resolver.Expand(row.Key()));
    // The rows are found again by key when the scan is back: the reading state may change
    // cells meanwhile, but no row comes or goes while the work runs.
    auto missing = std::make_shared<std::vector<std::string>>();
    m_work.Start(
        std::move(paths),
        [](const std::string& path, LibraryWork::Progress&) -> vlm::Result<vlm::DocumentRecord> {
            if (vlm::FileExists(path)) return vlm::DocumentRecord{};
            return vlm::Fail(vlm::ErrorCode::NotFound, "missing");
        },
        [missing](std::vector<LibraryWork::Done>&& batch) {
            for (auto& done : batch)
                if (!done.record) missing->push_back(done.path);
        },
        [this, missing](bool) {
            m_panel.SetProgress(0, 0, false);
            std::unordered_map<std::string, bool> gone;
            for (const auto& path : *missing) gone.emplace(vlm::UpperCase(path), true);
            const vlm::KeyResolver resolver(LibraryFile(), m_state.Library.pathMode);
            std::vector<std::size_t> positions;
            for (std::size_t i = 0; i < m_state.Library.rows.size(); ++i)
                if (gone.count(vlm::UpperCase(resolver.Expand(m_state.Library.rows[i].Key())))) positions.push_back(i);
            if (vlm::FileSession* session = Session(); session && !positions.empty()) {
                m_panel.ChangeRows([&] {
                    session->Edit([&](vlm::IniFile& library) { vlm::RemoveRows(m_state.Library, library, positions); });
                    vlm::SortLibrary(m_state.Library);
                });
                ScheduleSave();
            }
            m_dialogs.ShowStatus("Removed \"" + std::to_string(positions.size()) + "\" missing entries.");
            emit CommandsChanged();
        });
    emit CommandsChanged();
}

void LibraryController::DeleteCheckedEntries() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!LibraryFileOnDisk()) return;
    const bool yes = m_dialogs.AskQuestion("Are you sure?");
    m_panel.ChangeRows([&] {
        if (yes) {
            std::vector<std::size_t> positions;
            for (std::size_t i = 0; i < m_state.Library.rows.size(); ++i)
                if (m_state.Library.rows[i].checked) positions.push_back(i);
            if (vlm::FileSession* session = Session(); session && !positions.empty()) {
                session->Edit([&](vlm::IniFile& library) { vlm::RemoveRows(m_state.Library, library, positions); });
                ScheduleSave();
            }
        }
        vlm::SortLibrary(m_state.Library);
    });
}

void LibraryController::ClearLibrary() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!m_dialogs.AskQuestion("Are you sure this will delete the library file too!")) return;
    // What the session still holds goes first, so nothing of it is written after the
    // file is gone.
    FlushSaves();
    m_session.reset();
    m_panel.ChangeRows([&] { m_state.Library.rows.clear(); });
    const bool deleted = vlm::FileExists(LibraryFile()) && vlm::RemoveFile(LibraryFile()).has_value();
    m_dialogs.ShowWarning("VLMReader", deleted ? "Library cleared and file deleted!"
                                               : "Failed to delete the library file!");
}

void LibraryController::ChangeChecks(int change) {
    m_panel.ChangeChecks([&] { vlm::ChangeChecks(m_state.Library, vlm::CheckChange(change)); });
}

void LibraryController::StopWork() {
    m_waitingAdds.clear();
    m_work.Stop();
    FinishWork();
}

void LibraryController::FinishWork() {
    // A finished add may start a waiting one; what was read is recorded in one go here.
    while (m_work.IsRunning() || !m_readForAdding.empty() || m_finishPending) {
        m_work.Finish();
        if (!m_readForAdding.empty() || m_finishPending) RecordReadDocuments(true);
    }
    if (m_indexPending) RebuildIndex();
}

void LibraryController::FillSearchHistory() {
    const vlm::IniFile* library = LibraryStore();
    m_panel.SetSearchHistory(library ? vlm::ReadSimpleSearchHistory(*library) : std::vector<std::string>{});
}

void LibraryController::RunSearchDialog() {
    if (LibraryFile().empty() || !Session()) return;
    SearchDialog dialog([this]() -> const vlm::IniFile& { return *LibraryStore(); },
                        [this](const std::function<void(vlm::IniFile&)>& change) { EditLibrary(change); },
                        m_appDialogs, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted) return;
    Search(dialog.Term(), dialog.SearchType(), dialog.IgnoreCase(), dialog.ClearFirst(), dialog.WholeField());
}

void LibraryController::SaveLayout() {
    if (LibraryFile().empty()) return;
    const std::vector<std::int32_t> widths = m_panel.ColumnWidths();
    EditLibrary([&](vlm::IniFile& library) { vlm::WriteLibraryLayout(library, widths, m_state.Library.sortColumn); });
}

void LibraryController::SortBy(int column) {
    if (column < 0 || column >= vlm::kColumnCount) return;
    m_panel.ChangeRows([&] {
        m_state.Library.sortColumn = column;
        vlm::SortLibrary(m_state.Library);
    });
    m_panel.SetSortIndicator(column);
}

void LibraryController::Search(const std::string& term, int type, bool ignoreCase, bool clearFirst,
                               bool wholeField) {
    InOneGo dialogs(m_dialogs);
    bool found = false;
    m_panel.ChangeResults([&] {
        found = vlm::SearchLibrary(m_state.Library, term, type, ignoreCase, clearFirst, wholeField, dialogs);
    });
    m_panel.ShowSearchOutcome(QString::fromStdString(m_state.Library.resultsLine), found);
}

void LibraryController::SimpleSearch(const QString& text) {
    const std::string term = text.toStdString();
    if (term.empty()) return;
    if (!LibraryFile().empty()) {
        vlm::Result<void> added;
        EditLibrary([&](vlm::IniFile& library) { added = vlm::AddSimpleSearchTerm(library, term); });
        // The search runs all the same; only the history misses the term.
        if (!added) m_dialogs.ShowStatus(added.error().message);
    }
    Search(term, vlm::stAnyField, true, true, false);
}

void LibraryController::ClearResults() {
    if (!m_dialogs.AskQuestion("This will clear your results!\n\rAre you sure?")) return;
    m_panel.ChangeResults([&] { m_state.Library.results.clear(); });
    m_panel.ShowSearchOutcome(QString::fromStdString(m_state.Library.resultsLine), false);
}

void LibraryController::SearchIndexValue(int kind, const QString& value) {
    if (!m_dialogs.AskQuestion("This will clear your current search results!\n\rIs it okay to continue?")) return;
    if (kind < 0 || kind > 4) return;
    // Categories, subjects and genres are whole values; tags and authors are found in part.
    const bool wholeField = kind <= 2;
    Search(value.toStdString(), kind, true, true, wholeField);
}

} // namespace vlmapp
