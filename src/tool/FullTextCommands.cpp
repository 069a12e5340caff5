// vlmtool fulltext: the library's text index from the command line: bring it up to date,
// look at it, and search it as the reader's text search does.

#include <charconv>
#include <filesystem>
#include <iostream>

#include "ToolSupport.h"
#include "core/fulltext/FullTextIndexer.h"
#include "core/fulltext/FullTextSearch.h"
#include "core/platform/FileIo.h"

namespace vlmtool {

namespace {

// Brings a library's text index up to date, reports its figures, and runs queries against it. The
// first argument picks the command, which receives the rest. Each command checks its arguments,
// then goes through one shared step that makes the library path full, requires a regular file
// there and derives the index path; only after that does it call the indexer, the status reader or
// the searcher. Search does not build a missing index but fails with a hint to run the index
// command.
constexpr std::size_t kDefaultLimit = 20;

std::string FullPath(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure without throwing a filesystem_error, and the path is
    // then used as typed. Normalising works on the text alone, without looking at the disk:
    // "/books/old/../lib.ini" becomes "/books/lib.ini".
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return path;
    return full.lexically_normal().string();
}

// A chapter's name as one field of a line: a TAB or a line break in it (a book may name a
// chapter so) would split the line, so each is shown as a space.
std::string OneField(std::string text) {
    // Characters are replaced one for one, so a CR LF pair becomes two spaces.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// The library's full path and its index's, or the exit status of the failure.
int Locate(const std::string& library, std::string& libraryFile, std::string& indexPath) {
    // The outputs count only when kExitOk is returned: on failure libraryFile is already set but
    // indexPath is not. Error messages name the library as the user typed it, not by its full
    // path.
    libraryFile = FullPath(library);
    if (auto present = vlm::CheckRegularFile(libraryFile); !present)
        return FailInput(library, present.error().message);
    auto path = vlm::FullTextIndexPath(libraryFile);
    if (!path) return FailInput(library, path.error().message);
    indexPath = *path;
    return kExitOk;
}

int RunIndex(const Args& args) {
    if (args.size() != 1) return FailUsage("fulltext index takes LIBRARY");
    std::string libraryFile, indexPath;
    // The test relies on kExitOk being zero; any other value is a failure already reported and is
    // passed on unchanged.
    if (int failed = Locate(args[0], libraryFile, indexPath)) return failed;
    auto report = vlm::FullTextIndexer(libraryFile, indexPath).Update();
    if (!report) return FailInput(args[0], report.error().message);
    std::cout << "Index: " << indexPath << '\n';
    if (!report->movedAside.empty())
        std::cout << "Damaged index moved to " << report->movedAside << " and built again\n";
    if (report->rebuilt) std::cout << "Index emptied to reclaim space and built again\n";
    std::cout << "Added: " << report->added << '\n'
              << "Updated: " << report->updated << '\n'
              << "Removed: " << report->removed << '\n'
              << "Unchanged: " << report->unchanged << '\n';
    // Unreadable documents do not make the command fail, so a script has to look for these lines
    // rather than at the exit status.
    for (const auto& problem : report->problems)
        std::cout << "Unreadable: " << problem.key << ": " << problem.reason << '\n';
    return kExitOk;
}

int RunStatus(const Args& args) {
    if (args.size() != 1) return FailUsage("fulltext status takes LIBRARY");
    std::string libraryFile, indexPath;
    if (int failed = Locate(args[0], libraryFile, indexPath)) return failed;
    auto status = vlm::ReadIndexStatus(libraryFile, indexPath);
    if (!status) return FailInput(args[0], status.error().message);
    std::cout << "Index: " << status->path << '\n'
              << "Documents: " << status->documents << '\n'
              << "Chapters: " << status->chapters << '\n'
              << "Stale: " << status->stale << '\n'
              << "Size: " << status->bytes << '\n';
    return kExitOk;
}

int RunSearch(const Args& args) {
    std::vector<std::string> positional;
    std::size_t limit = kDefaultLimit;
    // Once set, every later argument is positional: after "--", the word "--limit" is a query, and
    // so is a second "--".
    bool optionsOver = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!optionsOver && args[i] == "--limit") {
            if (i + 1 == args.size()) return FailUsage("--limit needs a number");
            const std::string& text = args[++i];
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), limit);
            // The whole text must be a number: "20x" leaves `end` at the x, "-5" is an error
            // because the type is unsigned, a value too large for size_t is out of range, and "0"
            // parses but is refused by the last test.
            if (error != std::errc() || end != text.data() + text.size() || limit == 0)
                return FailUsage("--limit needs a number above 0, not '" + text + "'");
        } else if (!optionsOver && args[i] == "--") {
            optionsOver = true; // a query that begins with "--" follows
        } else if (!optionsOver && args[i].starts_with("--")) {
            return FailUsage("unknown option '" + args[i] + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return FailUsage("fulltext search takes LIBRARY and QUERY");
    std::string libraryFile, indexPath;
    if (int failed = Locate(positional[0], libraryFile, indexPath)) return failed;
    auto searcher = vlm::FullTextSearcher::Open(libraryFile, indexPath);
    if (!searcher) {
        // Locate has already confirmed the library file, so NotFound is taken here to mean that
        // the index is missing.
        if (searcher.error().code == vlm::ErrorCode::NotFound)
            return FailInput(positional[0], "the library has no text index yet: run "
                                            "\"vlmtool fulltext index\" first");
        return FailInput(positional[0], searcher.error().message);
    }
    auto results = (*searcher)->Search(positional[1], limit);
    if (!results) {
        // A BadArgument is blamed on the query, any other error on the library, so the message
        // names the argument that the user has to look at.
        const bool badQuery = results.error().code == vlm::ErrorCode::BadArgument;
        return FailInput(badQuery ? positional[1] : positional[0], results.error().message);
    }
    for (const auto& result : *results)
        std::cout << result.key << '\t' << OneField(result.chapterName) << '\t' << result.snippet
                  << '\n';
    return kExitOk;
}

} // namespace

int RunFullText(const Args& args) {
    if (args.empty()) return FailUsage("fulltext needs a command");
    // Skipping the first element is valid only because the empty case has returned above.
    const Args rest(args.begin() + 1, args.end());
    const std::string& command = args[0];
    if (command == "index") return RunIndex(rest);
    if (command == "status") return RunStatus(rest);
    if (command == "search") return RunSearch(rest);
    return FailUsage("unknown fulltext command '" + command + "'");
}

} // namespace vlmtool
