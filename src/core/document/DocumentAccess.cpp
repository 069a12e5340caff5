#include "document/DocumentAccess.h"

#include "ini/IniFactory.h"
#include "platform/OsFacts.h"

namespace vlm {

namespace {
Result<std::string> MakeWorkingCopy(const DocumentFiles& files, const std::string& documentPath) {
    if (!FileExists(documentPath)) return Fail(ErrorCode::NotFound, "the file does not exist");
    auto copy = files.DecompressDocument(documentPath);
    if (!copy) return copy;
    if (copy->empty()) return Fail(ErrorCode::BadArgument, "this is not a document");
    return copy;
}
} // namespace

Result<void> ReadDocumentStore(const DocumentFiles& files, const std::string& documentPath,
                               const std::function<void(const TBigIniFile&)>& read) {
    auto copy = MakeWorkingCopy(files, documentPath);
    if (!copy) return std::unexpected(copy.error());
    auto ini = OpenIniFile(*copy);
    if (!ini) {
        files.DiscardWorkingCopy(*copy);
        return std::unexpected(ini.error());
    }
    read(**ini);
    ini->reset();
    files.DiscardWorkingCopy(*copy);
    return {};
}

Result<std::string> ChangeDocumentStore(const DocumentFiles& files,
                                        const std::string& documentPath,
                                        const std::function<void(TBigIniFile&)>& change) {
    auto copy = MakeWorkingCopy(files, documentPath);
    if (!copy) return copy;
    auto ini = OpenIniFile(*copy);
    if (!ini) {
        files.DiscardWorkingCopy(*copy);
        return std::unexpected(ini.error());
    }
    change(**ini);
    auto saved = (*ini)->UpdateFile();
    if (!saved) {
        ini->reset();
        files.DiscardWorkingCopy(*copy);
        return std::unexpected(saved.error());
    }
    ini->reset();
    auto packed = files.CompressDocument(*copy, documentPath);
    if (!packed) files.DiscardWorkingCopy(*copy);
    return packed;
}

} // namespace vlm
