#pragma once
// Refreshing the selected and checked rows of the library: the worker reads each document
// again through its working copy (LibraryWork), and what it read is recorded into the
// store as it comes; at the end the lists are sorted again and the index tree rebuilt.
//
// Threads: every call on the window's thread; only the read step runs on the worker.
//
// Ownership: the store, the work runner (shared with the other jobs: one run at a time),
// the panel, the dialogs and the document files are not the job's own and must outlive it.

#include <QObject>

#include <string>
#include <vector>

#include "app/library/LibraryWork.h"
#include "core/document/DocumentFiles.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class LibraryPanel;
class LibraryStore;

class RefreshJob : public QObject {
    Q_OBJECT
public:
    RefreshJob(LibraryStore& store, LibraryWork& work, LibraryPanel& panel,
               vlm::UserDialogs& dialogs, const vlm::DocumentFiles& files,
               QObject* parent = nullptr);

    // Refreshes every selected or checked row, after "Are you sure?". The caller makes
    // sure no other work runs.
    void Start();

signals:
    // The refresh started or ended: the list commands' conditions changed.
    void Changed();

private:
    void TakeBatch(std::vector<LibraryWork::Done>&& batch);
    void Finish(bool stopped);

    LibraryStore& m_store;
    LibraryWork& m_work;
    LibraryPanel& m_panel;
    vlm::UserDialogs& m_dialogs;
    const vlm::DocumentFiles& m_files;
    std::vector<std::string> m_failures; // "name: reason" of the refresh under way
};

} // namespace vlmapp
