#include "document/DocumentFiles.h"

#include "document/Container.h"
#include "platform/FileIo.h"
#include "platform/OsFacts.h"
#include "text/TextFunctions.h"

namespace vlm {

namespace {
std::string LowerExt(const std::string& path) { return LowerCase(ExtractFileExt(path)); }
} // namespace

bool IsCompressedDocumentExt(const std::string& path) {
    const std::string ext = LowerExt(path);
    return ext == ".vlm" || ext == ".~vlm";
}

bool IsPlainDocumentExt(const std::string& path) { return LowerExt(path) == ".stxt"; }

DocumentFiles::DocumentFiles(std::string workFolder, UserDialogs& dialogs)
    : m_workFolder(IncludeTrailingSeparator(workFolder)), m_dialogs(dialogs) {}

std::string DocumentFiles::WorkingCopyPath(const std::string& documentPath) const {
    if (IsPlainDocumentExt(documentPath)) return documentPath;
    return m_workFolder + ChangeFileExt(ExtractFileName(documentPath), ".~vlm");
}

Result<std::string> DocumentFiles::DecompressDocument(const std::string& path) const {
    if (!FileExists(path)) {
        m_dialogs.ShowWarning("VLM Decompress", "Unable to find file! - Save");
        return path;
    }
    if (IsPlainDocumentExt(path)) return path;
    if (!IsCompressedDocumentExt(path)) return std::string();
    if (m_workFolder.empty())
        return Fail(ErrorCode::WriteFailed, "there is no private folder for working copies");
    const std::string workingCopy = WorkingCopyPath(path);
    (void)RemoveFile(workingCopy);
    auto compressed = ReadWholeFile(path);
    if (!compressed) return std::unexpected(compressed.error());
    auto plain = InflateDocument(*compressed);
    if (!plain) return std::unexpected(plain.error());
    compressed->clear();
    compressed->shrink_to_fit();
    if (auto written = WriteFileAtomically(workingCopy, WithCrLfLines(*plain), Durability::Scratch);
        !written)
        return Fail(written.error().code,
                    "cannot write the working copy: " + written.error().message);
    return workingCopy;
}

Result<std::string> DocumentFiles::CompressDocument(const std::string& workingCopy,
                                                    const std::string& documentPath) const {
    return CompressInto(documentPath, workingCopy, "VLMReader");
}

Result<std::string> DocumentFiles::CompressDocumentTo(const std::string& destination,
                                                      const std::string& workingCopy) const {
    return CompressInto(destination, workingCopy, "VLM Compression");
}

Result<std::string> DocumentFiles::CompressInto(const std::string& destination,
                                                const std::string& workingCopy,
                                                const std::string& warningTitle) const {
    if (!FileExists(workingCopy)) {
        m_dialogs.ShowWarning(warningTitle, "Unable to find file! - Compress");
        return workingCopy;
    }
    if (IsPlainDocumentExt(workingCopy)) return workingCopy;
    if (!IsCompressedDocumentExt(workingCopy)) return std::string();
    auto plain = ReadWholeFile(workingCopy);
    if (!plain) return std::unexpected(plain.error());
    auto compressed = DeflateDocument(*plain);
    if (!compressed) return std::unexpected(compressed.error());
    // Never replace a reader's book with something we cannot read back.
    auto check = InflateDocument(*compressed);
    if (!check || *check != *plain)
        return Fail(ErrorCode::WriteFailed, "the compressed document did not verify");
    if (auto written = WriteFileAtomically(destination, *compressed); !written)
        return std::unexpected(written.error());
    // A document that lives in the work folder under its working copy's name has just
    // been replaced by its own compressed form; it must not be deleted as a copy.
    if (workingCopy != destination) (void)RemoveFile(workingCopy);
    return FileExists(destination) ? destination : std::string();
}

void DocumentFiles::DiscardWorkingCopy(const std::string& workingCopy) const {
    if (LowerExt(workingCopy) == ".~vlm") (void)RemoveFile(workingCopy);
}

} // namespace vlm
