// Library benchmark: a generated library of many items (50,000 by default) with a small
// document file for each, timed against the floor of reading the library file and
// splitting it into lines once.
//
//   bench_library [ITEMS] [--keep]
//
// Figures are the best of several runs, in milliseconds; --keep leaves the generated
// folder behind for a closer look.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/platform/FileIo.h"
#include "core/platform/UserDialogs.h"
#include "core/text/TextFunctions.h"

namespace {

using Clock = std::chrono::steady_clock;

double BestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    const char* Pick(const std::vector<const char*>& words) {
        return words[m_random() % words.size()];
    }
    unsigned Number(unsigned below) { return m_random() % below; }

private:
    std::mt19937 m_random;
};

const std::vector<const char*> kWords = {
    "river", "stone", "night", "garden", "winter", "silver", "dragon", "harbour", "forest",
    "letter", "mirror", "shadow", "crown", "island", "storm", "lantern", "orchard", "tower",
    "voyage", "ember", "meadow", "falcon", "secret", "glass"};
const std::vector<const char*> kNames = {"Ann", "Bob", "Clara", "Dmitri", "Eve", "Farid",
                                         "Grace", "Hiro", "Ines", "Jon"};
const std::vector<const char*> kSurnames = {"Smith", "Okafor", "Lindqvist", "Moreau", "Tanaka",
                                            "Rossi", "Novak", "Silva", "Brown", "Kaur"};
const std::vector<const char*> kCategories = {"Fantasy", "Science Fiction", "Mystery",
                                              "History", "Poetry", "Romance", "Essays"};
const std::vector<const char*> kGenres = {"Adventure", "Drama", "Comedy", "Thriller", ""};

// Writes the documents and the library file; returns the library file's path.
std::string GenerateLibrary(const std::string& folder, int items) {
    Generator g(20240301);
    std::string text;
    text.reserve(static_cast<std::size_t>(items) * 800);
    text += "[Header]\r\nCreated=01/03/24 12:00:00\r\nCreatedBy=bench\r\nCreatedOn=host\r\n\r\n";
    text += "[Contents]\r\nCount=" + std::to_string(items) + "\r\n";
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) {
        keys.push_back("shelf" + std::to_string(i % 100) + "/book" + std::to_string(i) +
                       (i % 3 ? ".stxt" : ".vlm"));
        text += std::to_string(i + 1) + "=" + keys.back() + "\r\n";
    }
    text += "\r\n";
    for (int shelf = 0; shelf < 100; ++shelf)
        std::filesystem::create_directories(folder + "/shelf" + std::to_string(shelf));
    const std::string body = "[Properties]\r\nTitle=x\r\n";
    for (int i = 0; i < items; ++i) {
        std::ofstream(folder + "/" + keys[static_cast<std::size_t>(i)], std::ios::binary) << body;
        const std::string title = std::string("The ") + g.Pick(kWords) + " of the " +
                                  g.Pick(kWords) + " " + std::to_string(i);
        text += "[Item_" + keys[static_cast<std::size_t>(i)] + "]\r\n";
        text += "Title=" + title + "\r\n";
        text += std::string("Author=") + g.Pick(kNames) + " " + g.Pick(kSurnames) + "\r\n";
        text += std::string("Category=") + g.Pick(kCategories) + "\r\n";
        text += std::string("Summary=A tale of the ") + g.Pick(kWords) + ", the " + g.Pick(kWords) +
                " and the " + g.Pick(kWords) + ", told over many quiet evenings by the fire.\r\n";
        text += std::string("Genre=") + g.Pick(kGenres) + "\r\n";
        text += "Rating=" + std::to_string(g.Number(5) + 1) + "\r\n";
        text += std::string("Tags=") + g.Pick(kWords) + ", " + g.Pick(kWords) + ", " +
                g.Pick(kWords) + "\r\n";
        text += "Modified=02/28/24 10:15:00\r\nSize=" + std::to_string(1000 + g.Number(900000)) +
                "\r\nLastRead=03/01/24 21:40:12\r\nDateAdded=01/03/24 12:00:00\r\n"
                "AddedBy=bench\r\nChapterCount=" + std::to_string(1 + g.Number(60)) +
                "\r\nWordCount=" + vlm::FormatThousands(1000 + g.Number(400000)) + "\r\n";
        char guid[48];
        std::snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012X}", g.Number(0xFFFFFFFFu), i);
        text += std::string("GUIID=") + guid + "\r\n";
        text += std::string("Subject=") + g.Pick(kWords) + "\r\n";
        text += "DateModified=03/01/24 21:40:12\r\nModifiedBy=bench\r\nOpenCount=" +
                std::to_string(g.Number(40)) + "\r\nLastChapter=Chapter " +
                std::to_string(1 + g.Number(40)) + "\r\nLastPos=" + std::to_string(g.Number(90000)) +
                "\r\nLastFontSize=12\r\n\r\n";
    }
    text += "[Columns]\r\n03=120\r\n\r\n[Options]\r\nSortColumn=1\r\n\r\n";
    const std::string library = folder + "/Library.vlmLIB";
    std::ofstream(library, std::ios::binary) << text;
    return library;
}

} // namespace

int main(int argc, char** argv) {
    int items = 50000;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep")
            keep = true;
        else
            items = std::max(1, std::atoi(argv[i]));
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vlmbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::printf("generating %d items in %s ...\n", items, folder.c_str());
    const std::string library = GenerateLibrary(folder, items);
    std::printf("library file: %.1f MB\n\n",
                static_cast<double>(std::filesystem::file_size(library)) / 1e6);

    vlm::SilentDialogs dialogs;
    std::size_t lines = 0;
    const double floor = BestOf(5, [&] {
        auto content = vlm::ReadWholeFile(library);
        lines = vlm::SplitLines(*content).size();
    });

    // The INI store on its own: parsing the file into a store and releasing it.
    const double store = BestOf(5, [&] {
        if (!vlm::OpenIniFile(library)) std::abort();
    });

    // The window loads into an empty list at start, so each run starts from a fresh state;
    // releasing the rows afterwards is not part of the load.
    vlm::LibraryState state;
    double load = 1e300;
    for (int run = 0; run < 5; ++run) {
        vlm::LibraryState fresh;
        const auto start = Clock::now();
        if (!vlm::LoadLibrary(fresh, library, dialogs)) std::abort();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        load = std::min(load, took.count());
        std::swap(state, fresh);
    }

    std::size_t found = 0;
    const double search = BestOf(5, [&] {
        vlm::SearchLibrary(state, "dragon", vlm::stAnyField, true, true, false, dialogs);
        found = state.results.size();
    });
    std::size_t foundAll = 0;
    const double searchAll = BestOf(5, [&] {
        vlm::SearchLibrary(state, "e", vlm::stAnyField, true, true, false, dialogs);
        foundAll = state.results.size();
    });
    const std::string document = folder + "/" + "shelf7/book7.stxt";
    int counter = 0;
    const double set = BestOf(3, [&] {
        if (!vlm::SetLibraryItemValue(document, "LastPos", std::to_string(++counter), library))
            std::abort();
    });

    std::printf("%-52s %9.1f ms  (%zu lines)\n", "floor: read and split the library file", floor,
                lines);
    std::printf("%-52s %9.1f ms  %5.2fx floor  (%zu rows)\n",
                "LoadLibrary, with every document's time and size", load, load / floor,
                state.rows.size());
    std::printf("%-52s %9.1f ms  %5.2fx floor\n", "  of which: the INI store (OpenIniFile, release)", store,
                store / floor);
    std::printf("%-52s %9.1f ms  %5.2fx floor  (%zu found)\n",
                "SearchLibrary any field \"dragon\", case ignored", search, search / floor, found);
    std::printf("%-52s %9.1f ms  %5.2fx floor  (%zu found)\n",
                "SearchLibrary any field \"e\" (nearly every row)", searchAll, searchAll / floor,
                foundAll);
    std::printf("%-52s %9.1f ms  %5.2fx floor\n", "SetLibraryItemValue (parse, change, rewrite)", set,
                set / floor);

    if (keep) {
        std::printf("\nkept %s\n", folder.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return 0;
}
