/*
 * Runs two worker threads beside the window's thread: IndexLoop updates a library's text index and
 * SearchLoop answers queries from it. The public calls record what is wanted under m_mutex and
 * wake the threads through m_wake; results come back through Post, so the signals are emitted on
 * the window's thread. Two generation counters, for the library and for the search text, let a
 * thread notice that its work is outdated and let late answers be dropped. Changes of library rows
 * and of folders first pass through timers that gather a run of them.
 */
#include "app/fulltext/FullTextController.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/document/DocumentFiles.h"
#include "core/fulltext/FullTextIndex.h"
#include "core/fulltext/FullTextIndexer.h"
#include "core/library/ItemKey.h"

namespace vlmapp {

namespace {

QString Count(std::size_t n) {
    // "1,000" whatever the user's language: the status line's messages are English.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong(n));
}

QString Books(std::size_t n) {
    return Count(n) + (n == 1 ? " book" : " books");
}

} // namespace

FullTextController::FullTextController(QObject* parent) : QObject(parent) {
    // Adding a hundred files changes the rows a hundred times: one update after the last,
    // and after the library's save (its edits of a second are written together), since
    // the indexer reads the library from its file.
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(3000);
    connect(&m_changeDelay, &QTimer::timeout, this, &FullTextController::UpdateNow);
    // A program saving a file writes a temporary one and renames it, often several files
    // in a row: one look once the folder has been quiet for half a second.
    m_folderDelay.setSingleShot(true);
    m_folderDelay.setInterval(500);
    connect(&m_folderDelay, &QTimer::timeout, this, &FullTextController::FoldersSettled);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        std::string path = folder.toStdString();
        if (std::ranges::find(m_changedFolders, path) == m_changedFolders.end())
            m_changedFolders.push_back(std::move(path));
        m_folderDelay.start();
    });
    // The threads start last, when the timers and the watcher are connected; the mutex and the
    // flags they read are members and were set up before this body ran.
    m_indexThread = std::thread([this] { IndexLoop(); });
    m_searchThread = std::thread([this] { SearchLoop(); });
}

FullTextController::~FullTextController() {
    {
        // The flag is set under the mutex so that a thread which has just tested its wait
        // condition cannot fall asleep after the notification and miss it.
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // Both threads use the mutex and other members, so they must have ended before those are
    // destroyed. Calls they queued that were not yet delivered are discarded with this object.
    m_indexThread.join();
    m_searchThread.join();
}

// Queued calls run on the thread this object lives in, in the order posted: the pages of a search
// arrive before its SearchFinished.
void FullTextController::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

bool FullTextController::SetLibrary(const std::string& libraryFile) {
    {
        std::lock_guard lock(m_mutex);
        // Setting the same library again starts no update. The file is empty at first, so setting
        // none at the start returns false too.
        if (libraryFile == m_libraryFile) return false;
        m_libraryFile = libraryFile;
        // The running update compares its own copy with this number in keepGoing and stops when
        // they differ; the folders it posts are ignored for the same reason.
        ++m_libraryGeneration;
        m_updateWanted = !libraryFile.empty();
        m_savedFiles.clear();
        m_foldersToLook.clear();
    }
    // Changes still waiting on the timers belong to the library just left. The list of changed
    // folders is used on the window's thread only and needs no lock.
    m_changeDelay.stop();
    m_folderDelay.stop();
    m_changedFolders.clear();
    WatchFolders({}); // the new library's folders are known after its first update
    m_wake.notify_all();
    return true;
}

void FullTextController::LibraryChanged() {
    // Starting a running timer begins the three seconds anew: changes at 0, 1 and 2 seconds give
    // one update at 5.
    m_changeDelay.start();
}

void FullTextController::UpdateNow() {
    // Also called directly, so a pending delayed update is cancelled rather than run a second
    // time.
    m_changeDelay.stop();
    {
        std::lock_guard lock(m_mutex);
        if (m_libraryFile.empty()) return;
        // An update under way cleared this flag when it began. Setting it again sends the loop
        // round once more, so changes made during the run are not lost.
        m_updateWanted = true;
    }
    m_wake.notify_all();
}

void FullTextController::FileSaved(const std::string& path) {
    // Only a book can be one of the library's: the library's and settings' own saves
    // would cost a reading of the library for nothing.
    if (!vlm::IsCompressedDocumentExt(path) && !vlm::IsPlainDocumentExt(path)) return;
    {
        std::lock_guard lock(m_mutex);
        if (m_libraryFile.empty()) return;
        // A file saved several times before the index thread takes the list is looked at once.
        if (std::ranges::find(m_savedFiles, path) == m_savedFiles.end())
            m_savedFiles.push_back(path);
    }
    m_wake.notify_all();
}

void FullTextController::WatchFolders(const std::vector<std::string>& folders) {
    QStringList wanted;
    for (const std::string& folder : folders)
        wanted << QString::fromStdString(folder);
    // Only the difference is applied: with a and b watched and b and c wanted, a is removed and c
    // added, while b stays watched without a gap.
    QStringList gone;
    for (const QString& watched : m_watcher.directories())
        if (!wanted.contains(watched)) gone << watched;
    if (!gone.isEmpty()) m_watcher.removePaths(gone);
    QStringList added;
    const QStringList watched = m_watcher.directories();
    for (const QString& folder : wanted)
        if (!watched.contains(folder)) added << folder;
    // A folder that cannot be watched (gone, or the system's limit reached) is looked at
    // again at the next update of the whole library.
    if (!added.isEmpty()) (void)m_watcher.addPaths(added);
}

// Moves the gathered folders to the list IndexLoop takes, skipping those still waiting there from
// an earlier round.
void FullTextController::FoldersSettled() {
    {
        std::lock_guard lock(m_mutex);
        if (m_libraryFile.empty()) return;
        for (std::string& folder : m_changedFolders)
            if (std::ranges::find(m_foldersToLook, folder) == m_foldersToLook.end())
                m_foldersToLook.push_back(std::move(folder));
    }
    m_changedFolders.clear();
    m_wake.notify_all();
}

void FullTextController::Search(const QString& text) {
    {
        std::lock_guard lock(m_mutex);
        m_searchText = text.trimmed().toStdString();
        // Raised even for an unchanged or empty text, so every call is answered by its own
        // SearchFinished unless a later one replaces it.
        ++m_searchGeneration;
    }
    m_wake.notify_all();
}

void FullTextController::WaitUntilIdle() {
    for (;;) {
        // Events are delivered without the lock held, since the slots they reach may lock the same
        // non-recursive mutex.
        QCoreApplication::processEvents();
        {
            std::lock_guard lock(m_mutex);
            // Each loop takes its work and sets its busy flag within one locked stretch, so work
            // that has been taken but not finished cannot look idle here.
            const bool idle = !m_updateWanted && !m_updating && !m_searching &&
                              m_savedFiles.empty() && m_foldersToLook.empty() &&
                              m_searchDone == m_searchGeneration && !m_changeDelay.isActive() &&
                              !m_folderDelay.isActive();
            if (idle) break;
        }
        QThread::msleep(5);
    }
    // What the threads posted last is delivered too.
    QCoreApplication::processEvents();
}

void FullTextController::IndexLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] {
            return m_quit || m_updateWanted || !m_savedFiles.empty() || !m_foldersToLook.empty();
        });
        if (m_quit) return;
        // A whole update looks at every book, those saved or changed meanwhile too.
        const bool whole = m_updateWanted;
        // The lists are emptied while locked; whatever is added during the run stays for the next
        // round. A whole update leaves these copies unused.
        std::vector<std::string> savedFiles = std::exchange(m_savedFiles, {});
        std::vector<std::string> folders = std::exchange(m_foldersToLook, {});
        m_updateWanted = false;
        m_updating = true;
        const std::string libraryFile = m_libraryFile;
        const std::uint64_t generation = m_libraryGeneration;
        lock.unlock();

        using Clock = std::chrono::steady_clock;
        // A run that only looks at files is over before its first line would be read.
        Clock::time_point lastShown = Clock::now();
        // Handed to the indexer as its progress callback; false asks it to stop. It takes the
        // mutex itself, so it must run with the outer lock released.
        auto keepGoing = [&](std::size_t done, std::size_t total) {
            {
                std::lock_guard guard(m_mutex);
                if (m_quit || generation != m_libraryGeneration) return false;
            }
            // A few lines a second: the books whose files did not change go by by the
            // thousand, and each line is painted at once.
            const auto now = Clock::now();
            if (done < total && total > 1 && now - lastShown >= std::chrono::milliseconds(200)) {
                lastShown = now;
                Post([this, done, total] {
                    emit StatusChanged("Indexing " + Count(done) + " of " + Count(total) +
                                       " books");
                });
            }
            return true;
        };
        QString message;
        std::vector<std::string> watch;
        // Stays false when the run fails or is stopped, so the present watches are kept instead of
        // being replaced by an empty list.
        bool watchKnown = false;
        auto failed = [&](const vlm::Error& error) {
            message =
                "The text of the books cannot be indexed: " + QString::fromStdString(error.message);
        };
        if (auto indexPath = vlm::FullTextIndexPath(libraryFile); !indexPath) {
            failed(indexPath.error());
        } else {
            vlm::FullTextIndexer indexer(libraryFile, *indexPath);
            // The lambda is called on the spot, and only when the update is not a whole one. It
            // joins the run over saved files and the run over folders into one report.
            auto report =
                whole ? indexer.Update(keepGoing) : [&]() -> vlm::Result<vlm::IndexReport> {
                vlm::IndexReport all;
                if (!savedFiles.empty()) {
                    auto saved = indexer.UpdateFiles(savedFiles, keepGoing);
                    if (!saved) return saved;
                    all = std::move(*saved);
                }
                if (!folders.empty()) {
                    auto changed = indexer.UpdateFolders(folders, keepGoing);
                    if (!changed) return changed;
                    // The path reported by the first run is kept; the second run's is used only
                    // when the first had none.
                    if (all.movedAside.empty()) all.movedAside = changed->movedAside;
                    // Counts add up: one book updated by its save and two in changed folders make
                    // three.
                    all.added += changed->added;
                    all.updated += changed->updated;
                    all.removed += changed->removed;
                    all.problems.insert(all.problems.end(), changed->problems.begin(),
                                        changed->problems.end());
                    // Replaced, not joined, because WatchFolders takes the list as the full set to
                    // watch.
                    all.folders = std::move(changed->folders);
                }
                return all;
            }();
            if (!report) {
                failed(report.error());
            } else if (report->finished) {
                watch = std::move(report->folders);
                watchKnown = true;
                QStringList parts;
                if (!report->movedAside.empty())
                    parts << "The text index was damaged and is built again (the old one is " +
                                 QString::fromStdString(report->movedAside) + ")";
                // Two added and three updated give "Indexed 5 books". A single book gives no line
                // unless the index was rebuilt, so an ordinary save passes without a message.
                const std::size_t read = report->added + report->updated;
                if (read > 1 || report->rebuilt) parts << "Indexed " + Books(read);
                if (!report->problems.empty())
                    parts << Books(report->problems.size()) +
                                 " could not be read for the text search";
                message = parts.join(". ");
            }
        }
        // The generation is written only on the window's thread, where this call runs, so it is
        // read without the lock. The test keeps the folders of a library left meanwhile from being
        // watched.
        Post([this, message, generation, watch = std::move(watch), watchKnown] {
            if (watchKnown && generation == m_libraryGeneration) WatchFolders(watch);
            if (!message.isEmpty()) emit StatusChanged(message);
            emit IndexUpdated();
        });
        lock.lock();
        // Cleared after the post above, so when WaitUntilIdle sees this thread idle, the last call
        // is already queued and its final processEvents delivers it. The wait tests its condition
        // before sleeping, so work requested during the run starts at once.
        m_updating = false;
    }
}

void FullTextController::SearchLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Only the newest text counts: if searches 4 and 5 are asked for while 3 runs, 5 is next
        // and 4 is never run.
        m_wake.wait(lock, [this] { return m_quit || m_searchDone != m_searchGeneration; });
        if (m_quit) return;
        const std::uint64_t generation = m_searchGeneration;
        const std::string text = m_searchText;
        const std::string libraryFile = m_libraryFile;
        m_searching = true;
        lock.unlock();

        // Asked before each page, so an outdated search ends after the page it is on.
        auto current = [&] {
            std::lock_guard guard(m_mutex);
            return !m_quit && generation == m_searchGeneration;
        };
        int count = 0;
        QString message;
        if (text.empty()) {
            // Nothing to search: the list empties.
        } else if (libraryFile.empty()) {
            message = "There is no library to search.";
        } else if (auto indexPath = vlm::FullTextIndexPath(libraryFile); !indexPath) {
            message = QString::fromStdString(indexPath.error().message);
        } else if (auto searcher = vlm::FullTextSearcher::Open(libraryFile, *indexPath);
                   !searcher) {
            message = searcher.error().code == vlm::ErrorCode::NotFound
                          ? "The books are still being indexed: try again in a moment."
                          : "The text index is being built again: try again in a moment.";
        } else {
            const vlm::KeyResolver resolver(libraryFile, vlm::NativePathMode());
            // Offsets run 0, 20, 40, 60, 80, so a search shows at most 100 hits.
            for (std::size_t page = 0; page < kMaxPages && current(); ++page) {
                auto results = (*searcher)->Search(text, kPageSize, page * kPageSize);
                if (!results) {
                    // Pages already posted remain: the count stays above zero and the message goes
                    // out with it.
                    message = QString::fromStdString(results.error().message);
                    break;
                }
                std::vector<Hit> hits;
                // Braces evaluate from left to right, so the key is read before the result holding
                // it is moved away.
                for (auto& result : *results)
                    hits.push_back({resolver.Expand(result.key), std::move(result)});
                // Counted here because the hits are moved into the posted call below.
                count += int(hits.size());
                const bool first = page == 0;
                Post([this, generation, hits = std::move(hits), first] {
                    if (generation == m_searchGeneration) emit HitsArrived(hits, first);
                });
                // The index gave fewer than a page: there are no more.
                if (results->size() < kPageSize) break;
            }
            if (count == 0 && message.isEmpty()) message = "No book holds these words.";
        }
        Post([this, generation, count, message] {
            if (generation == m_searchGeneration) emit SearchFinished(count, message);
        });
        lock.lock();
        // Records the generation taken at the start, not the current one. If 4 was searched and 5
        // was asked for meanwhile, the two differ and the loop goes round again.
        m_searchDone = generation;
        m_searching = false;
    }
}

} // namespace vlmapp
