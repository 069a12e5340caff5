#include "core/platform/BackgroundWriter.h"

namespace vlm {

BackgroundWriter::BackgroundWriter(ErrorHandler onError)
    : m_onError(std::move(onError)), m_thread([this](std::stop_token stop) { Run(stop); }) {}

BackgroundWriter::~BackgroundWriter() {
    Flush();
    m_thread.request_stop();
    m_changed.notify_all();
}

void BackgroundWriter::Submit(const std::string& key, Job job, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(m_mutex);
        m_pending[key] = Pending{std::chrono::steady_clock::now() + delay, std::move(job)};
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
    ++m_flushing;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_running; });
    --m_flushing;
}

std::size_t BackgroundWriter::JobsRun() const {
    std::lock_guard lock(m_mutex);
    return m_jobsRun;
}

void BackgroundWriter::Run(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        if (m_pending.empty()) {
            if (stop.stop_requested()) return;
            m_changed.wait(lock, stop, [this] { return !m_pending.empty(); });
            continue;
        }
        auto next = m_pending.begin();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (it->second.due < next->second.due) next = it;
        const bool due = m_flushing > 0 || stop.stop_requested() ||
                         next->second.due <= std::chrono::steady_clock::now();
        if (!due) {
            const auto when = next->second.due;
            // Woken early by a new job, a flush or a stop; then the choice is made again.
            m_changed.wait_until(lock, stop, when, [this, when] {
                if (m_flushing > 0) return true;
                for (const auto& [key, pending] : m_pending)
                    if (pending.due < when) return true;
                return false;
            });
            continue;
        }
        const std::string key = next->first;
        Job job = std::move(next->second.job);
        m_pending.erase(next);
        m_running = true;
        lock.unlock();
        Result<void> done = job ? job() : Result<void>{};
        if (!done && m_onError) m_onError(key, done.error());
        lock.lock();
        m_running = false;
        ++m_jobsRun;
        m_changed.notify_all();
    }
}

} // namespace vlm
