#pragma once
// Shared pieces of the library tests: the scripted user, and documents and library files
// written as real files into a temporary folder.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "RecordingDialogs.h"
#include "TempDir.h"
#include "core/document/Container.h"
#include "core/document/DocumentFiles.h"
#include "core/library/LibraryState.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/UserDialogs.h"

namespace vlmtest {

// A document's INI text: properties (name=value lines), sections with their lines.
struct DocumentShape {
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::string guid;
};

inline std::string DocumentText(const DocumentShape& shape) {
    std::string text = "[Header]\r\nGUIID=" + shape.guid + "\r\n\r\n[Properties]\r\n";
    for (const auto& [name, value] : shape.properties)
        text += name + "=" + value + "\r\n";
    text += "\r\n[Sections]\r\nCount=" + std::to_string(shape.sections.size()) + "\r\n";
    for (std::size_t i = 0; i < shape.sections.size(); ++i)
        text += std::to_string(i + 1) + "=" + shape.sections[i].first + "\r\n";
    for (const auto& [name, lines] : shape.sections) {
        text += "\r\n[Section_" + name + "]\r\nCount=" + std::to_string(lines.size()) + "\r\n";
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
    }
    return text;
}

// Writes a ".stxt" as plain text or a ".vlm" compressed, by the path's extension.
inline void WriteDocument(const std::string& path, const DocumentShape& shape) {
    const std::string text = DocumentText(shape);
    if (path.ends_with(".vlm"))
        WriteFile(path, *vlm::DeflateDocument(text));
    else
        WriteFile(path, text);
}

inline std::string ReadDocumentText(const std::string& path) {
    const std::string bytes = ReadFile(path);
    if (!path.ends_with(".vlm")) return bytes;
    auto plain = vlm::InflateDocument(bytes);
    return plain ? *plain : std::string();
}

// A temporary home with a library state on "<dir>/Library.vlmLIB" in POSIX mode, the
// scripted user and the document files working in the private runtime folder.
class LibraryFixture {
public:
    LibraryFixture() : documents(*PrivateFolder(dir), dialogs) {
        state.libraryFile = dir.File("Library.vlmLIB");
        state.pathMode = vlm::PathMode::Posix;
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    vlm::DocumentFiles documents;
    vlm::LibraryState state;

private:
    static vlm::Result<std::string> PrivateFolder(const TempDir& home) {
        home.BecomeHome();
        return vlm::PrivateRuntimeFolder();
    }
};

} // namespace vlmtest
