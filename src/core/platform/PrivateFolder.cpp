#include "core/platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

Result<void> EnsurePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail(ErrorCode::WriteFailed,
                    "cannot create the folder " + folder + ": " + ErrnoText(errno));
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return Fail(ErrorCode::WriteFailed, "cannot inspect the folder " + folder);
    if (!S_ISDIR(st.st_mode))
        return Fail(ErrorCode::WriteFailed, folder + " is not a folder (a link or a file)");
    if (st.st_uid != geteuid())
        return Fail(ErrorCode::WriteFailed, folder + " belongs to another user");
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return Fail(ErrorCode::WriteFailed, folder + " is open to other users");
    return {};
}

Result<std::string> PrivateRuntimeFolder() {
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && DirectoryExists(runtime)) {
        base = IncludeTrailingSeparator(runtime) + "vlmreader";
    } else {
        std::string temp = TempFolder();
        if (temp.empty()) temp = "/tmp/";
        base = temp + "vlmreader-" + std::to_string(geteuid());
    }
    if (auto ok = EnsurePrivateFolder(base); !ok) return std::unexpected(ok.error());
    return IncludeTrailingSeparator(base);
}

} // namespace vlm
