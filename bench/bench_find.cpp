// Find in the book on a book of the size readers have (4.6 MB, 1,189 chapters): the
// index built after the book opens, and searches typed into the find bar. Both run in
// slices of at most 8 ms between the window's events; the figures show what a slice
// really takes, how soon the first hits come, and the whole search against a floor of
// one plain substring scan over the same text.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/document/BookIndex.h"
#include "core/document/BookSearch.h"
#include "core/ini/IniFile.h"

using namespace vlm;
using Clock = BookIndex::Clock;

namespace {
constexpr auto kSlice = std::chrono::milliseconds(8); // as FindController runs them

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct SlicedRun {
    double totalMs = 0, longestSliceMs = 0, firstHitsMs = -1;
    int slices = 0;
    std::size_t hits = 0;
};

BookIndex BuildIndex(const IniFile& store, const std::vector<std::string>& names, SlicedRun& run) {
    BookIndex index(names);
    index.WantText(); // the text is built for finding, as the window's first search asks
    bool done = false;
    while (!done) {
        const auto start = Clock::now();
        done = index.BuildFor(store, start + kSlice);
        const double ms = Ms(Clock::now() - start);
        run.totalMs += ms;
        run.longestSliceMs = std::max(run.longestSliceMs, ms);
        ++run.slices;
    }
    return index;
}

SlicedRun Search(const BookIndex& index, const std::string& query, SearchOptions options) {
    SlicedRun run;
    BookSearch search(index, query, options);
    bool done = false;
    while (!done) {
        const auto start = Clock::now();
        done = search.Continue(start + kSlice);
        const double ms = Ms(Clock::now() - start);
        run.totalMs += ms;
        run.longestSliceMs = std::max(run.longestSliceMs, ms);
        ++run.slices;
        if (run.firstHitsMs < 0 && !search.Hits().empty()) run.firstHitsMs = run.totalMs;
    }
    run.hits = search.Hits().size();
    return run;
}
} // namespace

int main() {
    const std::string text = vlmbench::GenerateBook(1189, 630);
    IniFile store;
    store.LoadText(text);
    std::vector<std::string> names;
    store.ReadList("Sections", names, "");
    std::printf("book: %.2f MB, %zu chapters\n", double(text.size()) / 1e6, names.size());

    // The floor: one std::string::find pass over the whole book text for a rare word.
    std::string whole;
    {
        SlicedRun ignored;
        const BookIndex index = BuildIndex(store, names, ignored);
        for (const auto& section : index.Sections())
            whole += section.text;
    }
    std::size_t sink = 0;
    const double floor = vlmbench::MedianMs(9, [&] {
        for (std::size_t at = whole.find("zebra"); at != std::string::npos;
             at = whole.find("zebra", at + 1))
            ++sink;
        sink += whole.size() & 1;
    });

    SlicedRun indexRun;
    const BookIndex index = BuildIndex(store, names, indexRun);
    std::printf("%-44s %9.2f ms in %d slices, longest %.2f ms\n", "index the book (after it opens)",
                indexRun.totalMs, indexRun.slices, indexRun.longestSliceMs);

    struct Query {
        const char* label;
        const char* text;
        SearchOptions options;
    } queries[] = {
        {"common word \"harbour\"", "harbour", {}},
        {"common word, whole words", "harbour", {false, true}},
        {"phrase \"storm rose\"", "storm rose", {}},
        {"word in no chapter \"zebra\"", "zebra", {}},
        {"match case \"She\"", "She", {true, false}},
    };
    std::printf("%-44s %9.2f ms   (one plain scan of the text)\n", "floor: find a rare word",
                floor);
    for (const auto& q : queries) {
        std::vector<double> totals;
        SlicedRun last;
        for (int i = 0; i < 7; ++i) {
            last = Search(index, q.text, q.options);
            totals.push_back(last.totalMs);
        }
        std::sort(totals.begin(), totals.end());
        const double median = totals[totals.size() / 2];
        std::printf(
            "%-44s %9.2f ms  %5.2fx floor, %d slices, longest %.2f ms, first hits %s, %zu hits\n",
            q.label, median, median / floor, last.slices, last.longestSliceMs,
            last.firstHitsMs < 0 ? "-"
                                 : (std::to_string(last.firstHitsMs).substr(0, 5) + " ms").c_str(),
            last.hits);
    }

    // Typed at once after the book opened: each slice gives half its time to the index
    // and the rest to the search, as the find bar's controller does.
    {
        SlicedRun run;
        BookIndex cold(names);
        cold.WantText();
        BookSearch search(cold, "harbour", {});
        bool done = false;
        while (!done) {
            const auto start = Clock::now();
            if (!cold.Built()) cold.BuildFor(store, start + kSlice / 2);
            done = search.Continue(start + kSlice);
            const double ms = Ms(Clock::now() - start);
            run.totalMs += ms;
            run.longestSliceMs = std::max(run.longestSliceMs, ms);
            ++run.slices;
            if (run.firstHitsMs < 0 && !search.Hits().empty()) run.firstHitsMs = run.totalMs;
        }
        std::printf("%-44s %9.2f ms in %d slices, longest %.2f ms, first hits %.2f ms, %zu hits\n",
                    "\"harbour\" typed before the index is built", run.totalMs, run.slices,
                    run.longestSliceMs, run.firstHitsMs, search.Hits().size());
    }
    return sink == std::size_t(-1) ? 1 : 0; // keeps the floor scan from being optimised away
}
