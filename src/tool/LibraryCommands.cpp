// vlmtool library: the library operations of the reader on a library file, for scripts.
// Every command loads the library as the reader does at start, so what it prints is what
// the reader's library list shows.

#include <filesystem>
#include <iostream>

#include "ToolSupport.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"

namespace vlmtool {

namespace {

// Warnings go to stderr as in the other commands, except where a command reports the
// same thing itself (quiet); questions are answered as `answer` says.
class LibraryDialogs : public ConsoleDialogs {
public:
    void ShowWarning(const std::string& title, const std::string& message) override {
        if (!quiet) ConsoleDialogs::ShowWarning(title, message);
    }
    // Silences ShowWarning only. Load sets it for the loading and clears it on success, so a
    // command that wants silence afterwards has to set it again.
    bool quiet = false;
};

// Paths as the reader's dialogs give them: full, with "." and ".." resolved.
std::string FullPath(const std::string& path) {
    // A failure to make the path absolute gives back the path as typed instead of throwing a
    // filesystem_error. The "." and ".." parts are resolved on the text alone, so the file need
    // not exist and symbolic links are not followed.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return path;
    return full.lexically_normal().string();
}

// Key() stands in for column 0, which is why the loop starts at 1; the fields then line up with
// the captions that list prints.
void PrintRow(const vlm::LibraryRow& row) {
    std::cout << row.Key();
    for (int column = 1; column < vlm::kColumnCount; ++column)
        std::cout << '\t' << row.Cell(column);
    std::cout << '\n';
}

// The library and the dialogs it is worked on with, kept together because a command uses the same
// dialogs for loading and for its own operation. The command owns it, and Load fills it in.
struct Loaded {
    vlm::LibraryState state;
    LibraryDialogs dialogs;
};

// Loads LIBRARY; `mustExist` refuses a missing file instead of creating it.
int Load(Loaded& loaded, const std::string& library, bool mustExist, bool quiet) {
    const std::string path = FullPath(library);
    // Only add passes false, as it may start a new library; the other commands that load one would
    // otherwise answer a mistyped name with an empty library.
    if (mustExist) {
        if (auto present = vlm::CheckRegularFile(path); !present)
            return FailInput(library, present.error().message);
    }
    loaded.dialogs.quiet = quiet;
    if (auto done = vlm::LoadLibrary(loaded.state, path, loaded.dialogs); !done)
        return FailInput(library, done.error().message);
    loaded.dialogs.quiet = false;
    return kExitOk;
}

int RunAdd(const Args& args) {
    if (args.size() < 2) return FailUsage("library add needs LIBRARY and at least one DOC");
    Loaded loaded;
    if (int failed = Load(loaded, args[0], false, true)) return failed;
    // Set again because Load has just cleared it: each outcome is reported by the loop below, and
    // a warning would say the same thing twice.
    loaded.dialogs.quiet = true;
    auto documents = MakeDocumentFiles(loaded.dialogs);
    if (!documents) return FailInput(args[0], documents.error().message);
    int status = kExitOk;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // When the outcome is Added, the new row is read from the end of state.rows. Other
        // outcomes are printed as text and leave the exit status alone.
        auto outcome =
            vlm::AddToLibrary(loaded.state, FullPath(args[i]), *documents, loaded.dialogs);
        // A failing document does not stop the loop, so those after it are still added. The status
        // keeps the last failure, and a later success does not reset it.
        if (!outcome)
            status = FailInput(args[i], outcome.error().message);
        else if (*outcome == vlm::AddOutcome::Added)
            std::cout << "added " << loaded.state.rows.back().Key() << '\n';
        else
            std::cout << args[i] << ": " << vlm::OutcomeText(*outcome) << '\n';
    }
    return status;
}

int RunRefresh(const Args& args) {
    if (args.size() < 2) return FailUsage("library refresh needs LIBRARY and at least one DOC");
    Loaded loaded;
    if (int failed = Load(loaded, args[0], true, true)) return failed;
    loaded.dialogs.quiet = true;
    auto documents = MakeDocumentFiles(loaded.dialogs);
    if (!documents) return FailInput(args[0], documents.error().message);
    int status = kExitOk;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The same full path serves the refresh and the printed key, while error messages and
        // other outcomes name the argument as typed.
        const std::string path = FullPath(args[i]);
        auto outcome = vlm::RefreshLibraryItem(loaded.state, path, *documents, loaded.dialogs);
        // As in add, one failure leaves the remaining documents to be refreshed and still decides
        // the exit status.
        if (!outcome)
            status = FailInput(args[i], outcome.error().message);
        else if (*outcome == vlm::RefreshOutcome::Refreshed)
            std::cout << "refreshed "
                      << vlm::ItemKey(path, loaded.state.libraryFile, loaded.state.pathMode)
                      << '\n';
        else
            std::cout << args[i] << ": " << vlm::OutcomeText(*outcome) << '\n';
    }
    return status;
}

int RunList(const Args& args) {
    if (args.size() != 1) return FailUsage("library list takes LIBRARY");
    Loaded loaded;
    if (int failed = Load(loaded, args[0], true, false)) return failed;
    // The tab goes before each caption but the first, so the line has no trailing tab. An empty
    // library still prints this heading.
    for (int column = 0; column < vlm::kColumnCount; ++column)
        std::cout << (column ? "\t" : "") << vlm::kLibraryColumns[column].caption;
    std::cout << '\n';
    for (const auto& row : loaded.state.rows)
        PrintRow(row);
    return kExitOk;
}

int RunSearch(const Args& args) {
    std::vector<std::string> positional;
    std::string field = "any";
    // fieldGiven is needed because "any" is also the default: without it, an explicit "--field
    // any" could not be told from no option at all, and --simple has to refuse it.
    bool matchCase = false, whole = false, simple = false, fieldGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--field") {
            if (i + 1 == args.size()) return FailUsage("--field needs a NAME");
            field = args[++i];
            fieldGiven = true;
        } else if (args[i] == "--match-case") {
            matchCase = true;
        } else if (args[i] == "--whole") {
            whole = true;
        } else if (args[i] == "--simple") {
            simple = true;
        } else if (args[i].starts_with("--")) {
            return FailUsage("unknown option '" + args[i] + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return FailUsage("library search takes LIBRARY and TERM");
    // The default goes through the same lookup as a typed name. An unknown field is refused here,
    // before the library is loaded.
    const auto type = vlm::SearchTypeOfName(field);
    if (!type) return FailUsage("unknown search field '" + field + "'");
    if (simple && (fieldGiven || matchCase || whole))
        return FailUsage("--simple searches any field, ignoring case; it takes no other option");

    Loaded loaded;
    if (int failed = Load(loaded, positional[0], true, false)) return failed;
    const std::string& term = positional[1];
    if (simple) {
        // The search gets its own copy, so the test for an empty term below looks at what the user
        // typed.
        std::string box = term;
        if (auto searched = vlm::SimpleSearch(loaded.state, box, loaded.dialogs); !searched)
            return FailInput(positional[0], searched.error().message);
        if (term.empty()) return kExitOk; // an empty box searches nothing
    } else {
        vlm::SearchLibrary(loaded.state, term, *type, !matchCase, true, whole, loaded.dialogs);
    }
    for (const auto& row : loaded.state.results)
        PrintRow(row);
    // Follows the rows even when there are none, so a script has to treat the last line apart from
    // the results.
    std::cout << loaded.state.resultsLine << '\n';
    return kExitOk;
}

int RunClouds(const Args& args) {
    if (args.size() != 1) return FailUsage("library clouds takes LIBRARY");
    Loaded loaded;
    if (int failed = Load(loaded, args[0], true, false)) return failed;
    // The tree is two levels deep: a node's text stands at the margin and its children follow,
    // indented by two spaces.
    for (const auto& node : loaded.state.cloudTree) {
        std::cout << node.text << '\n';
        for (const auto& child : node.children)
            std::cout << "  " << child << '\n';
    }
    return kExitOk;
}

int RunCheck(const Args& args) {
    if (args.size() != 1) return FailUsage("library check takes LIBRARY");
    Loaded loaded;
    if (int failed = Load(loaded, args[0], true, true)) return failed;
    // Set only after loading, so that questions asked while the library loads are not answered
    // with yes; those of the check itself are, and the keys it removed are printed below.
    loaded.dialogs.answer = true;
    auto removed = vlm::CheckMissingEntries(loaded.state, loaded.dialogs);
    if (!removed) return FailInput(args[0], removed.error().message);
    for (const auto& key : *removed)
        std::cout << key << '\n';
    return kExitOk;
}

int RunKey(const Args& args) {
    if (args.size() != 2) return FailUsage("library key takes LIBRARY and DOC");
    // Works from the two paths without loading the library, so no path mode is passed, whereas
    // refresh passes the one the loaded library holds. The document comes first here, the reverse
    // of the command line.
    std::cout << vlm::ItemKey(FullPath(args[1]), FullPath(args[0])) << '\n';
    return kExitOk;
}

} // namespace

int RunLibrary(const Args& args) {
    if (args.empty()) return FailUsage("library needs a command");
    // The empty case has returned above, so there is a first element to skip.
    const Args rest(args.begin() + 1, args.end());
    const std::string& command = args[0];
    if (command == "add") return RunAdd(rest);
    if (command == "refresh") return RunRefresh(rest);
    if (command == "list") return RunList(rest);
    if (command == "search") return RunSearch(rest);
    if (command == "clouds") return RunClouds(rest);
    if (command == "check") return RunCheck(rest);
    if (command == "key") return RunKey(rest);
    return FailUsage("unknown library command '" + command + "'");
}

} // namespace vlmtool
