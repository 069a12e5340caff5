// Text index benchmark: a generated library of many books (1,000 of about 420 KB of text
// each by default), indexed from nothing, searched through the real vlmtool, and one
// changed book indexed again. The floor is inflating every book once, the least any
// index must do.
//
//   bench_fulltext [BOOKS] [--kb KB] [--keep]
//
// The words follow Zipf's law over a vocabulary of 40,000 made-up words, as the words of
// a natural language do, so the index's size against the text's is near that of real
// books. While the library is indexed on a worker thread, a second thread wakes every
// 5 ms as the window's event loop would and notes how late it wakes: the indexer must
// leave the window its share of a busy machine.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "FullTextBooks.h"
#include "core/document/Container.h"
#include "core/fulltext/BookText.h"
#include "core/fulltext/FullTextIndexer.h"
#include "core/fulltext/FullTextSearch.h"
#include "core/platform/FileIo.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// Runs vlmtool with `args` and returns its wall time in ms (negative when it failed).
double TimeTool(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(VLMTOOL_PATH)};
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, VLMTOOL_PATH, &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    const double took = Ms(Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

} // namespace

int main(int argc, char** argv) {
    int books = 1000;
    std::size_t kb = 420;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep")
            keep = true;
        else if (arg == "--kb" && i + 1 < argc)
            kb = std::max(1, std::atoi(argv[++i]));
        else
            books = std::max(1, std::atoi(argv[i]));
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vlmbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // The index goes into this folder's cache, never the user's.
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    std::printf("generating %d books of ~%zu KB in %s ...\n", books, kb, folder.c_str());
    vlmbench::WordSource words(42);
    std::size_t textBytes = 0;
    std::string library = "[Contents]\r\nCount=" + std::to_string(books) + "\r\n";
    std::vector<std::string> paths;
    for (int b = 0; b < books; ++b) {
        const std::string name = "book" + std::to_string(b) + ".vlm";
        library += std::to_string(b + 1) + "=" + name + "\r\n";
        const std::string text = vlmbench::MakeBook(words, b, kb * 1024, textBytes);
        auto packed = vlm::DeflateDocument(text, vlm::kFastCompression);
        if (!packed || !vlm::WriteFileAtomically(folder + "/" + name, *packed)) return 1;
        paths.push_back(folder + "/" + name);
    }
    const std::string libraryFile = folder + "/Bench.vlmLIB";
    if (!vlm::WriteFileAtomically(libraryFile, library)) return 1;
    const std::string indexPath = *vlm::FullTextIndexPath(libraryFile);
    std::printf("text: %.1f MB in %d books\n\n", textBytes / 1e6, books);

    // The floor: every book inflated once.
    const auto floorStart = Clock::now();
    for (const auto& path : paths)
        if (!vlm::ReadInflatedDocument(path)) return 1;
    const double floorMs = Ms(Clock::now() - floorStart);
    // Reading every book's chapters as the indexer does, without the index.
    const auto readStart = Clock::now();
    for (const auto& path : paths)
        if (!vlm::ReadBookText(path)) return 1;
    const double readMs = Ms(Clock::now() - readStart);

    // The whole library indexed on a worker while a "window" thread wakes every 5 ms.
    std::atomic<bool> indexing = true;
    std::vector<double> lateness, gaps;
    std::thread window([&] {
        while (indexing) {
            const auto asked = Clock::now() + std::chrono::milliseconds(5);
            std::this_thread::sleep_until(asked);
            lateness.push_back(Ms(Clock::now() - asked));
        }
    });
    auto lastCall = Clock::now();
    const auto indexStart = Clock::now();
    auto report =
        vlm::FullTextIndexer(libraryFile, indexPath).Update([&](std::size_t, std::size_t) {
            const auto now = Clock::now();
            gaps.push_back(Ms(now - lastCall));
            lastCall = now;
            return true;
        });
    const double indexMs = Ms(Clock::now() - indexStart);
    indexing = false;
    window.join();
    if (!report) {
        std::fprintf(stderr, "index: %s\n", report.error().message.c_str());
        return 1;
    }
    const double indexBytes =
        static_cast<double>(std::filesystem::file_size(indexPath)) +
        (std::filesystem::exists(indexPath + "-wal")
             ? static_cast<double>(std::filesystem::file_size(indexPath + "-wal"))
             : 0.0);

    const auto noopStart = Clock::now();
    auto again = vlm::FullTextIndexer(libraryFile, indexPath).Update();
    const double noopMs = Ms(Clock::now() - noopStart);
    if (!again || again->unchanged != static_cast<std::size_t>(books)) return 1;

    std::printf("%-52s %9.0f ms   %5.2fx floor\n", "inflate every book (floor)", floorMs, 1.0);
    std::printf("%-52s %9.0f ms   %5.2fx floor\n", "read every book's chapters (no index)", readMs,
                readMs / floorMs);
    std::printf("%-52s %9.0f ms   %5.2fx floor   (target 60000 ms for 1,000 books)\n",
                "index the whole library", indexMs, indexMs / floorMs);
    std::printf("%-52s %9.0f ms\n", "update with nothing changed", noopMs);
    std::printf("%-52s %9.1f MB   %5.1f %% of the text (target 45 %%)\n", "index size",
                indexBytes / 1e6, 100.0 * indexBytes / static_cast<double>(textBytes));
    std::printf("%-52s %9.2f ms median, %.2f ms p99, %.2f ms max\n", "window thread woken late by",
                Percentile(lateness, 0.5), Percentile(lateness, 0.99), Percentile(lateness, 1.0));
    std::printf("%-52s %9.2f ms median, %.2f ms max\n", "indexer's progress calls apart",
                Percentile(gaps, 0.5), Percentile(gaps, 1.0));

    // Searches as the whole command, process start included: median of 9 runs.
    struct Query {
        const char* what;
        const char* text;
    };
    const Query queries[] = {
        {"search a rare word (vlmtool, top 20)", "Quenthelmar"},
        {"search a common word (vlmtool, top 20)", words.Next().c_str()},
        {"search a prefix (vlmtool, top 20)", "quenth*"},
        {"search a common prefix (vlmtool, top 20)", "ka*"},
        {"search a one-letter prefix (vlmtool, top 20)", "k*"},
        // Three letters are the index's own work: a prefix of the most common word
        // merges that word's whole list with positions.
        {"search a common three-letter prefix (vlmtool, top 20)", "dra*"},
        {"search a phrase (vlmtool, top 20)", "\"lantern of the drowned harbour\""},
        {"search words and NOT (vlmtool, top 20)", "lantern harbour -Quenthelmar"},
    };
    auto index = vlm::FullTextIndex::Open(indexPath, vlm::FullTextIndex::Access::ReadOnly);
    auto searcher = vlm::FullTextSearcher::Open(libraryFile, indexPath);
    if (!index || !searcher) return 1;
    for (const Query& query : queries) {
        auto parsed = vlm::ParseFullTextQuery(query.text);
        if (!parsed) return 1;
        const double ranked = vlmbench::MedianMs(5, [&] {
            if (!(*index)->Search(*parsed, 20)) std::abort();
        });
        std::size_t found = 0;
        const double withSnippets = vlmbench::MedianMs(5, [&] {
            auto results = (*searcher)->Search(query.text, 20);
            if (!results) std::abort();
            found = results->size();
        });
        std::printf("  in process: %zu hits, ranked %.1f ms, with snippets %.1f ms\n", found,
                    ranked, withSnippets);
        std::vector<double> times;
        for (int run = 0; run < 9; ++run)
            times.push_back(TimeTool({"fulltext", "search", libraryFile, query.text}));
        if (*std::min_element(times.begin(), times.end()) < 0) {
            std::fprintf(stderr, "vlmtool failed on %s\n", query.text);
            return 1;
        }
        std::printf("%-52s %9.1f ms   (%s)\n", query.what, Percentile(times, 0.5), query.text);
    }

    // One book changed and indexed again alone, as after its save.
    vlmbench::WordSource other(99);
    std::size_t ignored = 0;
    auto changed = vlm::DeflateDocument(vlmbench::MakeBook(other, 7, kb * 1024, ignored),
                                        vlm::kFastCompression);
    if (!changed || !vlm::WriteFileAtomically(paths[7], *changed)) return 1;
    const auto oneStart = Clock::now();
    auto one = vlm::FullTextIndexer(libraryFile, indexPath).UpdateBook("book7.vlm");
    const double oneMs = Ms(Clock::now() - oneStart);
    if (!one || one->updated != 1) return 1;
    std::printf("%-52s %9.1f ms   (target 1000 ms)\n", "one changed book indexed again", oneMs);

    if (keep)
        std::printf("\nkept %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);
    return 0;
}
