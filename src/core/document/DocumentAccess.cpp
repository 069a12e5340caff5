#include "core/document/DocumentAccess.h"

#include "core/document/Container.h"
#include "core/ini/IniFactory.h"
#include "core/platform/FileIo.h"
#include "core/platform/FileLock.h"
#include "core/platform/OsFacts.h"

namespace vlm {

namespace {
Result<std::string> MakeWorkingCopy(const DocumentFiles& files, const std::string& documentPath) {
    if (auto present = CheckRegularFile(documentPath); !present)
        return std::unexpected(present.error());
    auto copy = files.DecompressDocument(documentPath);
    if (!copy) return copy;
    if (copy->empty()) return Fail(ErrorCode::BadArgument, "this is not a document");
    return copy;
}
} // namespace

Result<std::unique_ptr<const IniFile>> ReadContentOf(const std::string& path) {
    if (!IsCompressedDocumentExt(path)) return ReadIniFile(path);
    // A reader needs no working copy on disk: the inflated text is parsed where it lies,
    // which saves writing the whole book out and reading it back in.
    auto compressed = ReadWholeFile(path);
    if (!compressed) return std::unexpected(compressed.error());
    auto plain = InflateDocument(*compressed);
    if (!plain) return std::unexpected(plain.error());
    compressed->clear();
    compressed->shrink_to_fit();
    auto ini = std::make_unique<IniFile>(); // no file behind it: nothing can ever be written
    ini->LoadText(std::move(*plain)); // the store keeps the text its lines point into
    return ini;
}

Result<void> ReadDocumentStore(const DocumentFiles& files, const std::string& documentPath,
                               const std::function<void(const IniFile&)>& read) {
    if (IsCompressedDocumentExt(documentPath)) {
        auto ini = ReadContentOf(documentPath);
        if (!ini) return std::unexpected(ini.error());
        read(**ini);
        return {};
    }
    auto copy = MakeWorkingCopy(files, documentPath);
    if (!copy) return std::unexpected(copy.error());
    auto ini = ReadIniFile(*copy); // a reader never waits for a writer's lock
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
                                        const std::function<void(IniFile&)>& change) {
    // Held from reading the document to replacing it: a second writer waits, and reads
    // what this one wrote instead of overwriting it with its own older copy.
    auto lock = LockFileForChange(documentPath);
    if (!lock) return std::unexpected(lock.error());
    auto copy = MakeWorkingCopy(files, documentPath);
    if (!copy) return copy;
    auto ini = OpenIniFile(*copy, IfMissing::Fail);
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
