#pragma once
// Writes files behind the caller's back, so that compressing, verifying and syncing a
// book never holds up the window.
//
// Jobs run one at a time on a thread of their own, each when its due time comes. A job
// submitted for a key (a file's path) that already has one waiting replaces it: only the
// newest state of a file is worth writing. Submit, Flush and the destructor may be called
// from any thread; jobs and the error handler run on the writer's thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/platform/Error.h"

namespace vlm {

class BackgroundWriter {
public:
    using Job = std::function<Result<void>()>;
    // Told about every job that failed, on the writer's thread.
    using ErrorHandler = std::function<void(const std::string& key, const Error& error)>;

    explicit BackgroundWriter(ErrorHandler onError = {});
    // Runs every job still waiting, due or not, then stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Runs `job` once `delay` has passed, unless a newer job for `key` replaces it first.
    void Submit(const std::string& key, Job job, std::chrono::milliseconds delay = {});
    // Makes the job waiting for `key`, if any, due now; does not wait for it.
    void Expedite(const std::string& key);
    // Runs every waiting job now and returns once none waits or runs.
    void Flush();
    // How many jobs have run so far (replaced jobs never run).
    std::size_t JobsRun() const;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        Job job;
    };
    void Run(std::stop_token stop);

    ErrorHandler m_onError;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::map<std::string, Pending> m_pending;
    bool m_running = false; // a job is running now
    int m_flushing = 0;     // callers waiting in Flush: everything is due at once
    std::size_t m_jobsRun = 0;
    std::jthread m_thread; // last: started after, and stopped before, the rest
};

} // namespace vlm
