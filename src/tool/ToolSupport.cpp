#include "ToolSupport.h"

#include <iostream>

#include "core/ini/IniFactory.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/platform/PrivateFolder.h"

namespace vlmtool {

int FailInput(const std::string& subject, const std::string& reason) {
    std::cerr << "vlmtool: " << subject << ": " << reason << "\n";
    return kExitBadInput;
}

int FailUsage(const std::string& reason) {
    std::cerr << "vlmtool: " << reason << "\nTry 'vlmtool --help' for more information.\n";
    return kExitUsage;
}

void ConsoleDialogs::ShowWarning(const std::string& title, const std::string& message) {
    std::cerr << "vlmtool: " << title << ": " << message << "\n";
}

bool ConsoleDialogs::AskQuestion(const std::string&) { return answer; }

void ConsoleDialogs::ShowStatus(const std::string&) {}

vlm::Result<vlm::DocumentFiles> MakeDocumentFiles(vlm::UserDialogs& dialogs) {
    auto folder = vlm::PrivateRuntimeFolder();
    if (!folder) return std::unexpected(folder.error());
    vlm::DocumentFiles files(*folder, dialogs);
    files.RemoveStaleWorkingCopies(); // left by readers and tools that were killed
    return files;
}

vlm::Result<std::unique_ptr<IniTarget>> IniTarget::Open(const std::string& path,
                                                        vlm::UserDialogs& dialogs) {
    auto files = MakeDocumentFiles(dialogs);
    if (!files) return std::unexpected(files.error());
    std::unique_ptr<IniTarget> target(new IniTarget(path, std::move(*files)));
    std::string iniPath = path;
    if (vlm::IsCompressedDocumentExt(path)) {
        if (auto present = vlm::CheckRegularFile(path); !present)
            return std::unexpected(present.error());
        // Held until the target is gone: from reading the document to replacing it.
        auto lock = vlm::LockFileForChange(path);
        if (!lock) return std::unexpected(lock.error());
        target->m_lock = std::move(*lock);
        auto copy = target->m_files.DecompressDocument(path);
        if (!copy) return std::unexpected(copy.error());
        target->m_workingCopy = *copy;
        iniPath = *copy;
    }
    auto ini = vlm::OpenIniFile(iniPath, target->m_workingCopy.empty() ? vlm::IfMissing::Empty
                                                                       : vlm::IfMissing::Fail);
    if (!ini) return std::unexpected(ini.error());
    target->m_ini = std::move(*ini);
    return target;
}

IniTarget::~IniTarget() {
    if (!m_workingCopy.empty()) m_files.DiscardWorkingCopy(m_workingCopy);
}

vlm::Result<void> IniTarget::Save() {
    if (!m_ini->Dirty()) return {};
    if (auto saved = m_ini->UpdateFile(); !saved) return saved;
    if (m_workingCopy.empty()) return {};
    auto packed = m_files.CompressDocument(m_workingCopy, m_path);
    if (!packed) return std::unexpected(packed.error());
    m_workingCopy.clear();
    return {};
}

} // namespace vlmtool
