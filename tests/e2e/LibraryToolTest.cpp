// vlmtool library, run as a user runs it: the real binary on real files in a temporary
// home, with a fixed time zone and locale so that its dates can be compared.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "TempDir.h"

// Each test gets a fresh LibraryTool fixture whose lib and books folders lie side by side, so a
// document in books is listed under a key such as ../books/Hobbit.vlm. Document and Shelf put
// files there, Run starts the tool and hands back its exit status and both output streams, and the
// tests compare these with literals or golden files. Every run is a new process, so state passes
// between runs through the files alone. The order of runs inside a test therefore matters: the
// shelf is filled before it is searched, and the clouds are listed before refresh and check change
// the library.
extern char** environ;

namespace {

using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

// What one run left behind. A status of -1 means the tool could not be started or did not exit
// normally; a real exit status lies between 0 and 255, so the two cannot be confused.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The members are declared last but constructed before the constructor's body runs, so dir exists
// when the folders are made in it. lib is only a path here: the library file appears with the
// first "library add".
class LibraryTool : public ::testing::Test {
protected:
    LibraryTool() {
        std::filesystem::create_directories(dir.File("home"));
        std::filesystem::create_directories(dir.File("runtime"));
        // The owner alone gets access (mode 0700), as the XDG base directory rules ask of
        // XDG_RUNTIME_DIR.
        std::filesystem::permissions(dir.File("runtime"), std::filesystem::perms::owner_all);
        std::filesystem::create_directories(dir.File("lib"));
        std::filesystem::create_directories(dir.File("books/sub"));
        lib = dir.File("lib/Library.vlmLIB");
    }

    // Waits for the tool to end and only then reads what it wrote. This works because the streams
    // go to files: with a pipe that nobody reads yet, a long output could block the tool forever.
    ToolRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), VLMTOOL_PATH);
        // This is the child's whole environment; nothing is inherited from the test process. The
        // HOME and XDG entries keep the tool away from the settings of whoever runs the tests.
        std::vector<std::string> env = {"HOME=" + dir.File("home"),
                                        "XDG_DATA_HOME=" + dir.File("home/.local/share"),
                                        "XDG_RUNTIME_DIR=" + dir.File("runtime"),
                                        "TZ=UTC",
                                        "LC_ALL=C",
                                        "PATH=/usr/bin:/bin"};
        // posix_spawn wants arrays of pointers that end with a null pointer. The pointers refer to
        // the strings inside args and env, so neither vector may change between here and the
        // spawn.
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string outPath = dir.File("out.txt"), errPath = dir.File("err.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC is needed because all runs of a test share these two files: without it a short
        // output would keep the tail of a longer earlier one.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        ToolRun run;
        // When the spawn fails there is no child, and waitpid must be skipped: pid could still be
        // 0, which asks for any child of the process group.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal is
            // reported as -1.
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadFile(outPath);
        run.err = ReadFile(errPath);
        return run;
    }

    // A ".stxt" document; packed into a ".vlm" by the tool when the name says so. Its
    // time is fixed so that listings can be compared with a golden file.
    void Document(const std::string& name, const std::string& properties,
                  const std::string& guid = "") {
        // Each property must bring its own line end, because [Sections] follows directly:
        // "Title=One" without it would become the line "Title=One[Sections]".
        const std::string text = "[Header]\r\nGUIID=" + guid + "\r\n[Properties]\r\n" + properties +
                                 "[Sections]\r\nCount=2\r\n1=One\r\n2=Two\r\n"
                                 "[Section_One]\r\nCount=1\r\n1=[H1]Chapter One[/H1]\r\n"
                                 "[Section_Two]\r\nCount=2\r\n1=Hello, world!\r\n2=[B]Bye[/B]\r\n";
        const std::string path = dir.File("books/" + name);
        // For Hobbit.vlm the text goes to books/Hobbit.vlm.txt, is packed into books/Hobbit.vlm
        // and is then removed, so only the packed document stays on the shelf.
        if (name.ends_with(".vlm")) {
            WriteFile(path + ".txt", text);
            EXPECT_EQ(Run({"pack", path + ".txt", path}).status, 0);
            std::filesystem::remove(path + ".txt");
        } else {
            WriteFile(path, text);
        }
        using namespace std::chrono;
        // This is 1 March 2024, 12:30 UTC. It is set after the file is complete, since any later
        // write would replace it with the current time. The file clock may count from another
        // epoch than the system clock, hence the conversion with from_sys.
        const auto when = sys_days{2024y / 3 / 1} + 12h + 30min;
        std::filesystem::last_write_time(
            path, file_clock::from_sys(time_point_cast<system_clock::duration>(when)));
    }

    // Four documents in the library; returns the add run.
    ToolRun Shelf() {
        // The values are chosen for the tests: titles that differ only in case or by an added
        // word, an author Smithers beside a Smith, one category in three spellings, tags with
        // stray spaces and empty entries. Golden files and expected search results depend on them,
        // so a change here must be carried over there.
        Document("Hobbit.vlm",
                 "Title=The Hobbit\r\nAuthor=J. R. R. Tolkien\r\nCategory=Fantasy\r\n"
                 "Genre=Adventure\r\nRating=5\r\nTags=dragon, quest\r\n",
                 "{AAAAAAAA-0000-0000-0000-000000000001}");
        Document("sub/Returns.stxt", "Title=The Hobbit Returns\r\nAuthor=Smithers\r\n"
                                     "Category=FANTASY\r\nTags=magic, Dragons ,quest\r\n"
                                     "Subject=Sequels\r\n");
        Document("Smith.stxt", "Title=the hobbit\r\nAuthor=John Smith\r\nCategory=fantasy\r\n");
        Document("Cooking.stxt", "Title=Cooking\r\nAuthor=Ann\r\nTags=a,,b,\r\n");
        return Run({"library", "add", lib, dir.File("books/Hobbit.vlm"),
                    dir.File("books/sub/Returns.stxt"), dir.File("books/Smith.stxt"),
                    dir.File("books/Cooking.stxt")});
    }

    TempDir dir;
    std::string lib;
};

std::string Golden(const std::string& name) {
    return ReadFile(std::string(VLM_E2E_DATA) + "/" + name);
}

} // namespace

TEST_F(LibraryTool, AddThenListMatchesTheGoldenListing) {
    const ToolRun added = Shelf();
    EXPECT_EQ(added.status, 0) << added.err;
    // An added document is reported by its key, the path relative to the library's folder; the
    // refusals further down repeat the path as it was given.
    EXPECT_EQ(added.out, "added ../books/Hobbit.vlm\nadded ../books/sub/Returns.stxt\n"
                         "added ../books/Smith.stxt\nadded ../books/Cooking.stxt\n");
    EXPECT_EQ(added.err, "");

    const ToolRun listed = Run({"library", "list", lib});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, Golden("library-list.txt"));

    // Adding again, a wrong type and a missing file: reasons, nothing added.
    WriteFile(dir.File("books/Notes.txt"), "x");
    const ToolRun again = Run({"library", "add", lib, dir.File("books/Smith.stxt"),
                               dir.File("books/Notes.txt"), dir.File("books/None.vlm")});
    // Refused documents do not make the command fail: the status stays 0 and the reasons go to the
    // standard output.
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, dir.File("books/Smith.stxt") + ": already listed\n" +
                             dir.File("books/Notes.txt") +
                             ": Can only add .vlm and .stxt files to library!\n" +
                             dir.File("books/None.vlm") + ": missing\n");
    EXPECT_EQ(Run({"library", "list", lib}).out, listed.out);
}

TEST_F(LibraryTool, SearchFieldsAndTheSimpleSearchHistory) {
    ASSERT_EQ(Shelf().status, 0);
    // The keys are expected in this order. The second and third cases differ only in --whole,
    // which drops "The Hobbit Returns"; --match-case keeps "the hobbit" out of both. In the
    // "smith" case Smith.stxt precedes Returns.stxt although it was added later, so results do not
    // follow the order of adding. For "quest" a whole match means one whole tag, not the whole
    // Tags value.
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> keys;
        std::string line;
    } cases[] = {
        {{"dragon"},
         {"../books/Hobbit.vlm", "../books/sub/Returns.stxt"},
         "Results: 2 for Search Type: Any Field On Search(dragon)"},
        {{"The Hobbit", "--field", "title", "--whole", "--match-case"},
         {"../books/Hobbit.vlm"},
         "Results: 1 for Search Type: Title On Search(The Hobbit)"},
        {{"The Hobbit", "--field", "title", "--match-case"},
         {"../books/Hobbit.vlm", "../books/sub/Returns.stxt"},
         "Results: 2 for Search Type: Title On Search(The Hobbit)"},
        {{"smith", "--field", "author"},
         {"../books/Smith.stxt", "../books/sub/Returns.stxt"},
         "Results: 2 for Search Type: Author On Search(smith)"},
        {{"quest", "--field", "tags", "--whole"},
         {"../books/Hobbit.vlm", "../books/sub/Returns.stxt"},
         "Results: 2 for Search Type: Tags On Search(quest)"},
        {{"sequels", "--field", "subject", "--whole"},
         {"../books/sub/Returns.stxt"},
         "Results: 1 for Search Type: Subject On Search(sequels)"},
        {{"nothing"}, {}, "Results: 0 for Search Type: Any Field On Search(nothing)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"library", "search", lib};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> keys;
        std::size_t start = 0;
        while (start < run.out.size()) {
            const std::size_t end = run.out.find('\n', start);
            const std::string line = run.out.substr(start, end - start);
            // Only the last line's newline is also the last character. In "a\tT\nResults\n", 12
            // characters long, the first newline is at 3, and 4 < 12 makes "a" a key; the second
            // is at 11, and 12 < 12 fails, so that line is compared as the results line.
            if (end + 1 < run.out.size())
                keys.push_back(line.substr(0, line.find('\t')));
            else
                EXPECT_EQ(line, c.line); // the results line comes last
            start = end + 1;
        }
        EXPECT_EQ(keys, c.keys) << c.options[0];
    }

    ToolRun simple = Run({"library", "search", lib, "DRAGON", "--simple"});
    EXPECT_EQ(simple.status, 0);
    EXPECT_TRUE(simple.out.ends_with("Results: 2 for Search Type: Any Field On Search(DRAGON)\n"));
    Run({"library", "search", lib, "cooking", "--simple"});
    Run({"library", "search", lib, "dragon", "--simple"});
    // Three simple searches leave two entries: "dragon" counts as the "DRAGON" already stored,
    // whose spelling stays. The searches of the loop above, made without --simple, are not
    // recorded.
    EXPECT_EQ(Run({"ini", "list", lib, "SimpleSearchMRU"}).out, "DRAGON\ncooking\n");

    // Usage errors give status 2, unlike the status 1 of a file that cannot be used: an unknown
    // field, --simple combined with --whole, no search text, an unknown command.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"library", "search", lib, "x", "--field", "colour"},
             {"library", "search", lib, "x", "--simple", "--whole"},
             {"library", "search", lib},
             {"library", "frobnicate", lib}}) {
        const ToolRun run = Run(bad);
        EXPECT_EQ(run.status, 2) << bad.back();
        EXPECT_TRUE(run.err.starts_with("vlmtool: ")) << run.err;
    }
}

TEST_F(LibraryTool, CloudsCheckRefreshAndKey) {
    ASSERT_EQ(Shelf().status, 0);
    EXPECT_EQ(Run({"library", "clouds", lib}).out, Golden("library-clouds.txt"));

    // Refresh gives the document without an identity a GUID, in the file and the record.
    const std::string smith = dir.File("books/Smith.stxt");
    const ToolRun refreshed = Run({"library", "refresh", lib, smith, dir.File("books/Gone.stxt")});
    EXPECT_EQ(refreshed.status, 0) << refreshed.err;
    EXPECT_EQ(refreshed.out,
              "refreshed ../books/Smith.stxt\n" + dir.File("books/Gone.stxt") + ": missing\n");
    const std::string guid = Run({"ini", "get", smith, "Header", "GUIID"}).out;
    // A GUID in braces has 38 characters (32 digits, 4 hyphens, 2 braces), and the printed newline
    // makes 39.
    EXPECT_EQ(guid.size(), 39u) << guid;
    EXPECT_EQ(Run({"ini", "get", lib, "Item_../books/Smith.stxt", "GUIID"}).out, guid);

    std::filesystem::remove(dir.File("books/sub/Returns.stxt"));
    std::filesystem::remove(dir.File("books/Cooking.stxt"));
    const ToolRun checked = Run({"library", "check", lib});
    EXPECT_EQ(checked.status, 0) << checked.err;
    // A check both prints the keys whose files are gone and takes them out of the library: out of
    // Contents, and with them the Item_ section looked for below.
    EXPECT_EQ(checked.out, "../books/Cooking.stxt\n../books/sub/Returns.stxt\n");
    EXPECT_EQ(Run({"ini", "list", lib, "Contents"}).out,
              "../books/Hobbit.vlm\n../books/Smith.stxt\n");
    EXPECT_EQ(Run({"ini", "sections", lib}).out.find("Item_../books/Cooking.stxt"),
              std::string::npos);

    // The key is worked out from the paths alone: neither lib/x/Book.vlm nor /elsewhere/B.vlm has
    // been created by the test.
    EXPECT_EQ(Run({"library", "key", lib, dir.File("lib/x/Book.vlm")}).out, "x/Book.vlm\n");
    EXPECT_TRUE(Run({"library", "key", lib, "/elsewhere/B.vlm"}).out.starts_with("../"));

    const ToolRun missing = Run({"library", "list", dir.File("lib/None.vlmLIB")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "vlmtool: " + dir.File("lib/None.vlmLIB") + ": the file does not exist\n");
    // Listing must not create the library it failed to find; only "library add" does that, as the
    // next test shows.
    EXPECT_FALSE(std::filesystem::exists(dir.File("lib/None.vlmLIB")));
}

TEST_F(LibraryTool, AddCreatesAMissingLibraryAndReportsUnwritableOnes) {
    Document("One.stxt", "Title=One\r\n");
    const ToolRun added =
        Run({"library", "add", dir.File("lib/New.vlmLIB"), dir.File("books/One.stxt")});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(Run({"ini", "sections", dir.File("lib/New.vlmLIB")}).out,
              "Header\nItem_../books/One.stxt\nContents\n");

    // A missing library file is created, but a missing folder above it is not.
    const ToolRun nowhere =
        Run({"library", "add", dir.File("no/such/L.vlmLIB"), dir.File("books/One.stxt")});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_TRUE(nowhere.err.starts_with("vlmtool: ")) << nowhere.err;
}

// On Linux '\' is a character of a file name. A document so named keeps it in its title,
// is found where it lies (beside the library, where its key holds no '/' at all, and
// elsewhere), can be written in place, and survives a check.
TEST_F(LibraryTool, ABackslashInAFileNameIsPartOfTheName) {
    Document("back\\slash.stxt", "Author=Ann\r\n"); // no title: the file's name stands in
    // The same document now lies in both places, giving one key without any folder part and one
    // that starts with ../books/.
    std::filesystem::copy_file(dir.File("books/back\\slash.stxt"),
                               dir.File("lib/back\\slash.stxt"));
    const ToolRun added = Run({"library", "add", lib, dir.File("lib/back\\slash.stxt"),
                               dir.File("books/back\\slash.stxt")});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "added back\\slash.stxt\nadded ../books/back\\slash.stxt\n");

    // The plain document gets its identity written into itself, beside itself.
    const ToolRun refreshed = Run({"library", "refresh", lib, dir.File("books/back\\slash.stxt")});
    EXPECT_EQ(refreshed.out, "refreshed ../books/back\\slash.stxt\n") << refreshed.err;
    EXPECT_EQ(Run({"ini", "get", dir.File("books/back\\slash.stxt"), "Header", "GUIID"}).out.size(),
              39u);

    const ToolRun checked = Run({"library", "check", lib});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "") << "nothing is missing";
    EXPECT_EQ(Run({"ini", "list", lib, "Contents"}).out,
              "back\\slash.stxt\n../books/back\\slash.stxt\n");

    const ToolRun listed = Run({"library", "list", lib});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0; start < listed.out.size();) {
        const std::size_t end = listed.out.find('\n', start);
        std::vector<std::string>& cells = rows.emplace_back();
        // Splits one line at its tabs. The condition is <= so that an empty last cell counts too:
        // in "a\t\n" the second pass starts at 2, the newline itself, and adds "". The min keeps a
        // tab of a later line from being taken for this one's.
        for (std::size_t from = start; from <= end;) {
            const std::size_t tab = std::min(listed.out.find('\t', from), end);
            cells.push_back(listed.out.substr(from, tab - from));
            from = tab + 1;
        }
        start = end + 1;
    }
    // The caption line and two documents. The checks below index into rows, so a wrong count has
    // to stop the test here.
    ASSERT_EQ(rows.size(), 3u) << listed.out;
    // Finds a column by its caption, so the checks do not depend on the order of the columns.
    const auto column = [&](const std::string& caption) {
        return std::size_t(std::find(rows[0].begin(), rows[0].end(), caption) - rows[0].begin());
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // With no title in the document, the file name without its extension is expected,
        // backslash included.
        EXPECT_EQ(rows[i][column("Title")], "back\\slash") << rows[i][0];
        EXPECT_NE(rows[i][column("Modified")], "Missing!") << rows[i][0];
        EXPECT_NE(rows[i][column("Size")], "-1") << rows[i][0];
    }
}
