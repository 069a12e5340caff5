#include "core/platform/FileLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"

namespace vlm {

namespace {
// Device and inode of the locked file, and the thread that holds it: a thread nesting
// its own uses shares the lock, while two threads of the process exclude each other as
// two processes do (the writer thread replacing a book while the window changes it).
using Key = std::tuple<unsigned long long, unsigned long long, std::thread::id>;

// The locks this process holds. flock() belongs to an open file description, so a
// second open of the same file in this process would wait for the first: this table
// lets nested users share one description instead. It is process-wide by nature, as the
// locks themselves are.
struct HeldLock {
    int fd;
    int users;
};
std::mutex g_mutex;
std::map<Key, HeldLock> g_held;

// A forked child does not take its parent's locks along: it starts with none, and its
// copies of the descriptors are closed (the parent's locks stay as they are).
void RegisterForkHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_atfork([] { g_mutex.lock(); }, [] { g_mutex.unlock(); },
                       [] {
                           for (auto& [key, held] : g_held)
                               close(held.fd);
                           g_held.clear();
                           g_mutex.unlock();
                       });
    });
}

Key KeyOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            std::this_thread::get_id()};
}

bool ShareIfHeld(const Key& key) {
    std::lock_guard guard(g_mutex);
    auto found = g_held.find(key);
    if (found == g_held.end()) return false;
    ++found->second.users;
    return true;
}
} // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : m_device(other.m_device), m_inode(other.m_inode), m_thread(other.m_thread),
      m_held(std::exchange(other.m_held, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_thread = other.m_thread;
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void FileLock::Release() {
    if (!m_held) return;
    m_held = false;
    std::lock_guard guard(g_mutex);
    auto found = g_held.find(Key{m_device, m_inode, m_thread});
    if (found == g_held.end()) return;
    if (--found->second.users > 0) return;
    close(found->second.fd); // closing the last descriptor releases the flock
    g_held.erase(found);
}

Result<FileLock> LockFileForChange(const std::string& path, std::chrono::milliseconds wait) {
    RegisterForkHandlers();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string folder = ExtractFileDir(path);
    // GCC 12 sees an overlapping copy of impossible size in this assignment once inlined
    // (its bug 105329, a false -Wrestrict); nothing here can overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    if (folder.empty()) folder = ".";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    while (true) {
        // O_NONBLOCK: a named pipe at the path must not hang us before fstat tells.
        bool onFolder = false;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0 && (errno == ENOENT)) {
            onFolder = true;
            fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
        }
        if (fd < 0) return FileLock(); // nothing we can lock; the caller's I/O will say why
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            close(fd);
            return FileLock();
        }
        if (!onFolder && !S_ISREG(st.st_mode)) {
            close(fd);
            auto kind = CheckRegularFile(path);
            return std::unexpected(kind ? Error{ErrorCode::NotAFile, "this is not a regular file"}
                                        : kind.error());
        }
        const Key key = KeyOf(st);
        if (ShareIfHeld(key)) {
            close(fd);
            return FileLock(key);
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            if (errno != EWOULDBLOCK && errno != EINTR) return FileLock(); // no locks here
            if (std::chrono::steady_clock::now() >= deadline)
                return Fail(ErrorCode::Busy,
                            "another program is changing this file; try again in a moment");
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            continue;
        }
        // The holder before us may have replaced the file (or created it): then we locked
        // a file that is no longer at the path, and must lock the new one.
        struct stat now {};
        const bool present = stat(path.c_str(), &now) == 0;
        const bool same = onFolder ? !present : (present && KeyOf(now) == key);
        if (!same) {
            close(fd);
            continue;
        }
        {
            std::lock_guard guard(g_mutex);
            auto [slot, added] = g_held.try_emplace(key, HeldLock{fd, 1});
            if (!added) { // another thread of ours took it meanwhile (it cannot: we hold it)
                ++slot->second.users;
                close(fd);
            }
        }
        return FileLock(key);
    }
}

} // namespace vlm
