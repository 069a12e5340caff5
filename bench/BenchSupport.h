/*
 * Supplies repeatable input and timing for the benchmarks. GenerateBook builds a document as a
 * string in memory and leaves storing it to the caller, while GenerateLibrary writes a folder tree
 * and hands back a path. Both draw from random engines with a set seed, so a run can be compared
 * with an earlier one. MedianMs then times a callable on such input, and Report prints a time
 * beside a floor that the caller measured.
 */
#pragma once
// Timing and book generation shared by the benchmarks. Figures are medians of several
// runs measured in one process, so ratios compare like with like.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/text/TextFunctions.h"

namespace vlmbench {

// Sorts the times and takes the element at half the count: the third of 5, and the upper of the
// two middle ones for 4. `runs` must be at least 1, since an empty vector has no element to read.
// State that `work` leaves behind is carried into the next run.
inline double MedianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A book as the reader stores it: header, properties, the "Sections" list and one
// numbered list per section. Words are drawn from a fixed vocabulary with some markup.
inline std::string GenerateBook(int sections, int wordsPerSection, unsigned seed = 42) {
    // Separate from the namespace's kWords, which GenerateLibrary uses. The find benchmark
    // searches for words and phrases from this list and expects "zebra" to be absent, so a change
    // here changes what its queries hit.
    static const char* kWords[] = {"the",    "lamp",   "keeper",  "walked", "along",   "harbour",
                                   "wall,",  "while",  "storm",   "rose",   "over",    "grey",
                                   "water.", "She",    "said:",   "\"Hold", "fast!\"", "and",
                                   "light",  "burned", "through", "night;", "boats",   "came"};
    // The engine's sequence is fixed by the C++ standard and reduced with plain %, so equal
    // arguments give equal text.
    std::mt19937 random(seed);
    std::string text =
        "[Header]\r\nTitle=Generated Book\r\nGUIID={00000000-0000-4000-8000-000000000000}\r\n\r\n"
        "[Properties]\r\nAuthor=Bench\r\n\r\n[Sections]\r\n";
    text += "Count=" + std::to_string(sections) + "\r\n";
    for (int s = 1; s <= sections; ++s)
        text += std::to_string(s) + "=Chapter " + std::to_string(s) + "\r\n";
    text += "\r\n";
    for (int s = 1; s <= sections; ++s) {
        // Lines are gathered before any is written because the section's Count comes ahead of
        // them. The heading is counted too: a section of no words has Count=1.
        std::vector<std::string> lines;
        lines.push_back("[H1]Chapter " + std::to_string(s) + "[/H1]");
        std::string line;
        for (int w = 0; w < wordsPerSection; ++w) {
            if (!line.empty()) line += ' ';
            line += kWords[random() % (sizeof kWords / sizeof *kWords)];
            // Past 300 characters a line ends with a chance of one in four after each word, so
            // lengths vary. The second draw happens only once the line is long enough; reordering
            // the two tests would change the whole book.
            if (line.size() > 300 && random() % 4 == 0) {
                if (random() % 10 == 0) line = "[I]" + line + "[/I]";
                lines.push_back(line);
                line.clear();
            }
        }
        // The words left when the quota runs out become a last, usually shorter, line.
        if (!line.empty()) lines.push_back(line);
        // The name after "Section_" has to match the entry in the "Sections" list above, here
        // "Chapter 1" and so on.
        text += "[Section_Chapter " + std::to_string(s) +
                "]\r\nCount=" + std::to_string(lines.size()) + "\r\n";
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
        text += "\r\n";
    }
    return text;
}

// `floorMs` is the divisor and must not be zero: 30 ms against a floor of 20 prints 1.50x.
inline void Report(const char* what, double ms, double floorMs) {
    std::printf("%-44s %9.2f ms   %5.2fx floor\n", what, ms, ms / floorMs);
}

// One engine serves all draws, so adding or removing a draw shifts every value after it. `words`
// must not be empty and `below` must not be 0, as both are used as divisors.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}
    const char* Pick(const std::vector<const char*>& words) {
        return words[m_random() % words.size()];
    }
    // Gives 0 to below - 1, hence callers add an offset: Number(5) + 1 is a rating from 1 to 5.
    unsigned Number(unsigned below) { return m_random() % below; }

private:
    std::mt19937 m_random;
};

inline const std::vector<const char*> kWords = {
    "river",   "stone",  "night",  "garden", "winter", "silver", "dragon", "harbour",
    "forest",  "letter", "mirror", "shadow", "crown",  "island", "storm",  "lantern",
    "orchard", "tower",  "voyage", "ember",  "meadow", "falcon", "secret", "glass"};
inline const std::vector<const char*> kNames = {"Ann",   "Bob",   "Clara", "Dmitri", "Eve",
                                                "Farid", "Grace", "Hiro",  "Ines",   "Jon"};
inline const std::vector<const char*> kSurnames = {
    "Smith", "Okafor", "Lindqvist", "Moreau", "Tanaka", "Rossi", "Novak", "Silva", "Brown", "Kaur"};
inline const std::vector<const char*> kCategories = {
    "Fantasy", "Science Fiction", "Mystery", "History", "Poetry", "Romance", "Essays"};
inline const std::vector<const char*> kGenres = {"Adventure", "Drama", "Comedy", "Thriller", ""};

// A library of `items` documents as a large collection looks: a small document file for
// each in 100 folders and a library file with a full record per item. Writes them under
// `folder`; returns the library file's path.
inline std::string GenerateLibrary(const std::string& folder, int items) {
    Generator g(20240301);
    std::string text;
    // Room for about 800 bytes an item spares repeated regrowth. The cast comes before the
    // multiplication, which would overflow an int from about 2.7 million items.
    text.reserve(static_cast<std::size_t>(items) * 800);
    text += "[Header]\r\nCreated=01/03/24 12:00:00\r\nCreatedBy=bench\r\nCreatedOn=host\r\n\r\n";
    text += "[Contents]\r\nCount=" + std::to_string(items) + "\r\n";
    // Kept because the same key is used three times: in the Contents list, as the file's path and
    // in the item's section name.
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) {
        // Item 0 becomes shelf0/book0.vlm and item 101 becomes shelf1/book101.stxt; every third
        // item is a .vlm.
        keys.push_back("shelf" + std::to_string(i % 100) + "/book" + std::to_string(i) +
                       (i % 3 ? ".stxt" : ".vlm"));
        text += std::to_string(i + 1) + "=" + keys.back() + "\r\n";
    }
    text += "\r\n";
    // The folders must exist before the loop below, as opening an ofstream does not create them.
    for (int shelf = 0; shelf < 100; ++shelf)
        std::filesystem::create_directories(folder + "/shelf" + std::to_string(shelf));
    const std::string body = "[Properties]\r\nTitle=x\r\n";
    for (int i = 0; i < items; ++i) {
        // The temporary stream closes at the end of the statement, so open files do not pile up
        // over a large library.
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
        // Size is drawn from 1,000 to 900,999 and is unrelated to the 23 bytes written to the
        // document's file.
        text += "Modified=02/28/24 10:15:00\r\nSize=" + std::to_string(1000 + g.Number(900000)) +
                "\r\nLastRead=03/01/24 21:40:12\r\nDateAdded=01/03/24 12:00:00\r\n"
                "AddedBy=bench\r\nChapterCount=" +
                std::to_string(1 + g.Number(60)) +
                "\r\nWordCount=" + vlm::FormatThousands(1000 + g.Number(400000)) + "\r\n";
        char guid[48];
        // The item's index fills the last group, so ids stay distinct even if the random first
        // group repeats: item 255 ends in 0000000000FF. The result takes 39 bytes with its
        // terminator.
        std::snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012X}", g.Number(0xFFFFFFFFu), i);
        text += std::string("GUIID=") + guid + "\r\n";
        text += std::string("Subject=") + g.Pick(kWords) + "\r\n";
        text += "DateModified=03/01/24 21:40:12\r\nModifiedBy=bench\r\nOpenCount=" +
                std::to_string(g.Number(40)) + "\r\nLastChapter=Chapter " +
                std::to_string(1 + g.Number(40)) +
                "\r\nLastPos=" + std::to_string(g.Number(90000)) + "\r\nLastFontSize=12\r\n\r\n";
    }
    text += "[Columns]\r\n03=120\r\n\r\n[Options]\r\nSortColumn=1\r\n\r\n";
    const std::string library = folder + "/Library.vlmLIB";
    // Closed, and so flushed, before the path is returned, so the caller can read the file at
    // once.
    std::ofstream(library, std::ios::binary) << text;
    return library;
}

} // namespace vlmbench
