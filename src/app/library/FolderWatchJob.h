#pragma once
// Keeps the library folder's documents in the library without a click: a scan of the
// folder and its subfolders when watching begins (the program's start, or a new library
// folder), and again shortly after anything in a watched folder changed. Each scan runs
// on a worker (LibraryFolderScan) and reports, once, the documents that neither the
// library lists nor an earlier scan of this watch reported: a row the user deletes does
// not come back while the program runs. A document changed too recently to be whole is
// looked at again once it had time to settle.
//
// Threads: every call on the window's thread; `found` runs there too, through a queued
// call to this object, and never for a scan that Stop, a newer Watch or the destructor
// ended. The listed keys are taken from `listed` on the window's thread as a scan begins.
//
// Ownership: the job owns its watcher and worker; the destructor stops the worker and
// waits for it.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/library/ItemKey.h"
#include "core/library/KeySet.h"
#include "core/library/LibraryFolderScan.h"

namespace vlmapp {

class FolderWatchJob : public QObject {
    Q_OBJECT
public:
    // What the library lists when a scan begins.
    struct Listed {
        std::string keys; // each followed by a line break, which no key holds
        std::string libraryFile;
        vlm::PathMode mode = vlm::NativePathMode();
    };
    using ListedNow = std::function<Listed()>;
    using Found = std::function<void(std::vector<std::string> paths)>;

    FolderWatchJob(ListedNow listed, Found found, QObject* parent = nullptr);
    ~FolderWatchJob() override;

    // Watches `folder` (nothing for an empty one or one that is not there) and scans it
    // now. The same folder again changes nothing.
    void Watch(const std::string& folder);
    // Stops watching; a later Watch scans afresh.
    void Stop();
    // Drops the scan under way; watching goes on.
    void CancelScan();
    const std::string& Folder() const { return m_folder; }
    // Waits for a scan under way and reports it now: a close or a test that wants the
    // outcome does not spin the event loop.
    void Finish();
    bool IsScanning() const { return m_scan != nullptr; }

    // How old a document's last change must be before it is taken.
    static constexpr std::chrono::milliseconds kSettle{2000};
    // How long after a change in a watched folder the next scan begins: a copy of many
    // files is one scan, not one per file.
    static constexpr int kQuietMs = 700;

signals:
    // A scan ended (after `found` ran, when it found anything).
    void Scanned();

private:
    struct Scan;
    void StartScan();
    void Deliver(std::shared_ptr<Scan> scan);

    ListedNow m_listed;
    Found m_found;
    std::string m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;               // a scan after changes have stopped for a moment
    bool m_again = false;         // a change came during the scan under way
    std::shared_ptr<Scan> m_scan; // the scan under way, null when none
    // The documents this watch reported or found listed; the worker's during a scan.
    std::shared_ptr<vlm::KeySet> m_seen;
    std::jthread m_worker; // last: stopped and joined before the rest goes
};

} // namespace vlmapp
