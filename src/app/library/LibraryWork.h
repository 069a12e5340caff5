#pragma once
// The slow half of a library command, run behind the window: reading and counting the
// documents being added or refreshed, or looking for the files of 50,000 rows. One item
// at a time on a worker thread; what it produced reaches the window's thread a few times
// a second, where the caller records it (a quick change of the rows and of the library
// in memory). The window stays usable throughout, shows the progress, and may stop the
// work between two items; what was recorded before stays.

#include <QObject>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/library/LibraryAdd.h"
#include "core/platform/Error.h"

namespace vlmapp {

class LibraryWork : public QObject {
    Q_OBJECT
public:
    // What the worker tells about the item it is on, and asks whether to go on.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void SetStatus(std::string status) = 0;
        virtual bool StopRequested() const = 0;
    };
    struct Done {
        std::string path;
        vlm::Result<vlm::DocumentRecord> record;
    };
    using Step = std::function<vlm::Result<vlm::DocumentRecord>(const std::string& path,
                                                                Progress& progress)>;
    using Record = std::function<void(std::vector<Done>&& batch)>;
    using Finished = std::function<void(bool stopped)>;

    // The step that reads one document for the library (an add or a refresh), telling the
    // window where it is and stopping between sections when asked. `files` outlives it.
    static Step ReadDocuments(const vlm::DocumentFiles& files, vlm::RecordPurpose purpose);

    explicit LibraryWork(QObject* parent = nullptr);
    ~LibraryWork() override; // stops the work and waits for the worker; nothing more is recorded

    // Runs `step` for each path, in order, on the worker; `record` gets the results in
    // batches on the window's thread, and `finished` runs once after the last batch.
    // Only one run at a time: false when one is under way.
    bool Start(std::vector<std::string> paths, Step step, Record record, Finished finished);
    // Asks the run to end after the item it is on.
    void Stop();
    bool IsRunning() const { return m_running; }
    // Waits for the worker to end and records what it produced: a close, or a test that
    // wants the outcome, does not have to spin the event loop.
    void Finish();

signals:
    // `done` of `total` items; `status` what the worker is reading now.
    void ProgressChanged(int done, int total, const QString& status);

private:
    class Shared;
    void Deliver();

    bool m_running = false;
    int m_total = 0;
    Record m_record;
    Finished m_finished;
    QTimer m_poll;
    std::shared_ptr<Shared> m_shared;
    std::jthread m_worker; // last: joined before the rest goes
};

} // namespace vlmapp
