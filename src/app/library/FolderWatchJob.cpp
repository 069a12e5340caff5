/*
 * Turns changes in a folder tree into calls of m_found with the documents that are new. Watch or
 * the quiet timer leads to StartScan, whose worker fills a Scan and queues Deliver on the window's
 * thread; Deliver adds new folders to the watcher, may arm the timer again and hands over the
 * paths. m_scan names the scan that still counts, so a queued Deliver for another one does
 * nothing. One worker runs at a time, which lets m_seen pass from scan to scan without a lock.
 */
#include "app/library/FolderWatchJob.h"

#include <QSet>

#include <algorithm>
#include <string_view>

#include "core/platform/Paths.h"

namespace vlmapp {

struct FolderWatchJob::Scan {
    std::vector<std::string> paths;   // documents to add
    std::vector<std::string> folders; // folders to watch
    std::size_t unsettled = 0;
};

FolderWatchJob::FolderWatchJob(ListedNow listed, Found found, QObject* parent)
    : QObject(parent), m_listed(std::move(listed)), m_found(std::move(found)),
      m_seen(std::make_shared<vlm::KeySet>()) {
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &FolderWatchJob::StartScan);
    // Each change starts the 700 ms anew: changes at 0, 500 and 900 ms give one scan at 1600 ms.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_quiet.start(kQuietMs); });
}

FolderWatchJob::~FolderWatchJob() {
    CancelScan();
}

void FolderWatchJob::Watch(const std::string& folder) {
    std::string wanted = folder;
    // The last character stays, so "/" is kept as it is while "/docs//" becomes "/docs".
    while (wanted.size() > 1 && wanted.back() == '/')
        wanted.pop_back();
    if (wanted == m_folder) return;
    Stop();
    m_folder = wanted;
    if (m_folder.empty()) return;
    StartScan(); // it watches the folders it found
}

void FolderWatchJob::Stop() {
    CancelScan();
    m_quiet.stop();
    m_again = false;
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_folder.clear();
    m_seen = std::make_shared<vlm::KeySet>();
}

void FolderWatchJob::CancelScan() {
    // Cleared before the join: a Deliver that the worker has queued already no longer matches
    // m_scan and returns.
    m_scan.reset();
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void FolderWatchJob::Finish() {
    if (!m_scan) return;
    if (m_worker.joinable()) m_worker.join();
    Deliver(m_scan);
}

void FolderWatchJob::StartScan() {
    if (m_folder.empty()) return;
    if (m_scan) {
        m_again = true; // once this one is back
        return;
    }
    auto scan = std::make_shared<Scan>();
    m_scan = scan;
    if (m_worker.joinable()) m_worker.join(); // the last scan's worker, ended already
    m_worker = std::jthread(
        [this, scan, folder = m_folder, listed = m_listed(), seen = m_seen](std::stop_token stop) {
            vlm::FolderScan found = vlm::ScanLibraryFolder(folder, kSettle, {}, stop);
            if (stop.stop_requested()) return;
            // Listed documents are never reported; neither is one reported before.
            vlm::KeySet listedPaths;
            if (!found.documents.empty() && !listed.keys.empty()) {
                const vlm::KeyResolver resolver(listed.libraryFile, listed.mode);
                std::string_view rest = listed.keys;
                while (!rest.empty()) {
                    // Each key ends in a break, so find succeeds here. Without the last break it
                    // would give npos, and npos + 1 is 0: rest would never shrink.
                    const std::size_t end = rest.find('\n');
                    listedPaths.Insert(resolver.Expand(rest.substr(0, end)));
                    rest.remove_prefix(end + 1);
                }
            }
            for (std::string& path : found.documents) {
                const std::string normal = vlm::NormalizeFullPath(path, listed.mode);
                const bool listedAlready = listedPaths.Contains(normal);
                // Insert comes first so that listed documents are marked as seen too; one whose
                // row is deleted later is then not reported by the next scan.
                if (seen->Insert(normal) && !listedAlready) scan->paths.push_back(std::move(path));
            }
            std::sort(scan->paths.begin(), scan->paths.end());
            scan->folders = std::move(found.folders);
            scan->unsettled = found.unsettled;
            QMetaObject::invokeMethod(
                this, [this, scan] { Deliver(scan); }, Qt::QueuedConnection);
        });
}

void FolderWatchJob::Deliver(std::shared_ptr<Scan> scan) {
    if (scan != m_scan) return; // dropped, or delivered by Finish already
    m_scan.reset();
    if (m_worker.joinable()) m_worker.join();
    // New subfolders are watched from now on (a folder that went is dropped by the watcher).
    const QStringList watchedList = m_watcher.directories();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    QStringList added;
    for (const std::string& folder : scan->folders) {
        const QString path = QString::fromStdString(folder);
        if (!watched.contains(path)) added << path;
    }
    if (!added.isEmpty()) m_watcher.addPaths(added);
    // A change during the scan goes first, since its scan looks at the unsettled documents too.
    // Those alone never push back a timer that is already running.
    if (m_again) {
        m_again = false;
        m_quiet.start(kQuietMs);
    } else if (scan->unsettled > 0 && !m_quiet.isActive()) {
        m_quiet.start(int(kSettle.count())); // a look once they had time to settle
    }
    if (!scan->paths.empty()) m_found(std::move(scan->paths));
    emit Scanned();
}

} // namespace vlmapp
