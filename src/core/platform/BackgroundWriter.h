#pragma once
// Writes files behind the caller's back, so that compressing, verifying and syncing a
// book never holds up the window.
//
// Jobs run on a few threads of their own, each when its due time comes. Jobs for one key
// (a file's path) run one after the other; jobs for different keys run side by side, so
// the library's and the configuration's small saves never wait behind a book being
// compressed. A job submitted for a key that already has one waiting replaces it (only
// the newest state of a file is worth writing) but keeps the earlier due time: a file that
// changes all the time is still written about one delay after its first unsaved change.
//
// A job that fails is tried again (the same job, which takes the newest state itself)
// after a back-off of one second doubling up to half a minute, until it succeeds, a newer
// job for its key replaces it, or the writer is destroyed.
//
// Submit, Expedite, Flush and the destructor may be called from any thread; jobs and the
// error handler run on the writer's threads.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/Error.h"

namespace vlm {

class BackgroundWriter {
public:
    using Job = std::function<Result<void>()>;
    // Told about every attempt that failed, on a writer's thread.
    using ErrorHandler = std::function<void(const std::string& key, const Error& error)>;
    // Told about every job that succeeded (a file's save landed), on a writer's thread.
    using WrittenHandler = std::function<void(const std::string& key)>;

    static constexpr int kDefaultThreads = 3;
    static constexpr std::chrono::milliseconds kFirstRetry{1000};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};

    // `firstRetry` is the back-off after a first failure (it doubles after each further
    // one, up to kLongestRetry).
    explicit BackgroundWriter(ErrorHandler onError = {}, int threads = kDefaultThreads,
                              std::chrono::milliseconds firstRetry = kFirstRetry);
    // Runs every job still waiting once, due or not, then stops the threads; a failed job
    // is not tried again after that.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Runs `job` once `delay` has passed (or sooner, when a job it replaces was due
    // sooner), unless a newer job for `key` replaces it first.
    void Submit(const std::string& key, Job job, std::chrono::milliseconds delay = {});
    // Makes the job waiting for `key`, if any, due now; does not wait for it.
    void Expedite(const std::string& key);
    // Runs every job waiting now (a failed one waiting for its retry too) and returns once
    // each has run once; a job that fails again then waits for its next retry.
    void Flush();
    // Sets (or, with an empty one, clears) the handler told of each job that succeeds
    // from now on; a call made while a job runs lets that job's notice finish first.
    void OnWritten(WrittenHandler handler);
    // How many jobs have run so far (replaced jobs never run; each attempt counts).
    std::size_t JobsRun() const;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        Job job;
        std::uint64_t round = 0; // the flushes that began after this was queued run it
        int failures = 0;        // attempts of this job that failed so far
    };
    void Run(std::stop_token stop);
    // The waiting job a thread may run now or next: the one due first whose key is not
    // being written; end() when none.
    std::map<std::string, Pending>::iterator NextEligible();
    bool IsDue(const Pending& pending, bool stopping) const;

    ErrorHandler m_onError;
    std::mutex m_writtenMutex; // held while the written handler is told or replaced
    WrittenHandler m_onWritten;
    std::chrono::milliseconds m_firstRetry;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::map<std::string, Pending> m_pending;
    std::map<std::string, std::uint64_t> m_running; // key being written, and its job's round
    std::uint64_t m_round = 0;                      // bumped by each flush
    std::uint64_t m_flushedTo = 0;                  // jobs of a round below this are due at once
    std::size_t m_jobsRun = 0;
    std::vector<std::jthread> m_threads; // last: started after, and stopped before, the rest
};

} // namespace vlm
