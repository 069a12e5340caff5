#pragma once
// Shared plumbing of the vlmtool commands: argument lists, error reporting, and the
// INI store of a file that may be a compressed document.

#include <memory>
#include <string>
#include <vector>

#include "core/document/DocumentAccess.h"
#include "core/document/DocumentFiles.h"
#include "core/ini/IniFile.h"
#include "core/platform/UserDialogs.h"

namespace vlmtool {

using Args = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

// Prints "vlmtool: SUBJECT: reason" to stderr and returns kExitBadInput.
int FailInput(const std::string& subject, const std::string& reason);
// Prints "vlmtool: reason" and a pointer to --help; returns kExitUsage.
int FailUsage(const std::string& reason);

// Prints warnings as the window would show them, on stderr.
class ConsoleDialogs : public vlm::UserDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override;
    bool AskQuestion(const std::string& question) override;
    void ShowStatus(const std::string& message) override;
    bool answer = false; // what AskQuestion says
};

// The document files of the tool, working in the private runtime folder.
vlm::Result<vlm::DocumentFiles> MakeDocumentFiles(vlm::UserDialogs& dialogs);

// An INI store opened for a change: a compressed document through the core's
// working-copy editor, any other file as a plain INI store (a missing one starts empty),
// each holding the file's change lock until it is gone (a command that only reads uses
// ReadContentOf instead, and waits for nobody). Save() writes a changed store back
// (compressing a ".vlm"); a working copy that was not written back is discarded.
class IniTarget {
public:
    static vlm::Result<std::unique_ptr<IniTarget>> Open(const std::string& path,
                                                        vlm::UserDialogs& dialogs);
    vlm::IniFile& Ini() { return m_editor ? m_editor->Ini() : *m_plain; }
    vlm::Result<void> Save();

private:
    explicit IniTarget(vlm::DocumentFiles files) : m_files(std::move(files)) {}
    vlm::DocumentFiles m_files;                       // outlives the editor
    std::unique_ptr<vlm::WorkingCopyEditor> m_editor; // a compressed document
    std::unique_ptr<vlm::IniFile> m_plain;            // any other file
};

int RunPack(const Args& args);
int RunUnpack(const Args& args);
int RunIni(const Args& args);
int RunInfo(const Args& args);
int RunSections(const Args& args);
int RunRender(const Args& args);
int RunLibrary(const Args& args);
int RunImport(const Args& args);
int RunFullText(const Args& args);
int RunHighlights(const Args& args);

} // namespace vlmtool
