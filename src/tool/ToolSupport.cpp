/*
 * Reports failures on stderr as exit codes, stands in for the window's dialogs, and opens an INI
 * store for a change. IniTarget::Open picks one of two stores by file extension, callers edit it
 * through Ini(), and Save() sends it back the same way. Nothing reaches the file unless Save() is
 * called.
 */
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

bool ConsoleDialogs::AskQuestion(const std::string&) {
    // No one is asked: the preset field decides, and it starts as a no.
    return answer;
}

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
    std::unique_ptr<IniTarget> target(new IniTarget(std::move(*files)));
    if (vlm::IsCompressedDocumentExt(path)) {
        // Opened on the member, because the local `files` was moved from above and the editor
        // needs its files alive.
        auto editor = vlm::WorkingCopyEditor::Open(target->m_files, path);
        if (!editor) return std::unexpected(editor.error());
        target->m_editor = std::move(*editor);
        return target;
    }
    auto ini = vlm::OpenIniFile(path, vlm::IfMissing::Empty);
    if (!ini) return std::unexpected(ini.error());
    target->m_plain = std::move(*ini);
    return target;
}

vlm::Result<void> IniTarget::Save() {
    // An unchanged store returns success without writing.
    if (!Ini().Dirty()) return {};
    if (!m_editor) return m_plain->UpdateFile();
    auto written = m_editor->WriteBack();
    // Only the error is passed on; WriteBack's success value is dropped.
    if (!written) return std::unexpected(written.error());
    return {};
}

} // namespace vlmtool
