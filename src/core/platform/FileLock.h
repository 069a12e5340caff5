#pragma once
// Serialises changes to one file across processes: whoever changes a document, the
// library or the configuration holds the file's advisory lock from reading it to
// replacing it, so two writers never read the same old text and overwrite each other.
//
// The lock is an flock() on the file itself (or, while the file does not exist yet, on
// its folder). Files are replaced by rename, so after taking the lock the holder checks
// that the path still names what it locked, and starts over when it does not. Within one
// thread the lock is shared: a nested acquisition of a file this thread already holds
// succeeds at once (its own writes are ordered by its own code); other threads of the
// process wait as other processes do; a forked child starts without its parent's locks.
// Locks are
// advisory: they order this program's writers, not other programs.

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "core/platform/Error.h"

namespace vlm {

inline constexpr std::chrono::milliseconds kLockWait{10000};

class FileLock {
public:
    FileLock() = default; // holds nothing
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Release(); }

    bool Held() const { return m_held; }
    void Release();

private:
    friend Result<FileLock> LockFileForChange(const std::string&, std::chrono::milliseconds);
    FileLock(const std::tuple<unsigned long long, unsigned long long, std::thread::id>& key)
        : m_device(std::get<0>(key)), m_inode(std::get<1>(key)), m_thread(std::get<2>(key)),
          m_held(true) {}
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    std::thread::id m_thread;
    bool m_held = false;
};

// Waits up to `wait` for the lock of `path`. Busy when another process keeps it longer;
// NotAFile for a folder, pipe, socket or device at `path`. A path that cannot be opened
// for locking at all (no permission to read it or its folder) gives a FileLock that holds
// nothing: the caller's own read or write then reports the real problem.
Result<FileLock> LockFileForChange(const std::string& path,
                                   std::chrono::milliseconds wait = kLockWait);

} // namespace vlm
