#include "app/library/AddJob.h"

#include <QTimer>

#include <algorithm>
#include <memory>

#include "app/library/LibraryPanel.h"
#include "app/library/LibraryStore.h"
#include "core/library/ItemKey.h"
#include "core/library/KeySet.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryItem.h"
#include "core/platform/OsFacts.h"
#include "core/platform/Paths.h"

namespace vlmapp {

AddJob::AddJob(LibraryStore& store, LibraryWork& work, LibraryPanel& panel,
               const vlm::ReaderOptions& options, vlm::UserDialogs& dialogs,
               const vlm::DocumentFiles& files, QObject* parent)
    : QObject(parent), m_store(store), m_work(work), m_panel(panel), m_options(options),
      m_dialogs(dialogs), m_files(files) {}

void AddJob::Add(Request request) {
    if (m_work.IsRunning() || IsRecording()) {
        m_waiting.push_back(std::move(request)); // recorded after the work under way
        return;
    }
    Start(std::move(request));
}

void AddJob::DropWaiting(bool keepAutomatic) {
    if (keepAutomatic)
        std::erase_if(m_waiting, [](const Request& request) { return request.sortAndIndex; });
    else
        m_waiting.clear();
}

bool AddJob::StartWaiting() {
    if (m_waiting.empty() || m_work.IsRunning() || IsRecording()) return false;
    Request next = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    Start(std::move(next));
    return true;
}

void AddJob::Start(Request request) {
    // What can be told at once is told at once; only documents to read go to the worker.
    std::vector<std::string> toRead;
    for (const std::string& path : request.paths) {
        if (!vlm::IsLibraryDocument(path)) {
            // Said with the add's other failures, in one message.
            m_failures.push_back(vlm::ExtractFileName(path) + ": " +
                                 std::string(vlm::kWrongTypeText));
            continue;
        }
        // A scan of the library folder has just seen its files: thousands of looks at the
        // disk are spared here (one gone meanwhile is a failure of the read).
        if (!request.foundInFolder && !vlm::FileExists(path)) continue;
        if (request.paths.size() == 1 && m_store.IndexOf(path) != -1) continue;
        if (vlm::HasLineBreak(path)) {
            m_failures.push_back(
                vlm::ExtractFileName(path) +
                ": the path holds a line break, which the library file cannot store");
            continue;
        }
        toRead.push_back(path);
    }
    m_added = int(request.paths.size());
    m_rowsBefore = m_store.State().rows.size();
    m_request = std::move(request);
    m_request.paths.clear();
    if (toRead.empty()) {
        Finish(false);
        return;
    }
    if (toRead.size() > 1) m_store.ReserveRows(toRead.size());
    if (!m_request.sortAndIndex && toRead.size() == 1) m_dialogs.ShowStatus("Counting words!");
    const bool copy = m_request.copyIntoLibrary;
    const std::string libraryDir = m_options.LibraryDir;
    m_lookups = vlm::AddLookups{};
    if (toRead.size() > 1) {
        const unsigned generation = ++m_generation;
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
    const vlm::LibraryState& library = m_store.State();
    std::size_t keyBytes = 0;
    for (const auto& row : library.rows)
        keyBytes += row.Key().size() + 1;
    listed->keys.reserve(keyBytes);
    for (const auto& row : library.rows)
        (listed->keys += row.Key()) += '\n';
    listed->libraryFile = library.libraryFile;
    listed->mode = library.pathMode;
    LibraryWork::Step readAny = LibraryWork::ReadDocuments(m_files, vlm::RecordPurpose::Add);
    LibraryWork::Step read =
        [readAny, listed](const std::string& path,
                          LibraryWork::Progress& progress) -> vlm::Result<vlm::DocumentRecord> {
        if (!listed->keys.empty()) {
            const vlm::KeyResolver resolver(listed->libraryFile, listed->mode);
            listed->paths.Reserve(
                std::size_t(std::count(listed->keys.begin(), listed->keys.end(), '\n')));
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
        step = [read,
                libraryDir](const std::string& path,
                            LibraryWork::Progress& progress) -> vlm::Result<vlm::DocumentRecord> {
            // A file whose name is taken in the library folder is added where it is.
            const std::string target =
                vlm::IncludeTrailingSeparator(libraryDir) + vlm::ExtractFileName(path);
            if (vlm::FileExists(target)) return read(path, progress);
            auto copied = vlm::CopyIntoLibraryFolder(path, libraryDir);
            if (!copied) return std::unexpected(copied.error());
            return read(*copied, progress);
        };
    }
    m_work.Start(
        std::move(toRead), std::move(step),
        [this](std::vector<LibraryWork::Done>&& batch) { TakeBatch(std::move(batch)); },
        [this](bool stopped) { Finish(stopped); });
    emit Changed();
}

void AddJob::TakeBatch(std::vector<LibraryWork::Done>&& batch) {
    const bool waiting = !m_read.empty();
    for (auto& done : batch) {
        if (done.record) {
            if (!done.record->path.empty()) m_read.push_back(std::move(*done.record));
        } else if (done.record.error().code != vlm::ErrorCode::Cancelled) {
            if (m_request.copyIntoLibrary &&
                done.record.error().code == vlm::ErrorCode::WriteFailed)
                ++m_request.failedCopies;
            m_failures.push_back(vlm::ExtractFileName(done.path) + ": " +
                                 done.record.error().message);
        }
    }
    if (!waiting && !m_recordScheduled) RecordRead(false);
}

void AddJob::ScheduleRecording(int delayMs) {
    m_recordScheduled = true;
    QTimer::singleShot(delayMs, this, [this] { RecordRead(false); });
}

void AddJob::RecordRead(bool now) {
    m_recordScheduled = false;
    if (!m_read.empty() && m_store.Session().ReadyToWrite()) {
        // While the writer takes its snapshot of a large library a change would wait for
        // it, so the documents read meanwhile wait a moment instead. Then they are recorded
        // a slice at a time, each well within a frame, the window answering in between.
        if (!now && m_store.Session().SnapshotUnderway()) {
            ScheduleRecording(10);
            return;
        }
        if (!now && !m_lookups.ready && m_read.size() > 1) {
            // Looking up 50,000 keys takes two steps of their own, before the first
            // records: the rows' keys, then the file's list. A moment's pause after each,
            // not a zero timer: the window's own events come in between.
            PrepareLookupsStep();
            ScheduleRecording(5);
            return;
        }
        const auto recorded = m_store.AppendDocuments(
            m_read, m_lookups, now ? LibraryStore::Pace::AllNow : LibraryStore::Pace::Sliced);
        if (!recorded) {
            ScheduleRecording(10);
            return;
        }
        m_read.erase(m_read.begin(), m_read.begin() + std::ptrdiff_t(*recorded));
        if (!m_read.empty()) {
            ScheduleRecording(0);
            return;
        }
    }
    m_read.clear(); // no library to record into: nothing more to wait for
    if (m_finishPending) {
        const bool stopped = *m_finishPending;
        m_finishPending.reset();
        Finish(stopped);
    }
}

void AddJob::PrepareLookupsStep() {
    if (!m_lookups.rowsReady)
        vlm::PrepareRowLookups(m_store.State(), m_lookups);
    else if (const vlm::IniFile* library = m_store.Session().HeldContent())
        vlm::PrepareAddLookups(m_store.State(), *library, m_lookups);
}

void AddJob::PrepareLookupsAhead(unsigned generation) {
    if (generation != m_generation || m_lookups.ready) return;
    if (!m_store.Session().ReadyToWrite()) return;
    // One step per turn, as RecordRead takes them: whichever comes first.
    PrepareLookupsStep();
    if (!m_lookups.ready)
        QTimer::singleShot(5, this, [this, generation] { PrepareLookupsAhead(generation); });
}

void AddJob::Finish(bool stopped) {
    if (!m_read.empty()) {
        // The worker is done; the add is once what it read is recorded.
        m_finishPending = stopped;
        if (!m_recordScheduled) RecordRead(false);
        return;
    }
    const Request request = std::move(m_request);
    m_request = Request{};
    m_lookups = vlm::AddLookups{}; // the keys of the whole library: no longer needed
    ++m_generation;
    m_panel.SetProgress(0, 0, false);
    if (!m_failures.empty() && request.foundInFolder) {
        m_panel.Tell(m_dialogs, std::to_string(m_failures.size()) +
                                    " documents in the library folder could not be added: " +
                                    m_failures.front());
        m_failures.clear();
    }
    if (!m_failures.empty()) {
        // One warning for all of them: the others were added.
        std::string text = m_failures.size() == 1
                               ? "This file could not be added to the library:\n\r"
                               : std::to_string(m_failures.size()) +
                                     " files could not be added to the library:\n\r";
        for (std::size_t i = 0; i < m_failures.size() && i < 20; ++i)
            text += m_failures[i] + "\n\r";
        if (m_failures.size() > 20) text += "...";
        m_failures.clear();
        m_dialogs.ShowWarning("Library", text);
    }
    // The outcome is said last, so that it is the message that stays.
    if (request.sortAndIndex) {
        m_store.MergeAppendedRows(m_rowsBefore);
        if (request.announceIndexing) m_dialogs.ShowStatus("Indexing and creating clouds...");
    }
    m_store.RebuildIndex(); // also for the automatic add: the index counts every row
    if (request.report)
        m_panel.Tell(m_dialogs, "Added \"" + std::to_string(m_added - request.failedCopies) +
                                    "\" Files to Library. Failed to Add \"" +
                                    std::to_string(request.failedCopies) + "\" files!");
    if (request.foundInFolder && m_store.State().rows.size() > m_rowsBefore)
        m_panel.Tell(m_dialogs, "Added \"" +
                                    std::to_string(m_store.State().rows.size() - m_rowsBefore) +
                                    "\" documents found in the library folder.");
    if (stopped) m_panel.Tell(m_dialogs, "Stopped: the files read so far are in the library.");
    emit Changed();
    if (!stopped) StartWaiting();
}

} // namespace vlmapp
