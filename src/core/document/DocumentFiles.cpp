#include "core/document/DocumentFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/document/Container.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
std::string LowerExt(const std::string& path) {
    return LowerCase(ExtractFileExt(path));
}
} // namespace

bool IsCompressedDocumentExt(const std::string& path) {
    const std::string ext = LowerExt(path);
    return ext == ".vlm" || ext == ".~vlm";
}

bool IsPlainDocumentExt(const std::string& path) {
    return LowerExt(path) == ".stxt";
}

DocumentFiles::DocumentFiles(std::string workFolder, UserDialogs& dialogs)
    : m_workFolder(IncludeTrailingSeparator(workFolder)), m_dialogs(dialogs) {}

namespace {
// The pid in "<name>-<pid>-<8 hex>.~vlm", or -1 when the name has another shape.
long WorkingCopyOwner(std::string_view name) {
    constexpr std::string_view kExt = ".~vlm";
    if (!name.ends_with(kExt)) return -1;
    name.remove_suffix(kExt.size());
    if (name.size() < 9 || name[name.size() - 9] != '-') return -1;
    name.remove_suffix(9);
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return -1;
    long pid = 0;
    for (char c : name.substr(dash + 1)) {
        if (c < '0' || c > '9' || pid > 99999999) return -1;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}
} // namespace

int DocumentFiles::RemoveStaleWorkingCopies() const {
    int removed = 0;
    DIR* dir = opendir(m_workFolder.c_str());
    if (!dir) return 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (LowerCase(std::string(ExtractFileExt(std::string(name)))) != ".~vlm") continue;
        const long owner = WorkingCopyOwner(name);
        if (owner > 0 && ProcessIsAlive(owner)) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && unlinkat(dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

Result<std::string> DocumentFiles::DecompressDocument(const std::string& path) const {
    if (auto present = CheckRegularFile(path); !present) {
        if (present.error().code != ErrorCode::NotFound) return std::unexpected(present.error());
        m_dialogs.ShowWarning("VLM Decompress", "Unable to find file! - Save");
        return path;
    }
    if (IsPlainDocumentExt(path)) return path;
    if (!IsCompressedDocumentExt(path)) return std::string();
    if (m_workFolder.empty())
        return Fail(ErrorCode::WriteFailed, "there is no private folder for working copies");
    const std::string workingCopy = m_workFolder + ChangeFileExt(ExtractFileName(path), "") + "-" +
                                    std::to_string(getpid()) + "-" + NewGuidText().substr(1, 8) +
                                    ".~vlm";
    auto plain = ReadInflatedDocument(path);
    if (!plain) return std::unexpected(plain.error());
    if (auto written = WriteFileAtomically(workingCopy, WithCrLfLines(*plain), Durability::Scratch);
        !written)
        return Fail(written.error().code,
                    "cannot write the working copy: " + written.error().message);
    return workingCopy;
}

Result<std::string> DocumentFiles::CompressDocument(const std::string& workingCopy,
                                                    const std::string& destination) const {
    // A copy that vanished must not pass for success: the change it held is lost.
    if (!FileExists(workingCopy))
        return Fail(ErrorCode::NotFound, "Unable to find file! - Compress");
    if (IsPlainDocumentExt(workingCopy)) return workingCopy;
    if (!IsCompressedDocumentExt(workingCopy)) return std::string();
    auto plain = ReadWholeFile(workingCopy);
    if (!plain) return std::unexpected(plain.error());
    auto compressed = DeflateDocument(*plain);
    if (!compressed) return std::unexpected(compressed.error());
    // Never replace a reader's book with something we cannot read back.
    if (!InflatesTo(*compressed, *plain))
        return Fail(ErrorCode::WriteFailed, "the compressed document did not verify");
    if (auto written = WriteFileAtomically(destination, *compressed); !written)
        return std::unexpected(written.error());
    // A document that lives in the work folder under its working copy's name has just
    // been replaced by its own compressed form; it must not be deleted as a copy.
    // The document is written; a copy that will not go is removed at a later start, once
    // this process has ended.
    if (workingCopy != destination) (void)RemoveFile(workingCopy);
    return FileExists(destination) ? destination : std::string();
}

void DocumentFiles::DiscardWorkingCopy(const std::string& workingCopy) const {
    // A copy that will not go is removed at a later start, once this process has ended.
    if (LowerExt(workingCopy) == ".~vlm") (void)RemoveFile(workingCopy);
}

} // namespace vlm
