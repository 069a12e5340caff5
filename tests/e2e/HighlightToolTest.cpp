// vlmtool highlights as a user runs it: a compressed document changed and read back.

#include <gtest/gtest.h>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"

using vlmtest::ProcessResult;
using vlmtest::TempDir;

namespace {
// Changes one compressed two-chapter book through separate vlmtool runs, so each command sees only
// what earlier ones saved in the book. Highlights are added, listed, removed by their place in the
// list and exported, and the refusals are checked against an untouched book. Exit code 1 marks a
// request that the book or file cannot satisfy, 2 a wrong command line.
class HighlightTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir.BecomeHome();
        book = dir.File("My Book.vlm");
        vlmtest::WriteFile(book,
                           *vlm::DeflateDocument(vlm::WithCrLfLines(
                               "[Properties]\nTitle=A <Book>\n[Sections]\nCount=2\n1=One\n2=Two\n"
                               "[Section_One]\nCount=2\n1=[B]The cat[/B] sat on the mat.\n"
                               "2=The cat left.\n[Section_Two]\nCount=1\n1=Ünïcode and a dog.\n")));
    }
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), "highlights");
        return vlmtest::RunProcess(VLMTOOL_PATH, args);
    }
    TempDir dir;
    std::string book;
};
} // namespace

TEST_F(HighlightTool, AddListRemoveAndExport) {
    // The later chapter is marked first, so the list below can come out right only if it is
    // sorted. The note holds a line break, an equals sign and brackets, which would upset INI text
    // if stored raw.
    ASSERT_EQ(
        Run({"add", book, "Two", "a dog", "--colour", "Pink", "--note", "line one\nkey=value [x]"})
            .exitCode,
        0);
    // The chapter is found although its case differs, and without --colour the highlight becomes
    // yellow.
    auto added = Run({"add", book, "one", "cat"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    ASSERT_EQ(Run({"add", book, "One", "sat on", "--colour", "green"}).exitCode, 0);

    auto list = Run({"list", book});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Offsets start at 0 and skip markup: in "The cat sat on the mat." cat is at 4 and sat on at
    // 8. In the second chapter a dog is at character 12, which would be byte 14 in UTF-8.
    EXPECT_EQ(list.out, "One\t4\tcat\tyellow\t\n"
                        "One\t8\tsat on\tgreen\t\n"
                        "Two\t12\ta dog\tpink\tline one\\nkey=value [x]\n")
        << "reading order; characters, not bytes, in the second chapter";

    // Numbers count from 1 in list order, so 2 is "sat on"; the exports below hold just the other
    // two.
    ASSERT_EQ(Run({"remove", book, "2"}).exitCode, 0);
    auto md = Run({"export", book, "--format", "md"});
    ASSERT_EQ(md.exitCode, 0) << md.err;
    EXPECT_EQ(md.out, "# A <Book>\n\n## One\n\n> cat\n\n## Two\n\n> a dog\n\n"
                      "line one\nkey=value [x]\n");
    auto html = Run({"export", book, "--format", "html"});
    EXPECT_NE(html.out.find("<title>A &lt;Book&gt;</title>"), std::string::npos) << html.out;
    auto json = Run({"export", book, "--format", "json"});
    EXPECT_NE(json.out.find("\"note\": \"line one\\nkey=value [x]\""), std::string::npos)
        << json.out;
    // Still a document every reader opens: unpacked, it is plain INI text.
    EXPECT_EQ(vlmtest::RunProcess(VLMTOOL_PATH, {"ini", "get", book, "Highlights", "Count"}).out,
              "2\n");
}

TEST_F(HighlightTool, RefusalsSayWhy) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says; // in the message
    };
    // "a dog" does occur in the book, but in chapter Two, so the search must stay within the named
    // chapter.
    const Case cases[] = {
        {{"add", book, "One", "a dog"}, 1, "not in chapter One"},
        {{"add", book, "Three", "cat"}, 1, "no chapter Three"},
        {{"add", book, "One", "cat", "--colour", "red"}, 2, "unknown colour"},
        {{"remove", book, "1"}, 1, "no highlight 1"},
        {{"remove", book, "x"}, 2, "N must be a number"},
        {{"export", book}, 2, "--format"},
        {{"export", book, "--format", "pdf"}, 2, "unknown format"},
        {{"list", dir.File("missing.vlm")}, 1, "missing.vlm"},
        {{"frobnicate"}, 2, "unknown highlights command"},
    };
    for (const Case& c : cases) {
        auto result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.says;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_EQ(Run({"list", book}).out, "") << "nothing was written";
}
