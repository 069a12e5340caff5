/*
 * Runs keyed jobs on worker threads, with retries and a flush. Submit places a job in m_pending; a
 * worker in Run picks one with NextEligible, moves it to m_running, runs it without m_mutex and
 * then removes it or queues its retry. Both maps and the round counters are guarded by m_mutex,
 * and m_changed wakes workers and flushes alike. Rounds tell a flush which jobs are its own: those
 * numbered below the round it began.
 */
#include "core/platform/BackgroundWriter.h"

#include <algorithm>

namespace vlm {

BackgroundWriter::BackgroundWriter(ErrorHandler onError, int threads,
                                   std::chrono::milliseconds firstRetry)
    : m_onError(std::move(onError)), m_firstRetry(firstRetry) {
    // At least one worker is started even for zero or less, since Flush waits for workers to empty
    // the queue.
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_threads.emplace_back([this](std::stop_token stop) { Run(stop); });
}

BackgroundWriter::~BackgroundWriter() {
    // Must precede the stop request: a stopping worker drops jobs that no flush has claimed. The
    // jthreads join when m_threads is destroyed, before the mutexes and maps they use.
    Flush();
    for (auto& thread : m_threads)
        thread.request_stop();
    m_changed.notify_all();
}

void BackgroundWriter::OnWritten(WrittenHandler handler) {
    // Run holds this mutex while calling the handler, so once this returns the old handler is not
    // called again. The handler itself must not call OnWritten, as the mutex is not recursive.
    std::lock_guard told(m_writtenMutex);
    m_onWritten = std::move(handler);
}

void BackgroundWriter::Submit(const std::string& key, Job job, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(m_mutex);
        const auto due = std::chrono::steady_clock::now() + delay;
        // A job already running is not in m_pending, so a new one for its key is queued beside it
        // and waits for it to finish.
        auto found = m_pending.find(key);
        if (found == m_pending.end()) {
            m_pending.emplace(key, Pending{due, std::move(job), m_round, 0});
        } else {
            // The file waits for its first unsaved change, not its last: steady changes
            // never push its save further away.
            found->second = Pending{std::min(found->second.due, due), std::move(job), m_round, 0};
        }
    }
    m_changed.notify_all();
}

void BackgroundWriter::Expedite(const std::string& key) {
    {
        std::lock_guard lock(m_mutex);
        auto found = m_pending.find(key);
        if (found == m_pending.end()) return;
        found->second.due = std::chrono::steady_clock::now();
    }
    m_changed.notify_all();
}

void BackgroundWriter::Flush() {
    std::unique_lock lock(m_mutex);
    // Jobs queued in round 0 fall below the new round 1 and become due; those queued from now on
    // carry 1 and are not waited for. A job must not call Flush, as it would wait for its own
    // m_running entry.
    const std::uint64_t round = ++m_round;
    m_flushedTo = std::max(m_flushedTo, round);
    m_changed.notify_all();
    m_changed.wait(lock, [this, round] {
        for (const auto& [key, pending] : m_pending)
            if (pending.round < round) return false;
        for (const auto& [key, running] : m_running)
            if (running < round) return false;
        return true;
    });
}

std::size_t BackgroundWriter::JobsRun() const {
    std::lock_guard lock(m_mutex);
    return m_jobsRun;
}

std::map<std::string, BackgroundWriter::Pending>::iterator BackgroundWriter::NextEligible() {
    auto next = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (m_running.contains(it->first)) continue;
        const bool flushed = it->second.round < m_flushedTo;
        const bool nextFlushed = next != m_pending.end() && next->second.round < m_flushedTo;
        // Flushed jobs come before the rest, then the earliest due. Run tests only the job chosen
        // here, so an unflushed one picked first would let the worker sleep while flushed work
        // waits.
        if (next == m_pending.end() || (flushed && !nextFlushed) ||
            (flushed == nextFlushed && it->second.due < next->second.due))
            next = it;
    }
    return next;
}

bool BackgroundWriter::IsDue(const Pending& pending, bool stopping) const {
    if (pending.round < m_flushedTo) return true;
    // Stopping drops what only waits for a retry: the flush before it tried it once more.
    if (stopping) return false;
    return pending.due <= std::chrono::steady_clock::now();
}

void BackgroundWriter::Run(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        auto next = NextEligible();
        if (next == m_pending.end() || !IsDue(next->second, stop.stop_requested())) {
            if (stop.stop_requested()) return;
            if (next == m_pending.end()) {
                // Woken by a new job, a finished one (its key may be free now) or a stop.
                m_changed.wait(lock, stop, [this] {
                    auto candidate = NextEligible();
                    return candidate != m_pending.end();
                });
            } else {
                const auto when = next->second.due;
                // Woken early by a new job, a flush or a stop; then the choice is made again.
                m_changed.wait_until(lock, stop, when, [this, when] {
                    auto candidate = NextEligible();
                    return candidate != m_pending.end() &&
                           (candidate->second.due < when || candidate->second.round < m_flushedTo);
                });
            }
            continue;
        }
        const std::string key = next->first;
        Pending pending = std::move(next->second);
        m_pending.erase(next);
        // Entered under the same lock that took the job out of m_pending, so a flush never sees it
        // missing from both maps.
        m_running.emplace(key, pending.round);
        lock.unlock();
        Result<void> done = pending.job ? pending.job() : Result<void>{};
        // Called without a lock, so several workers may be in the error handler at once.
        if (!done && m_onError) m_onError(key, done.error());
        if (done) {
            std::lock_guard told(m_writtenMutex);
            if (m_onWritten) m_onWritten(key);
        }
        lock.lock();
        m_running.erase(key);
        ++m_jobsRun;
        // A newer job queued during the run takes precedence over retrying this one.
        if (!done && !m_pending.contains(key) && !stop.stop_requested()) {
            // Tried again later, as the newest round: a flush under way does not wait for
            // it a second time.
            const int failures = pending.failures + 1;
            // With a first retry of 1 s the waits are 1, 2, 4, 8 and 16 s, then 30 s, as 32
            // exceeds the limit. Capping the shift at 16 keeps the factor bounded however often
            // the job fails.
            const auto wait = std::min<std::chrono::milliseconds>(
                kLongestRetry, m_firstRetry * (1LL << std::min(failures - 1, 16)));
            m_pending.emplace(key, Pending{std::chrono::steady_clock::now() + wait,
                                           std::move(pending.job), m_round, failures});
        }
        m_changed.notify_all();
    }
}

} // namespace vlm
