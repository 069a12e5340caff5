#pragma once
// The missing-files check: the worker looks for the file of every row (LibraryWork), and
// the rows whose files are gone are removed from the store, with their records, in one
// change at the end.
//
// Threads: every call on the window's thread; only the look at each file runs on the
// worker.
//
// Ownership: the store, the work runner (shared with the other jobs: one run at a time),
// the panel and the dialogs are not the job's own and must outlive it.

#include <QObject>

#include "app/library/LibraryWork.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class LibraryPanel;
class LibraryStore;

class MissingFilesJob : public QObject {
    Q_OBJECT
public:
    MissingFilesJob(LibraryStore& store, LibraryWork& work, LibraryPanel& panel,
                    vlm::UserDialogs& dialogs, QObject* parent = nullptr);

    // Checks every row after "Are you sure?" (nothing when the library file is missing).
    // The caller makes sure no other work runs.
    void Start();

signals:
    // The check started or ended: the list commands' conditions changed.
    void Changed();

private:
    void Finish(const std::vector<std::string>& missing);

    LibraryStore& m_store;
    LibraryWork& m_work;
    LibraryPanel& m_panel;
    vlm::UserDialogs& m_dialogs;
};

} // namespace vlmapp
