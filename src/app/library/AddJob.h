#pragma once
// Adding documents to the library: the worker reads and counts them (LibraryWork), and
// what it read is recorded into the store a slice per turn of the event loop, never
// while the writer takes its snapshot of the library. With many documents the lookups
// (the rows' keys, the file's list) are built a step per turn while the worker reads, so
// recording can begin with the first documents read. An add that comes while other work
// runs waits and starts when the add before it ends.
//
// Threads: every call on the window's thread; only the read step runs on the worker.
//
// Ownership: the job owns its waiting adds and what was read but not yet recorded. The
// store, the work runner (shared with the other jobs: one run at a time), the panel, the
// options, the dialogs and the document files are not its own and must outlive it.

#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "app/library/LibraryWork.h"
#include "core/document/DocumentFiles.h"
#include "core/library/LibraryAdd.h"
#include "core/options/ReaderOptions.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class LibraryPanel;
class LibraryStore;

class AddJob : public QObject {
    Q_OBJECT
public:
    // What a batch of added files asks for once it is read and recorded.
    struct Request {
        std::vector<std::string> paths;
        bool sortAndIndex = true; // false for the automatic add: the row stays at the end
        bool announceIndexing = false;
        bool report = true;           // the "Added ... Files" status line
        bool copyIntoLibrary = false; // into the options' library folder
        // Found in the library folder by itself: what it added and what failed is said in
        // the status line, never in a box.
        bool foundInFolder = false;
        int failedCopies = 0;
    };

    AddJob(LibraryStore& store, LibraryWork& work, LibraryPanel& panel,
           const vlm::ReaderOptions& options, vlm::UserDialogs& dialogs,
           const vlm::DocumentFiles& files, QObject* parent = nullptr);

    // Starts the add, or keeps it for later while other work runs.
    void Add(Request request);
    // Whether read documents wait to be recorded (the worker may have ended).
    bool IsRecording() const { return !m_read.empty() || m_finishPending.has_value(); }
    // Records what was read all at once (the close, and tests that wait for the outcome).
    void RecordNow() { RecordRead(true); }
    // Whether the add under way is the automatic add of an opened book.
    bool IsAutomaticUnderway() const { return !m_request.sortAndIndex; }
    // Forgets the adds that wait, but the automatic adds when `keepAutomatic`.
    void DropWaiting(bool keepAutomatic);
    // Starts the first add that waited for other work (a refresh, a missing-files check),
    // once nothing runs; false when there was none to start.
    bool StartWaiting();

signals:
    // An add started or ended: the list commands' conditions changed.
    void Changed();

private:
    void Start(Request request);
    void TakeBatch(std::vector<LibraryWork::Done>&& batch);
    // Records what was read, a slice per turn and not while the writer takes a snapshot
    // of the library; all at once when `now`.
    void RecordRead(bool now);
    void ScheduleRecording(int delayMs);
    // Builds the add's lookups a step per turn while the worker reads: the rows' keys, then
    // the file's list.
    void PrepareLookupsAhead(unsigned generation);
    void PrepareLookupsStep();
    void Finish(bool stopped);

    LibraryStore& m_store;
    LibraryWork& m_work;
    LibraryPanel& m_panel;
    const vlm::ReaderOptions& m_options;
    vlm::UserDialogs& m_dialogs;
    const vlm::DocumentFiles& m_files;
    Request m_request;                   // the add under way
    std::vector<Request> m_waiting;      // adds that came while other work ran
    std::vector<std::string> m_failures; // "name: reason" of the add under way
    int m_added = 0;
    std::size_t m_rowsBefore = 0;            // rows listed (and sorted) when the add began
    vlm::AddLookups m_lookups;               // kept between the batches of the add under way
    std::vector<vlm::DocumentRecord> m_read; // read, not recorded yet
    bool m_recordScheduled = false;          // RecordRead is due in a coming turn
    unsigned m_generation = 0;               // tells a step scheduled for an earlier add to stop
    std::optional<bool> m_finishPending;     // the worker ended (stopped or not); recording goes on
};

} // namespace vlmapp
