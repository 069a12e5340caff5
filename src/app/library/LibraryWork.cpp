/*
 * Hands items from a worker thread to the window's thread through one shared object. Start
 * launches a worker that runs the step for each path and stores the outcome there. A timer calls
 * Deliver, which takes what has piled up, passes it to the record callback and, once the worker
 * has ended, calls the finished callback. Finish does the same without the timer, by joining first
 * and delivering once.
 */
#include "app/library/LibraryWork.h"

#include "core/platform/OsFacts.h"

namespace vlmapp {

class LibraryWork::Shared : public LibraryWork::Progress {
public:
    void SetStatus(std::string status) override {
        std::lock_guard lock(mutex);
        this->status = std::move(status);
    }
    bool StopRequested() const override { return stop.load(); }

    // Guards produced, status, done and ended. stop is atomic instead, so either thread can read
    // or set it without the lock.
    std::mutex mutex;
    std::vector<Done> produced; // not yet delivered
    std::string status;
    int done = 0;
    bool ended = false;
    std::atomic<bool> stop{false};
};

LibraryWork::Step LibraryWork::ReadDocuments(const vlm::DocumentFiles& files,
                                             vlm::RecordPurpose purpose) {
    return [&files, purpose](const std::string& path, Progress& progress) {
        const std::string name = vlm::ExtractFileName(path);
        return vlm::ReadDocumentRecord(path, purpose, files, [&](const std::string& section) {
            progress.SetStatus(name + " - " + section + " - Reading");
            return !progress.StopRequested();
        });
    };
}

LibraryWork::LibraryWork(QObject* parent) : QObject(parent) {
    // Up to forty deliveries a second: what the worker produced meanwhile is recorded in
    // slices, and the list redraws once for each.
    m_poll.setInterval(25);
    connect(&m_poll, &QTimer::timeout, this, &LibraryWork::Deliver);
}

LibraryWork::~LibraryWork() {
    if (m_shared) m_shared->stop = true;
    if (m_worker.joinable()) m_worker.join();
}

bool LibraryWork::Start(std::vector<std::string> paths, Step step, Record record,
                        Finished finished) {
    if (m_running) return false;
    // A run that ended through the timer leaves its thread joinable; that worker has nothing left
    // to do but return, so the wait is short.
    if (m_worker.joinable()) m_worker.join();
    m_running = true;
    m_total = int(paths.size());
    m_record = std::move(record);
    m_finished = std::move(finished);
    m_shared = std::make_shared<Shared>();
    m_worker = std::jthread([shared = m_shared, paths = std::move(paths), step = std::move(step)] {
        for (const std::string& path : paths) {
            if (shared->stop) break;
            // The step runs without the lock, so Deliver does not wait for a slow document.
            Done done{path, step(path, *shared)};
            std::lock_guard lock(shared->mutex);
            shared->produced.push_back(std::move(done));
            ++shared->done;
        }
        std::lock_guard lock(shared->mutex);
        shared->ended = true;
    });
    m_poll.start();
    emit ProgressChanged(0, m_total, QString());
    return true;
}

void LibraryWork::Stop() {
    if (m_shared) m_shared->stop = true;
}

void LibraryWork::Finish() {
    if (!m_running) return;
    if (m_worker.joinable()) m_worker.join();
    Deliver();
}

void LibraryWork::Deliver() {
    if (!m_running) return;
    std::vector<Done> batch;
    bool ended = false;
    int done = 0;
    std::string status;
    {
        std::lock_guard lock(m_shared->mutex);
        batch.swap(m_shared->produced);
        // Read under the same lock as the batch: the worker sets it after its last push, so when
        // it is true this batch holds the last results.
        ended = m_shared->ended;
        done = m_shared->done;
        status = m_shared->status;
    }
    if (!batch.empty() && m_record) m_record(std::move(batch));
    emit ProgressChanged(done, m_total, QString::fromStdString(status));
    if (!ended) return;
    m_poll.stop();
    // Cleared before the callback runs, and both stored callbacks are emptied first, so finished
    // may itself call Start without its new callbacks being lost.
    m_running = false;
    const bool stopped = m_shared->stop.load();
    auto finished = std::move(m_finished);
    m_record = nullptr;
    if (finished) finished(stopped);
}

} // namespace vlmapp
