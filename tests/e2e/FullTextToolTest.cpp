// vlmtool fulltext as a user runs it: the real binary on a real library in a temporary
// home, its index in that home's cache folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"

namespace {

using vlmtest::ProcessResult;
using vlmtest::RunProcess;
using vlmtest::TempDir;
using vlmtest::WriteFile;

// Drives the built vlmtool through separate process runs, so what one run indexes reaches the next
// only through the disk. Each test starts from a fresh temporary home holding a library of two
// documents, one plain and one compressed, with three chapters between them. The environment is
// set before the first run, because it decides where the index goes. The tests build the index
// before they search it, then compare exit codes and printed text, mostly to the byte.
class FullTextTool : public ::testing::Test {
protected:
    FullTextTool() {
        dir.BecomeHome();
        // The final 1 overwrites a value already in the environment; otherwise the index could
        // land outside the temporary folder and the path checked below would not match.
        setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
        WriteFile(dir.File("a.stxt"),
                  "[Properties]\r\nTitle=Lamp Book\r\n[Sections]\r\nCount=2\r\n1=Harbour\r\n"
                  "2=Storm\r\n[Section_Harbour]\r\nCount=2\r\n1=[H1]Harbour[/H1]\r\n"
                  "2=The keeper lit the [B]lamp[/B] by the wall.\r\n[Section_Storm]\r\n"
                  "Count=1\r\n1=A storm rose; the lamp, the lamp burned.\r\n");
        // "Lampposts" only begins with the search word, so a search for the whole word must leave
        // this document out.
        WriteFile(dir.File("b.vlm"),
                  *vlm::DeflateDocument("[Sections]\r\nCount=1\r\n1=Only\r\n[Section_Only]\r\n"
                                        "Count=1\r\n1=Lampposts line the road.\r\n"));
        library = dir.File("Library.vlmLIB");
        WriteFile(library, "[Contents]\r\nCount=2\r\n1=a.stxt\r\n2=b.vlm\r\n");
    }
    // The arguments are taken by value, so the subcommand can be put in front without changing the
    // caller's list.
    ProcessResult Tool(std::vector<std::string> args) {
        args.insert(args.begin(), "fulltext");
        return RunProcess(VLMTOOL_PATH, args, "", 60);
    }

    TempDir dir;
    std::string library;
};

TEST_F(FullTextTool, IndexStatusAndSearchPrintWhatTheySay) {
    ProcessResult status = Tool({"status", library});
    ASSERT_EQ(status.exitCode, 0) << status.err;
    // "Index: <cache>/Quillbox/Library.<16 hex digits>.textindex", then the counts.
    const std::string prefix = "Index: " + dir.File("cache") + "/Quillbox/Library.";
    const std::size_t lineEnd = status.out.find('\n');
    // rfind from position 0 can match only at the start. This must hold before the substr below,
    // which throws if the output is shorter than the prefix.
    ASSERT_EQ(status.out.rfind(prefix, 0), 0u) << status.out;
    ASSERT_NE(lineEnd, std::string::npos) << status.out;
    const std::string hash = status.out.substr(prefix.size(), lineEnd - prefix.size());
    ASSERT_EQ(hash.size(), 16u + std::string(".textindex").size()) << status.out;
    EXPECT_EQ(hash.substr(16), ".textindex");
    // The first character that is no lowercase hex digit must be the dot at index 16, so a shorter
    // hash or an uppercase digit fails.
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), 16u) << status.out;
    // Before the first indexing both listed documents count as stale, and asking for the status
    // leaves the size at 0.
    EXPECT_EQ(status.out.substr(lineEnd + 1), "Documents: 0\nChapters: 0\nStale: 2\nSize: 0\n");
    // 7 is the length of "Index: ", so this keeps the bare path for the later comparisons.
    const std::string indexPath = status.out.substr(7, lineEnd - 7);

    const ProcessResult index = Tool({"index", library});
    ASSERT_EQ(index.exitCode, 0) << index.err;
    EXPECT_EQ(index.out,
              "Index: " + indexPath + "\nAdded: 2\nUpdated: 0\nRemoved: 0\nUnchanged: 0\n");

    status = Tool({"status", library});
    ASSERT_EQ(status.exitCode, 0) << status.err;
    const std::string counts =
        "Index: " + indexPath + "\nDocuments: 2\nChapters: 3\nStale: 0\nSize: ";
    ASSERT_EQ(status.out.rfind(counts, 0), 0u) << status.out;
    const std::string size = status.out.substr(counts.size());
    // The size itself is not fixed, so only its form is checked: no leading zero, and the closing
    // newline as the first non-digit. For "20480\n" that is index 5 of 6 characters.
    EXPECT_TRUE(size.size() > 1 && size.back() == '\n' && size[0] >= '1' && size[0] <= '9' &&
                size.find_first_not_of("0123456789") == size.size() - 1)
        << status.out;

    // Best first: the chapter that says "lamp" twice in fewer words.
    ProcessResult search = Tool({"search", library, "LAMP"});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(search.out, "a.stxt\tStorm\tA storm rose; the [lamp], the [lamp] burned.\n"
                          "a.stxt\tHarbour\tHarbour The keeper lit the [lamp] by the wall.\n");
    // The prefix matches at least the two chapters found above, so a single line shows that the
    // limit cut the list.
    search = Tool({"search", library, "lamp*", "--limit", "1"});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(std::count(search.out.begin(), search.out.end(), '\n'), 1) << search.out;
    search = Tool({"search", library, "--", "burned"}); // what follows "--" is no option
    EXPECT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(search.out, "a.stxt\tStorm\tA storm rose; the lamp, the lamp [burned].\n");
    search = Tool({"search", library, "nowhere"});
    EXPECT_EQ(search.exitCode, 0);
    EXPECT_EQ(search.out, "");
    EXPECT_EQ(search.err, "");
}

TEST_F(FullTextTool, QueriesWithSyntaxCharactersAreAnsweredOrRefusedCleanly) {
    ASSERT_EQ(Tool({"index", library}).exitCode, 0);
    struct Case {
        const char* query;
        int exitCode;
    };
    // The refused queries hold no word at all or begin with NOT; each accepted one still has a
    // word to look for. Exit code 0 says only that the query was answered, not that it found
    // something.
    const Case cases[] = {
        {"\"", 1},
        {"*", 1},
        {"(", 1},
        {"-", 1},
        {"NOT lamp", 1},
        {"NEAR", 0},
        {"\"lamp", 0},
        {"lamp)", 0},
        {"lamp NEAR(", 0},
        {"lamp ^ : {}", 0},
        {"'); DROP TABLE books; --", 0},
        {"chapters MATCH '*'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const ProcessResult run = Tool({"search", library, c.query});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with("vlmtool: ")) << run.err;
        }
    }
    // Nothing typed changed the index.
    const ProcessResult status = Tool({"status", library});
    EXPECT_NE(status.out.find("Documents: 2\nChapters: 3\nStale: 0\n"), std::string::npos)
        << status.out;
    EXPECT_EQ(Tool({"search", library, "lamp"}).out.size() > 0, true);

    // Wrong usage ends with 2, which keeps it apart from the 1 of a refused query.
    for (const std::vector<std::string>& usage : {std::vector<std::string>{"search", library},
                                                  {"search", library, "lamp", "--limit", "0"},
                                                  {"search", library, "lamp", "--limit"},
                                                  {"index"},
                                                  {"rebuild", library}})
        EXPECT_EQ(Tool(usage).exitCode, 2);
}

TEST_F(FullTextTool, AChapterNameWithATabKeepsTheLineInThreeFields) {
    // The tab stands in both the chapter list and the section header, since the two must agree for
    // the chapter's text to be found.
    WriteFile(dir.File("c.stxt"), "[Sections]\r\nCount=1\r\n1=Part\tOne\r\n[Section_Part\tOne]\r\n"
                                  "Count=1\r\n1=The quillwort grew.\r\n");
    WriteFile(library, "[Contents]\r\nCount=1\r\n1=c.stxt\r\n");
    ASSERT_EQ(Tool({"index", library}).exitCode, 0);
    const ProcessResult search = Tool({"search", library, "quillwort"});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    // Tabs separate the printed fields, so the one inside the name comes out as a space.
    EXPECT_EQ(search.out, "c.stxt\tPart One\tThe [quillwort] grew.\n");
}

} // namespace
