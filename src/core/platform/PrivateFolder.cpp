/*
 * Finds a folder for the current user's own files and makes sure nobody else can enter it.
 * PrivateCacheFolder and PrivateRuntimeFolder both pick a base path from the environment, create
 * missing parents where needed and pass the final path to EnsurePrivateFolder, whose checks decide
 * whether the path is handed out. UserCacheFolder supplies the cache base and only looks at what
 * exists. A failed check comes back as an error in the Result.
 */
#include "core/platform/PrivateFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

Result<void> EnsurePrivateFolder(const std::string& folder) {
    // An existing entry passes here whatever it is, because the checks below judge it the same way
    // as a folder just made.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail(ErrorCode::WriteFailed,
                    "cannot create the folder " + folder + ": " + ErrnoText(errno));
    struct stat st {};
    // lstat describes a symlink itself instead of its target, so a link to a real folder fails the
    // S_ISDIR test below.
    if (lstat(folder.c_str(), &st) != 0)
        return Fail(ErrorCode::WriteFailed, "cannot inspect the folder " + folder);
    if (!S_ISDIR(st.st_mode))
        return Fail(ErrorCode::WriteFailed, folder + " is not a folder (a link or a file)");
    if (st.st_uid != geteuid())
        return Fail(ErrorCode::WriteFailed, folder + " belongs to another user");
    // The mask 077 picks the group and other bits: mode 0755 leaves 055 and is tightened to 0700,
    // while 0700 leaves 0 and needs no chmod.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return Fail(ErrorCode::WriteFailed, folder + " is open to other users");
    return {};
}

std::string UserCacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return IncludeTrailingSeparator(cache);
    std::string home;
    if (const char* value = std::getenv("HOME"); value && *value == '/') home = value;
    // With HOME unset or not a full path, the home comes from the password entry of the effective
    // user.
    if (home.empty()) {
        struct passwd* pw = getpwuid(geteuid());
        if (pw && pw->pw_dir && *pw->pw_dir == '/') home = pw->pw_dir;
    }
    if (home.empty() || !DirectoryExists(home)) return {};
    return IncludeTrailingSeparator(home) + ".cache/";
}

namespace {
// Creates the folders leading to `folder` that are missing, private as the cache
// folders of a home are.
void CreateParents(const std::string& folder) {
    // The search starts at 1 to skip the root's slash. "/home/u/.cache/x" tries "/home", "/home/u"
    // and "/home/u/.cache"; the last component is left to EnsurePrivateFolder. Results are ignored
    // since existing parents fail too, and a parent that is really missing makes the later mkdir
    // fail.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        (void)mkdir(folder.substr(0, slash).c_str(), 0700);
}
} // namespace

Result<std::string> PrivateCacheFolder(const std::string& name) {
    const std::string cache = UserCacheFolder();
    if (cache.empty())
        return Fail(ErrorCode::NotFound,
                    "there is no cache folder: neither XDG_CACHE_HOME nor a home is set");
    const std::string folder = cache + name;
    CreateParents(folder);
    if (auto ok = EnsurePrivateFolder(folder); !ok) return std::unexpected(ok.error());
    return IncludeTrailingSeparator(folder);
}

Result<std::string> PrivateRuntimeFolder() {
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && DirectoryExists(runtime)) {
        base = IncludeTrailingSeparator(runtime) + "vlmreader";
    } else if (const std::string cache = UserCacheFolder(); !cache.empty()) {
        base = cache + "vlmreader";
        CreateParents(base);
    } else {
        std::string temp = TempFolder();
        if (temp.empty()) temp = "/tmp/";
        base = temp + "vlmreader-" + std::to_string(geteuid());
        if (!EnsurePrivateFolder(base)) {
            // Someone else's: never used. A folder of our own making instead, which
            // mkdtemp creates with mode 0700 under a name nobody could guess first.
            std::string pattern = base + "-XXXXXX";
            // mkdtemp replaces the X characters inside the buffer, so `pattern` holds the real
            // name afterwards.
            if (!mkdtemp(pattern.data()))
                return Fail(ErrorCode::WriteFailed,
                            "cannot create a private folder in " + temp + ": " + ErrnoText(errno));
            base = pattern;
        }
    }
    if (auto ok = EnsurePrivateFolder(base); !ok) return std::unexpected(ok.error());
    return IncludeTrailingSeparator(base);
}

} // namespace vlm
