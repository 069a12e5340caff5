#include "core/platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/platform/OsFacts.h"

namespace vlm {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

bool ProcessIsAlive(long pid) {
    if (pid <= 0) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {
Error NotAFileError(mode_t mode) {
    const char* what = "this is not a regular file";
    if (S_ISDIR(mode))
        what = "this is a folder, not a file";
    else if (S_ISFIFO(mode))
        what = "this is a named pipe (FIFO), not a file";
    else if (S_ISSOCK(mode))
        what = "this is a socket, not a file";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        what = "this is a device, not a file";
    return Error{ErrorCode::NotAFile, what};
}
} // namespace

std::string SpecialFileKind(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "named pipe (FIFO)";
    if (S_ISSOCK(st.st_mode)) return "socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "device";
    return "special file";
}

Result<void> CheckRegularFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        if (!path.empty() && errno != ENOENT && errno != ENOTDIR)
            return Fail(ErrorCode::ReadFailed, "cannot reach the file: " + ErrnoText(errno));
        return Fail(ErrorCode::NotFound, "the file does not exist");
    }
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileError(st.st_mode));
    return {};
}

Result<std::string> ReadWholeFile(const std::string& path) {
    // O_NONBLOCK: opening a named pipe that nobody writes would otherwise wait for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Fail(ErrorCode::NotFound, "the file does not exist");
        return Fail(ErrorCode::ReadFailed, "cannot open the file: " + ErrnoText(error));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return Fail(ErrorCode::ReadFailed, "cannot inspect the file: " + ErrnoText(error));
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return std::unexpected(NotAFileError(st.st_mode));
    }
    if (st.st_size > kMaxFileBytes) {
        close(fd);
        return Fail(ErrorCode::TooLarge, "the file is larger than 1 GiB");
    }
    // Read straight into the string's buffer: zero-filling a large file first costs as
    // much as reading it.
    std::string content;
    std::size_t done = 0;
    int readError = 0;
    bool tooLarge = false;
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    while (true) {
        bool atEnd = false;
        content.resize_and_overwrite(capacity, [&](char* buffer, std::size_t size) {
            while (done < size) {
                const ssize_t n = read(fd, buffer + done, size - done);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    readError = errno;
                    break;
                }
                if (n == 0) {
                    atEnd = true;
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            return done;
        });
        if (readError != 0 || atEnd) break;
        // The file grew since fstat; keep reading in larger steps up to the cap.
        if (capacity > static_cast<std::size_t>(kMaxFileBytes)) {
            tooLarge = true;
            break;
        }
        capacity = capacity * 2 + 65536;
    }
    if (readError != 0) {
        close(fd);
        return Fail(ErrorCode::ReadFailed, "cannot read the file: " + ErrnoText(readError));
    }
    if (tooLarge) {
        close(fd);
        return Fail(ErrorCode::TooLarge, "the file is larger than 1 GiB");
    }
    close(fd);
    content.resize(done);
    return content;
}

namespace {

std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

bool WriteAll(int fd, std::string_view content, int& error) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// "<name>.tmp-<pid>-<random>": the pid tells a later writer whether the file's writer is
// gone, so that its leftovers can be removed.
std::string TempPathFor(const std::string& path) {
    return path + ".tmp-" + std::to_string(getpid()) + "-" + NewGuidText().substr(1, 8);
}

// Removes "<name>.tmp-<pid>-..." files beside `path` whose writing process no longer
// runs: what a killed writer left. Names without a pid are not ours to judge.
void RemoveStaleTemps(const std::string& folder, const std::string& path) {
    const std::string prefix = ExtractFileName(path) + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash > 9) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9')
                digits = false;
            else
                pid = pid * 10 + (c - '0');
        }
        if (!digits || ProcessIsAlive(pid)) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

Result<void> FolderError(int error) {
    if (error == ENOENT) return Fail(ErrorCode::WriteFailed, "the folder does not exist");
    return Fail(ErrorCode::WriteFailed, "cannot create a file in the folder: " + ErrnoText(error));
}

// An open temporary file: unnamed (O_TMPFILE) until it is linked, or named from the start.
struct TempFile {
    int fd = -1;
    std::string path; // empty while unnamed
    ~TempFile() {
        if (fd >= 0) close(fd);
        if (!path.empty()) unlink(path.c_str());
    }
};

Result<void> OpenNamedTemp(TempFile& temp, const std::string& path, mode_t mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = TempPathFor(path);
        temp.fd =
            open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (temp.fd >= 0) {
            temp.path = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) return FolderError(errno);
    }
    return Fail(ErrorCode::WriteFailed, "cannot create a temporary file");
}

// Gives an unnamed temporary file a name in `path`'s folder; false when the system
// cannot (no /proc), in which case the caller writes a named file instead.
bool LinkTemp(TempFile& temp, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = TempPathFor(path);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp.path = std::move(candidate);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

} // namespace

Result<void> WriteFileAtomically(const std::string& path, std::string_view content,
                                 Durability durability) {
    return WriteFileAtomically(
        path, [content](const ContentSink& write) { write(content); }, durability);
}

Result<void> WriteFileAtomically(const std::string& requestedPath,
                                 const std::function<void(const ContentSink&)>& produce,
                                 Durability durability) {
    const std::string path = ResolveTarget(requestedPath);
    mode_t mode = 0666;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return std::unexpected(NotAFileError(st.st_mode));
        if ((st.st_mode & 0222) == 0) return Fail(ErrorCode::ReadOnly, "the file is read-only");
        // Replacing by rename needs only the folder's permission; do not let that change
        // a file this process could not have written in place.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            if (errno == EROFS)
                return Fail(ErrorCode::ReadOnly, "the file is on a read-only file system");
            return Fail(ErrorCode::ReadOnly, "you have no permission to change the file");
        }
        mode = st.st_mode & 07777;
    }
    std::string folder = ExtractFileDir(path);
    if (folder.empty()) folder = ".";
    RemoveStaleTemps(folder, path);

    // An unnamed file leaves nothing behind if the process is killed while writing it.
    bool named = false;
    for (int round = 0; round < 2; ++round) {
        TempFile temp;
        if (!named) {
            temp.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (temp.fd < 0) {
                if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                    return FolderError(errno);
                named = true;
            }
        }
        if (named) {
            if (auto opened = OpenNamedTemp(temp, path, mode); !opened) return opened;
        }
        auto failed = [&](int error, const std::string& what) -> Result<void> {
            return Fail(ErrorCode::WriteFailed, what + ": " + ErrnoText(error));
        };
        if (exists) {
            if (st.st_uid != geteuid() || st.st_gid != getegid()) {
                if (fchown(temp.fd, st.st_uid, st.st_gid) != 0 && st.st_uid != geteuid() &&
                    fchown(temp.fd, st.st_uid, static_cast<gid_t>(-1)) != 0)
                    return Fail(ErrorCode::ReadOnly,
                                "the file belongs to another user, and replacing it would "
                                "make it yours");
            }
            fchmod(temp.fd, mode); // the umask, and a change of owner, touched the mode
        }
        int error = 0;
        // Small pieces are gathered, so that a file of a million lines is not a million
        // system calls; a piece larger than the buffer goes out directly.
        constexpr std::size_t kBuffer = 256 * 1024;
        std::string buffer;
        const auto flush = [&] {
            if (error == 0 && !buffer.empty()) WriteAll(temp.fd, buffer, error); // sets error
            buffer.clear();
        };
        produce([&](std::string_view piece) {
            if (error != 0) return;
            if (buffer.size() + piece.size() > kBuffer) flush();
            if (piece.size() >= kBuffer) {
                if (error == 0) WriteAll(temp.fd, piece, error);
                return;
            }
            if (buffer.empty()) buffer.reserve(kBuffer);
            buffer += piece;
        });
        flush();
        if (error != 0) return failed(error, "cannot write the file");
        if (durability == Durability::Durable && fsync(temp.fd) != 0)
            return failed(errno, "cannot save the file to disk");
        if (temp.path.empty() && !LinkTemp(temp, path)) {
            named = true; // no way to name an unnamed file here: write a named one
            continue;
        }
        const int closed = close(temp.fd);
        temp.fd = -1;
        if (closed != 0) return failed(errno, "cannot save the file");
        if (rename(temp.path.c_str(), path.c_str()) != 0)
            return failed(errno, "cannot replace the file");
        temp.path.clear(); // it is the target now
        break;
    }
    if (durability == Durability::Durable) {
        const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fsync(dirFd); // best effort: some file systems refuse to sync a folder
            close(dirFd);
        }
    }
    return {};
}

Result<void> RemoveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return Fail(ErrorCode::WriteFailed, "cannot delete the file: " + ErrnoText(errno));
}

} // namespace vlm
