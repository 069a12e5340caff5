// Opening a large book, against the floor of inflating it and counting its words in one
// pass; and building the page of one long section.
//
//   bench_open_document [WORDS] [SECTIONS] [RUNS]     defaults 800000 1200 15
//
// The book is generated here (a fixed pseudo-random prose with the reader's markup),
// written as a ".vlm" into a fresh temporary folder that also serves as the private
// working-copy folder, and removed at the end.

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/document/Container.h"
#include "core/document/DocumentFiles.h"
#include "core/document/DocumentLoader.h"
#include "core/document/PageBuilder.h"
#include "core/document/StripMarkup.h"
#include "core/document/WordCounter.h"
#include "core/ini/IniFactory.h"
#include "core/platform/FileIo.h"
#include "core/platform/PrivateFolder.h"
#include "core/text/TextFunctions.h"

using namespace vlm;
using Clock = std::chrono::steady_clock;

namespace {

// Words are drawn with equal chance through std::size, so the list can grow or shrink without
// other changes, but any edit alters the generated book and makes its timings incomparable with
// earlier ones. No word holds a delimiter of FloorCount, so each is one token there.
constexpr const char* kWords[] = {
    "the",    "sea",     "was",    "grey",  "and",     "cold",    "under",    "a",       "low",
    "sky",    "she",     "walked", "along", "harbour", "wall",    "counting", "ships",   "that",
    "had",    "not",     "come",   "home",  "yet",     "wind",    "carried",  "salt",    "voices",
    "from",   "far",     "off",    "boats", "old",     "captain", "said",     "nothing", "tide",
    "turned", "lantern", "rope",   "deck",  "morning", "evening", "storm",    "quiet",   "gull",
};

// The generator's state carries over from one paragraph to the next, so the text depends on the
// seed and on the order of the calls. std::mt19937 yields the same numbers everywhere and the
// choices use plain remainders, not a standard distribution whose results may differ between
// libraries.
class Prose {
public:
    explicit Prose(unsigned seed) : m_random(seed) {}
    // A paragraph of `words` words, with now and then some inline markup and punctuation.
    std::string Paragraph(int words) {
        std::string text;
        for (int i = 0; i < words; ++i) {
            // The first word takes no separator and draws no number for one; later words get a
            // comma about one time in nine.
            if (i) text += (m_random() % 9 == 0) ? ", " : " ";
            const char* word = kWords[m_random() % std::size(kWords)];
            // Three words in forty, 7.5 %, are wrapped in a tag pair. The pair encloses one whole
            // word, so markup never splits a word.
            switch (m_random() % 40) {
            case 0:
                text += std::string("[B]") + word + "[/B]";
                break;
            case 1:
                text += std::string("[I]") + word + "[/I]";
                break;
            case 2:
                text += std::string("[SPEECH]\"") + word + "\"[/SPEECH]";
                break;
            default:
                text += word;
            }
        }
        return text + ".";
    }

private:
    std::mt19937 m_random;
};

// A section of about `words` words: a heading and paragraphs of about 60 words.
std::vector<std::string> SectionLines(Prose& prose, int number, int words) {
    std::vector<std::string> lines;
    lines.push_back("[H1]Chapter " + std::to_string(number) + "[/H1]");
    // The heading "Chapter N" already supplies two words. With the defaults a section asks for
    // 800000 / 1200 = 666 words, which leaves 664: eleven paragraphs of 60 and one of 4, each
    // followed by an empty line, so 25 lines with the heading.
    words -= 2;
    while (words > 0) {
        const int n = std::min(words, 60);
        lines.push_back(prose.Paragraph(n));
        lines.push_back("");
        words -= n;
    }
    if (number % 10 == 0) lines.push_back("[BREAK]");
    return lines;
}

std::string BookText(int totalWords, int sections) {
    Prose prose(20261215);
    std::string text = "[Properties]\r\nTitle=The Long Benchmark\r\nAuthor=Bench\r\n\r\n";
    text += "[Header]\r\nGUIID={00000000-0000-4000-8000-000000000000}\r\n\r\n";
    text += "[Sections]\r\nCount=" + std::to_string(sections) + "\r\n";
    for (int s = 1; s <= sections; ++s)
        text += std::to_string(s) + "=Chapter " + std::to_string(s) + "\r\n";
    text += "\r\n";
    for (int s = 1; s <= sections; ++s) {
        // The integer division drops the remainder: 666 words in each of 1,200 sections make
        // 799,200, not 800,000.
        const std::vector<std::string> lines = SectionLines(prose, s, totalWords / sections);
        // The name after "Section_" must equal the entry under [Sections], because main builds the
        // key for ReadList from that prefix and the listed name.
        text += "[Section_Chapter " + std::to_string(s) +
                "]\r\nCount=" + std::to_string(lines.size()) + "\r\n";
        // Keys count from 1 without gaps up to Count. Empty lines get a key too, as in "3=".
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += std::to_string(i + 1) + "=" + lines[i] + "\r\n";
        text += "\r\n";
    }
    return text;
}

// The floor: read the file, inflate it in chunks and count the words of everything that
// comes out, in one pass.
long FloorCount(const std::string& path) {
    const std::string compressed = *ReadWholeFile(path);
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    // Being static, the table starts out all false, so every byte not listed below belongs to a
    // word, including '/', '=' and the bytes above 127.
    static bool delimiter[256];
    for (unsigned char c : std::string("\t\n\r !\"'(),.:;?[]{}"))
        delimiter[c] = true;
    std::vector<unsigned char> chunk(1 << 16);
    long words = 0;
    // This lives outside the chunk loop so that a word cut by the end of a 64 KB chunk is counted
    // once, not twice.
    bool inWord = false;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // zlib reports Z_BUF_ERROR when it can make no progress, so input that ends too early
        // leaves the loop here instead of repeating it forever. The words of the chunks before it
        // stay counted.
        if (status != Z_OK && status != Z_STREAM_END) break;
        const std::size_t produced = chunk.size() - stream.avail_out;
        for (std::size_t i = 0; i < produced; ++i) {
            const bool d = delimiter[chunk[i]];
            // A word is counted at its first byte, without a branch. "[B]sea[/B]" gives three
            // tokens: "B", "sea" and "/B".
            words += (!d && !inWord);
            inWord = !d;
        }
    }
    inflateEnd(&stream);
    return words;
}

// Best of `runs` runs of `work`, in milliseconds.
double BestMs(int runs, const std::function<void()>& work) {
    // The start value is larger than any real time, so the first run replaces it. The minimum is
    // kept because other work on the machine can only lengthen a run.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const int totalWords = argc > 1 ? std::atoi(argv[1]) : 800000;
    const int sections = argc > 2 ? std::atoi(argv[2]) : 1200;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;

    std::string folder = (std::filesystem::temp_directory_path() / "vlmbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    // mkdtemp fills in the X's in place and needs them at the very end of the name, so the slash
    // can only follow now.
    folder += "/";
    const std::string path = folder + "book.vlm";
    const std::string plain = BookText(totalWords, sections);
    if (!WriteFileAtomically(path, *DeflateDocument(plain), Durability::Scratch)) return 1;
    std::printf("book: %d sections, %.1f MB plain, %.1f MB compressed\n", sections,
                double(plain.size()) / 1e6, double(std::filesystem::file_size(path)) / 1e6);

    SilentDialogs dialogs;
    const DocumentFiles files(folder, dialogs);
    // This outlives the timing loop: the word total and the section names it receives there are
    // used by the figures further down.
    DocumentState state;
    // The two are timed in turns so that a busy machine disturbs both alike.
    long floorWords = 0;
    double floorMs = 1e300, openMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        floorMs = std::min(floorMs, BestMs(1, [&] { floorWords = FloorCount(path); }));
        openMs =
            std::min(openMs, BestMs(1, [&] {
                         (void)ReadDocumentIntoState(state, path, std::nullopt, files, dialogs);
                     }));
    }
    // The two numbers are not meant to agree: the floor also counts tag names, section headers and
    // keys, such as "1=Chapter" as one token.
    std::printf("words counted: %d (floor pass saw %ld tokens in the whole file)\n",
                state.Properties.TotalCount, floorWords);
    std::printf("floor (read + inflate + count, one pass): %8.2f ms\n", floorMs);
    std::printf("open (ReadDocumentIntoState, uncached):   %8.2f ms   ratio %.2fx\n", openMs,
                openMs / floorMs);

    // Where the time of an open goes.
    const std::string compressed = *ReadWholeFile(path);
    // The compressed bytes are already in memory, so reading the file is not part of this figure.
    const double inflateMs = BestMs(runs, [&] { (void)InflateDocument(compressed); });
    std::string copy;
    const double decompressMs = BestMs(runs, [&] { copy = *files.DecompressDocument(path); });
    std::unique_ptr<IniFile> ini;
    // From the second run on, the assignment also releases the store of the run before, within the
    // timed work.
    const double parseMs = BestMs(runs, [&] { ini = std::move(*OpenIniFile(copy)); });
    std::vector<std::vector<std::string>> lists(state.SectionList.size());
    // Every run reads the same store, so anything the store does only at a first read would not
    // show in the best time; the fresh stores further down cover that.
    const double listsMs = BestMs(runs, [&] {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            lists[i].clear();
            ini->ReadList("Section_" + state.SectionList[i], lists[i], "");
        }
    });
    long counted = 0;
    const double countMs = BestMs(runs, [&] {
        counted = 0;
        for (const auto& lines : lists)
            counted += CountSectionWords(lines);
    });
    // Constructed outside the timed work and shared by all sections and runs, so its set-up is not
    // in the figure.
    WordCounter counter;
    const double fastCountMs = BestMs(runs, [&] {
        counted = 0;
        for (const auto& lines : lists)
            counted += counter.CountSection(lines);
    });
    std::string joined;
    // Joins each section with CRLF and strips it, without counting, to set beside the
    // CountSectionWords time. The buffer keeps its capacity through clear(), so later sections
    // rarely allocate.
    const double stripMs = BestMs(runs, [&] {
        for (const auto& lines : lists) {
            joined.clear();
            for (const auto& line : lines)
                joined.append(line).append("\r\n");
            StripMarkup(joined);
        }
    });
    // The copy's path was needed up to OpenIniFile; the steps below parse text held in memory.
    files.DiscardWorkingCopy(copy);
    // The same steps on a fresh store each time, as an open meets them.
    const std::string plainText = *InflateDocument(compressed);
    // Each of the three minimums is taken by itself, so the printed figures may come from
    // different runs.
    double loadMs = 1e300, firstListsMs = 1e300, freeMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        auto fresh = std::make_unique<IniFile>();
        fresh->LoadText(plainText);
        auto t1 = Clock::now();
        for (std::size_t s = 0; s < lists.size(); ++s) {
            lists[s].clear();
            fresh->ReadList("Section_" + state.SectionList[s], lists[s], "");
        }
        auto t2 = Clock::now();
        // Released explicitly so that freeing falls between t2 and t3 and not at the end of the
        // loop body, where nothing would time it.
        fresh.reset();
        auto t3 = Clock::now();
        loadMs = std::min(loadMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        firstListsMs =
            std::min(firstListsMs, std::chrono::duration<double, std::milli>(t2 - t1).count());
        freeMs = std::min(freeMs, std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    std::printf("  InflateDocument alone (in memory):            %8.2f ms\n", inflateMs);
    std::printf("  inflate to working copy (DecompressDocument): %8.2f ms\n", decompressMs);
    std::printf("  read + parse working copy (OpenIniFile):      %8.2f ms\n", parseMs);
    std::printf(
        "  ReadList of every section:                    %8.2f ms (%.2f ms on a fresh store)\n",
        listsMs, firstListsMs);
    std::printf(
        "  parse in memory (LoadText):                   %8.2f ms; freeing the store %.2f ms\n",
        loadMs, freeMs);
    std::printf(
        "  CountSectionWords of every section:           %8.2f ms (join+strip alone %.2f ms)\n",
        countMs, stripMs);
    std::printf("  WordCounter of every section:                 %8.2f ms\n", fastCountMs);

    // The page of one long section.
    Prose prose(7);
    // 40,000 words less the heading's two make 666 paragraphs of 60 and one of 38, so 1,335 lines.
    // Section number 1 gets no [BREAK].
    const std::vector<std::string> longSection = SectionLines(prose, 1, 40000);
    DocumentState pageState;
    pageState.DocumentPath = path;
    pageState.SectionList = {"Chapter 1", "Chapter 2"};
    pageState.CurrentSection = 0;
    const ReaderOptions options;
    std::size_t pageBytes = 0;
    const double pageMs = BestMs(runs, [&] {
        // A new copy for each run, so that whatever BuildSectionPage does to its lines cannot
        // reach the next run. The time of copying is part of the figure.
        std::vector<std::string> lines = longSection;
        std::vector<std::string> page;
        BuildSectionPage(lines, page,
                         PageContext{pageState, options, CurrentPlaceholderFacts(), {}});
        pageBytes = JoinPage(page).size();
    });
    std::printf("page of a %d-word section (BuildSectionPage + join): %.2f ms, %zu bytes\n",
                CountSectionWords(longSection), pageMs, pageBytes);

    std::filesystem::remove_all(folder);
    return 0;
}
