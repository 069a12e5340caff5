/*
 * Answers questions about the user, the host, folders and files through POSIX calls, and reports
 * failure in the return value: an empty string, -1, false or nullopt. The file queries keep
 * nothing between calls and ask the system afresh, so an answer can be out of date by the time it
 * is used. Folder results pass through IncludeTrailingSeparator, ready for a name to be appended.
 * The two memory functions act on the whole process and do nothing without glibc.
 */
#include "core/platform/OsFacts.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace vlm {

namespace {
// A variable that is set but empty counts as unset, so TMPDIR="" still gives /tmp.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}
} // namespace

std::string TempFolder() {
    return IncludeTrailingSeparator(EnvOr("TMPDIR", "/tmp"));
}

std::string CurrentUserName() {
    struct passwd pwd {};
    struct passwd* result = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &pwd, buffer, sizeof buffer, &result) != 0 || !result) return {};
    std::string name = result->pw_name ? result->pw_name : "";
    // An overlong name is dropped, not cut: 20 bytes are kept, 21 give an empty string.
    return name.size() > 20 ? std::string() : name;
}

std::string ComputerName() {
    // Zero-filling and holding back the last byte keep the text terminated even if gethostname
    // cuts a long name without ending it.
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
    std::string name = buffer;
    return name.size() > 15 ? std::string() : name;
}

std::string UserDataFolder() {
    std::string folder = EnvOr("XDG_DATA_HOME", "");
    if (folder.empty()) {
        std::string home = EnvOr("HOME", "");
        if (home.empty()) {
            struct passwd* pw = getpwuid(geteuid());
            if (pw && pw->pw_dir) home = pw->pw_dir;
        }
        // Going on with no home would give the relative path .local/share, which depends on the
        // working directory.
        if (home.empty()) return {};
        folder = IncludeTrailingSeparator(home) + ".local/share";
    }
    return IncludeTrailingSeparator(folder);
}

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length has to come from n.
    std::string path(buffer, static_cast<std::size_t>(n));
    return IncludeTrailingSeparator(ExtractFileDir(path));
}

std::int64_t FileSizeOf(const std::string& path) {
    struct stat st {};
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::time_t> FileLastWriteTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_mtime;
}

std::optional<FileFacts> FileFactsOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileFacts{static_cast<std::int64_t>(st.st_size), st.st_mtime};
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold explicitly also turns off glibc's own adjustment of it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

std::string NewGuidText() {
    unsigned char bytes[16];
    bool filled = false;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // A short read counts as failure, and then all 16 bytes are drawn again below.
        filled = read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
        close(fd);
    }
    if (!filled) {
        std::random_device device;
        for (auto& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    // The mask keeps the low four bits: 0xAB becomes 0x0B, then 0x4B, so the third group starts
    // with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // The text takes 38 characters and a terminator. TempPathFor relies on its form: substr(1, 8)
    // skips the brace and takes the first group.
    char text[40];
    std::snprintf(
        text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
        bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string FormatDateTime(std::time_t when) {
    struct tm local {};
    if (!localtime_r(&when, &local)) return {};
    char date[128] = {};
    std::strftime(date, sizeof date, "%x", &local);
    // Midnight is judged in local time, after the conversion above.
    if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0) return date;
    char time[128] = {};
    std::strftime(time, sizeof time, "%X", &local);
    return std::string(date) + " " + time;
}

} // namespace vlm
