/*
 * Imports sources one after another on a worker thread and hands the outcomes to the owner's
 * thread by polling. The worker writes into a Shared block under its mutex; DeliverDone, driven by
 * m_poll, empties that block, passes the batch to the deliver callback, reports progress and,
 * after the last batch, ends the run. Stopping is a flag the worker looks at between sources and
 * from within the importer's progress callback.
 */
#include "app/import/ImportJob.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/platform/Paths.h"

namespace vlmapp {

// The mutex guards every field but the atomic stop, which can thus be set without waiting for the
// worker. Each run gets a new block, so no flag or count carries over.
struct ImportJob::Shared {
    std::mutex mutex;
    std::vector<Done> produced; // not yet delivered
    std::string current;        // the source under way
    int done = 0;
    int part = 0; // of 1000
    bool ended = false;
    bool stopped = false; // a source was left, or stopped halfway
    std::atomic<bool> stop{false};
};

ImportJob::ImportJob(QObject* parent) : QObject(parent) {
    // Twenty deliveries a second keep the bar moving; a book seldom takes less.
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &ImportJob::DeliverDone);
}

ImportJob::~ImportJob() {
    if (m_shared) m_shared->stop = true;
    if (m_worker.joinable()) m_worker.join();
}

bool ImportJob::Start(std::vector<std::string> sources, std::string folder, Deliver deliver,
                      Finished finished) {
    if (m_running) return false;
    // The previous run may have reported its end while its thread was still returning; the wait
    // here is for that last moment only.
    if (m_worker.joinable()) m_worker.join();
    m_running = true;
    m_total = int(sources.size());
    m_deliver = std::move(deliver);
    m_finished = std::move(finished);
    m_shared = std::make_shared<Shared>();
    m_worker =
        std::jthread([shared = m_shared, sources = std::move(sources), folder = std::move(folder)] {
            bool stopped = false;
            for (const std::string& source : sources) {
                if (shared->stop) {
                    stopped = true;
                    break;
                }
                {
                    std::lock_guard lock(shared->mutex);
                    shared->current = source;
                    shared->part = 0;
                }
                const vlm::KeepGoing keepGoing = [&shared](std::size_t done, std::size_t total) {
                    if (total > 0) {
                        std::lock_guard lock(shared->mutex);
                        // 30 of 120 gives 250. A total of zero leaves the part unchanged instead
                        // of dividing by it.
                        shared->part = int(std::min<std::size_t>(done, total) * 1000 / total);
                    }
                    return !shared->stop.load();
                };
                Done done{source, ImportIntoFolder(source, folder, keepGoing)};
                // Needed when the stop lands inside the last source, after which the loop makes no
                // further check.
                if (!done.document && done.document.error().code == vlm::ErrorCode::Cancelled)
                    stopped = true;
                // Outcome, count and part change under one lock, so a poll never pairs the new
                // count with the old part.
                std::lock_guard lock(shared->mutex);
                shared->produced.push_back(std::move(done));
                ++shared->done;
                shared->part = 0;
            }
            std::lock_guard lock(shared->mutex);
            shared->ended = true;
            shared->stopped = stopped;
        });
    m_poll.start();
    emit ProgressChanged(0, m_total, 0, QString());
    return true;
}

void ImportJob::Stop() {
    if (m_shared) m_shared->stop = true;
}

void ImportJob::DeliverDone() {
    if (!m_running) return;
    std::vector<Done> batch;
    bool ended = false;
    bool stopped = false;
    int done = 0, part = 0;
    std::string current;
    {
        std::lock_guard lock(m_shared->mutex);
        // Swapping keeps the lock short, and the callbacks below run without it, so the worker is
        // not held up by them.
        batch.swap(m_shared->produced);
        ended = m_shared->ended;
        stopped = m_shared->stopped;
        done = m_shared->done;
        part = m_shared->part;
        current = m_shared->current;
    }
    if (!batch.empty() && m_deliver) m_deliver(std::move(batch));
    emit ProgressChanged(done, m_total, part,
                         QString::fromStdString(vlm::ExtractFileName(current)));
    if (!ended) return;
    // The run is fully closed before the callback, since that may call Start again: a run still
    // marked as running would be refused, and clearing m_deliver afterwards would wipe the new
    // run's callback.
    m_poll.stop();
    m_running = false;
    auto finished = std::move(m_finished);
    m_deliver = nullptr;
    if (finished) finished(stopped);
}

} // namespace vlmapp
