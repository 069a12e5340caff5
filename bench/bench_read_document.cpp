// Reading a compressed book the way every reader operation does: inflate it into a
// working copy, parse that, read every section's numbered list, discard the copy.
// The floor is inflating the same file and splitting it into lines in one pass.

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/document/Container.h"
#include "core/document/DocumentFiles.h"
#include "core/ini/IniFactory.h"
#include "core/platform/FileIo.h"
#include "core/platform/PrivateFolder.h"
#include "core/text/TextFunctions.h"

using namespace vlm;

// Times three ways of going through one file, each as a median of 15 runs, and returns 1 if the
// setup fails.
int main() {
    const std::string plain = vlmbench::GenerateBook(1000, 650);
    auto folder = PrivateRuntimeFolder();
    if (!folder) {
        std::fprintf(stderr, "no private folder: %s\n", folder.error().message.c_str());
        return 1;
    }
    const std::string doc = *folder + "bench-book.vlm";
    // Written once before the timing starts, so generating and deflating the book stay out of all
    // three figures.
    if (!WriteFileAtomically(doc, DeflateDocument(plain).value(), Durability::Scratch)) return 1;
    std::printf("book: %zu bytes plain, %lld bytes compressed, 1000 sections\n", plain.size(),
                static_cast<long long>(ReadWholeFile(doc)->size()));

    SilentDialogs dialogs;
    DocumentFiles files(*folder, dialogs);
    // Each timed body adds a size to this sum and the exit code depends on it, so the compiler
    // cannot drop the work as unused.
    std::size_t sink = 0;
    const int runs = 15;

    const double floor = vlmbench::MedianMs(runs, [&] {
        const std::string bytes = ReadWholeFile(doc).value();
        const std::string text = InflateDocument(bytes).value();
        sink += SplitLines(text).size();
    });
    // The floor without its line split: the gap between the two figures is roughly what SplitLines
    // costs.
    const double inflate = vlmbench::MedianMs(
        runs, [&] { sink += InflateDocument(ReadWholeFile(doc).value()).value().size(); });
    const double read = vlmbench::MedianMs(runs, [&] {
        const std::string copy = files.DecompressDocument(doc).value();
        auto ini = OpenIniFile(copy).value();
        std::vector<std::string> sections, lines;
        ini->ReadList("Sections", sections, "");
        for (const auto& name : sections) {
            // Emptied for each section, so that the sum below gains this section's lines alone.
            lines.clear();
            ini->ReadList("Section_" + name, lines, "");
            sink += lines.size();
        }
        // Inside the timed body, so removing the copy counts towards the figure and copies do not
        // pile up over the runs.
        files.DiscardWorkingCopy(copy);
    });
    vlmbench::Report("floor: read + inflate + split lines", floor, floor);
    vlmbench::Report("read + inflate only", inflate, floor);
    vlmbench::Report("decompress, parse, read every section list", read, floor);
    (void)RemoveFile(doc);
    return sink == 0 ? 1 : 0;
}
