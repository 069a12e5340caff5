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
    auto plain = ReadInflatedDocument(path);
    if (!plain) return std::unexpected(plain.error());
    auto ini = std::make_unique<IniFile>(); // no file behind it: nothing can ever be written
    ini->LoadText(std::move(*plain));       // the store keeps the text its lines point into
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

Result<std::unique_ptr<WorkingCopyEditor>>
WorkingCopyEditor::Open(const DocumentFiles& files, const std::string& documentPath) {
    if (auto present = CheckRegularFile(documentPath); !present)
        return std::unexpected(present.error());
    std::unique_ptr<WorkingCopyEditor> editor(new WorkingCopyEditor(files, documentPath));
    auto lock = LockFileForChange(documentPath);
    if (!lock) return std::unexpected(lock.error());
    editor->m_lock = std::move(*lock);
    auto copy = MakeWorkingCopy(files, documentPath);
    if (!copy) return std::unexpected(copy.error());
    editor->m_workingCopy = std::move(*copy);
    auto ini = OpenIniFile(editor->m_workingCopy, IfMissing::Fail);
    if (!ini) return std::unexpected(ini.error()); // the editor discards the copy
    editor->m_ini = std::move(*ini);
    return editor;
}

WorkingCopyEditor::~WorkingCopyEditor() {
    Discard();
}

void WorkingCopyEditor::Discard() {
    m_ini.reset(); // closed first: a store that goes saves what it holds
    if (!m_workingCopy.empty()) m_files.DiscardWorkingCopy(m_workingCopy);
    m_workingCopy.clear();
}

Result<std::string> WorkingCopyEditor::WriteBack() {
    auto saved = m_ini->UpdateFile();
    if (!saved) {
        Discard();
        return std::unexpected(saved.error());
    }
    m_ini.reset();
    auto packed = m_files.CompressDocument(m_workingCopy, m_documentPath);
    if (!packed) {
        Discard();
        return packed;
    }
    // Written back, and the copy with it: nothing is left to discard. (A document kept
    // in the work folder under its copy's name is the copy's destination, not a copy.)
    m_workingCopy.clear();
    return packed;
}

} // namespace vlm
