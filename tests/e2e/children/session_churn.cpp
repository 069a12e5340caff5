// A reader that never stops turning pages: it holds a document and a library in
// sessions, as the window does, and changes both as fast as it can (each change saved
// at once by the background writer) until it is killed. The crash test kills it at
// random moments and looks at what it left on disk.
//   session_churn DOCUMENT LIBRARY

#include <cstdio>
#include <string>

#include "core/document/FileSession.h"
#include "core/library/LibraryItem.h"
#include "core/platform/BackgroundWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string document = argv[1], library = argv[2];
    vlm::BackgroundWriter writer;
    auto book = vlm::FileSession::Open(document, vlm::FileSession::FormOf(document), writer);
    auto shelf = vlm::FileSession::Open(library, vlm::FileSession::Form::Plain, writer);
    if (!book || !shelf) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (long turn = 0;; ++turn) {
        const std::string chapter = "Chapter " + std::to_string(turn % 50 + 1);
        (*book)->Change(
            [&](vlm::IniFile& ini) { ini.WriteString("Options", "LastChapter", chapter); },
            std::chrono::milliseconds(0));
        (*shelf)->Change(
            [&](vlm::IniFile& ini) {
                // Single-line keys and values: these never fail.
                (void)vlm::SetLibraryItemValue(ini, document, "LastChapter", chapter, library);
                (void)vlm::SetLibraryItemValue(ini, document, "LastPos", std::to_string(turn),
                                               library);
            },
            std::chrono::milliseconds(0));
        if (turn % 8 == 0) writer.Flush();
    }
}
