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

#include "BenchSupport.h"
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
    const std::string library = vlmbench::GenerateLibrary(folder, items);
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
    // One change made in one go, as another program makes it: parse, change, rewrite.
    const double set = BestOf(3, [&] {
        auto store = vlm::OpenIniFile(library);
        if (!store ||
            !vlm::SetLibraryItemValue(**store, document, "LastPos", std::to_string(++counter),
                                      library) ||
            !(*store)->UpdateFile())
            std::abort();
    });

    std::printf("%-52s %9.1f ms  (%zu lines)\n", "floor: read and split the library file", floor,
                lines);
    std::printf("%-52s %9.1f ms  %5.2fx floor  (%zu rows)\n",
                "LoadLibrary, with every document's time and size", load, load / floor,
                state.rows.size());
    std::printf("%-52s %9.1f ms  %5.2fx floor\n",
                "  of which: the INI store (OpenIniFile, release)", store, store / floor);
    std::printf("%-52s %9.1f ms  %5.2fx floor  (%zu found)\n",
                "SearchLibrary any field \"dragon\", case ignored", search, search / floor, found);
    std::printf("%-52s %9.1f ms  %5.2fx floor  (%zu found)\n",
                "SearchLibrary any field \"e\" (nearly every row)", searchAll, searchAll / floor,
                foundAll);
    std::printf("%-52s %9.1f ms  %5.2fx floor\n", "SetLibraryItemValue (parse, change, rewrite)",
                set, set / floor);

    if (keep) {
        std::printf("\nkept %s\n", folder.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return 0;
}
