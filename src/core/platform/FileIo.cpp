#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/OsFacts.h"

namespace vlm {

std::string ErrnoText(int error) { return std::strerror(error); }

Result<std::string> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Fail(ErrorCode::NotFound, "the file does not exist");
        return Fail(ErrorCode::ReadFailed, "cannot open the file: " + ErrnoText(error));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(ErrorCode::ReadFailed, "not a regular file");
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

std::string RandomSuffix() {
    const std::string guid = NewGuidText();
    return guid.substr(1, 8);
}

} // namespace

Result<void> WriteFileAtomically(const std::string& requestedPath, std::string_view content,
                                 Durability durability) {
    const std::string path = ResolveTarget(requestedPath);
    mode_t mode = 0666;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return Fail(ErrorCode::WriteFailed, "the target is not a regular file");
        if ((st.st_mode & 0222) == 0)
            return Fail(ErrorCode::ReadOnly, "the file is read-only");
        mode = st.st_mode & 07777;
    }
    std::string folder = ExtractFileDir(path);
    if (folder.empty()) folder = ".";
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempPath = path + ".tmp-" + RandomSuffix();
        fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            if (error == ENOENT)
                return Fail(ErrorCode::WriteFailed, "the folder does not exist");
            return Fail(ErrorCode::WriteFailed, "cannot create a file in the folder: " +
                                                    ErrnoText(error));
        }
    }
    if (fd < 0) return Fail(ErrorCode::WriteFailed, "cannot create a temporary file");
    auto abort = [&](int error, const std::string& what) -> Result<void> {
        if (fd >= 0) close(fd);
        unlink(tempPath.c_str());
        return Fail(ErrorCode::WriteFailed, what + ": " + ErrnoText(error));
    };
    if (exists) fchmod(fd, mode); // open() applied the umask; keep the target's mode
    int error = 0;
    if (!WriteAll(fd, content, error)) return abort(error, "cannot write the file");
    if (durability == Durability::Durable && fsync(fd) != 0)
        return abort(errno, "cannot save the file to disk");
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return abort(errno, "cannot save the file");
    if (rename(tempPath.c_str(), path.c_str()) != 0)
        return abort(errno, "cannot replace the file");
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
