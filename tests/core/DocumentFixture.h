#pragma once
// Real document files in a temporary home for the core tests.

#include <string>

#include "TempDir.h"
#include "core/document/Container.h"
#include "core/document/DocumentFiles.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/UserDialogs.h"

namespace vlmtest {

// Writes `text` (an INI text, any line ends) as a document: compressed for ".vlm",
// plain with CR LF lines otherwise.
inline void WriteDocument(const std::string& path, const std::string& text) {
    const std::string plain = vlm::WithCrLfLines(text);
    if (path.size() > 4 && path.substr(path.size() - 4) == ".vlm")
        WriteFile(path, *vlm::DeflateDocument(plain));
    else
        WriteFile(path, plain);
}

// The plain text of a document as it is on disk now.
inline std::string DocumentText(const std::string& path) {
    const std::string bytes = ReadFile(path);
    if (path.size() > 4 && path.substr(path.size() - 4) == ".vlm") {
        auto plain = vlm::InflateDocument(bytes);
        return plain ? *plain : std::string("<damaged>");
    }
    return bytes;
}

inline vlm::DocumentFiles MakeFiles(vlm::UserDialogs& dialogs) {
    return vlm::DocumentFiles(*vlm::PrivateRuntimeFolder(), dialogs);
}

} // namespace vlmtest
