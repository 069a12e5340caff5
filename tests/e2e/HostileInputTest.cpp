// vlmtool on input crafted to hang it, exhaust it or make it lose a book: every case
// ends within its time limit with a clear message, and nothing is lost.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"

using vlmtest::ProcessResult;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
const std::string kFixtures = std::string(VLM_E2E_DATA) + "/";
constexpr int kLimitSeconds = 30; // far above what any case needs; it stops a hang

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override { dir.BecomeHome(); }
    ProcessResult Run(const std::vector<std::string>& args) {
        return vlmtest::RunProcess(VLMTOOL_PATH, args, "", kLimitSeconds);
    }
    // A ".vlm" of `plain`, made by the tool as a user would.
    std::string Packed(const std::string& name, const std::string& plain) {
        WriteFile(dir.File(name + ".txt"), plain);
        const std::string path = dir.File(name);
        EXPECT_EQ(Run({"pack", dir.File(name + ".txt"), path}).exitCode, 0);
        return path;
    }
    TempDir dir;
};
} // namespace

TEST_F(HostileInput, SpecialFilesAreNamedAndNeverOpenedForReading) {
    ASSERT_EQ(mkfifo(dir.File("pipe.vlm").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File("pipe.stxt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.vlm"));
    std::filesystem::create_directory(dir.File("folder.vlm"));
    const std::string pipe = "named pipe (FIFO)", device = "device", folder = "folder";
    const struct {
        std::vector<std::string> args;
        std::string kind;
    } cases[] = {
        {{"info", dir.File("pipe.vlm")}, pipe},
        {{"sections", dir.File("pipe.vlm")}, pipe},
        {{"render", dir.File("pipe.vlm")}, pipe},
        {{"unpack", dir.File("pipe.vlm"), dir.File("out.txt")}, pipe},
        {{"pack", dir.File("pipe.stxt"), dir.File("out.vlm")}, pipe},
        {{"ini", "set", dir.File("pipe.stxt"), "S", "K", "V"}, pipe},
        {{"ini", "get", dir.File("pipe.vlm"), "S", "K"}, pipe},
        {{"info", dir.File("zero.vlm")}, device},
        {{"ini", "set", dir.File("zero.vlm"), "S", "K", "V"}, device},
        {{"info", dir.File("folder.vlm")}, folder},
        {{"ini", "set", dir.File("folder.vlm"), "S", "K", "V"}, folder},
        {{"library", "check", dir.File("folder.vlm")}, folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProcessResult result = Run(c.args);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("this is a " + c.kind + ", not a file"), std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.vlm")));
}

TEST_F(HostileInput, PlaceholderChainsStopAtThePageBound) {
    // Each property holds the next placeholder sixteen times: a document of a few hundred
    // bytes whose page would be 16^8 copies long.
    const char* keys[] = {"Title", "Author", "Subject", "Category", "Tags", "Genre", "Summary"};
    const char* next[] = {"#AUTHOR#", "#SUBJECT#", "#CATEGORY#", "#TAGS#",
                          "#GENRE#",  "#SUMMARY#", "#RATING#"};
    std::string plain = "[Properties]\r\n";
    for (int i = 0; i < 7; ++i) {
        plain += std::string(keys[i]) + "=";
        for (int k = 0; k < 16; ++k)
            plain += next[i];
        plain += "\r\n";
    }
    plain += "Rating=#TITLE#\r\n[Sections]\r\nCount=1\r\n1=One\r\n[Section_One]\r\nCount=1\r\n1=#"
             "TITLE#\r\n";
    const std::string book = Packed("bomb.vlm", plain);
    EXPECT_LT(ReadFile(book).size(), 400u);
    const ProcessResult result = Run({"render", book});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("This chapter is too large to show"), std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("This chapter is too large to show"), std::string::npos);
    EXPECT_LT(result.out.size(), std::size_t(1) << 20);
}

TEST_F(HostileInput, AHugeStoredCountCostsNothingWhenTheListIsRewritten) {
    const std::string library = dir.File("Library.vlmLIB");
    WriteFile(library, "[Contents]\r\nCount=2000000000\r\n");
    std::filesystem::copy_file(kFixtures + "saga.stxt", dir.File("saga.stxt"));
    const ProcessResult added = Run({"library", "add", library, dir.File("saga.stxt")});
    EXPECT_FALSE(added.timedOut);
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const ProcessResult list = Run({"library", "list", library});
    EXPECT_FALSE(list.timedOut);
    EXPECT_NE(list.out.find("saga.stxt\t"), std::string::npos);
}

// Two writers change one book at once, each its own keys: both finish, every change of
// both is in the book, and the book is whole.
TEST_F(HostileInput, ConcurrentChangesToOneBookAreAllKept) {
    std::filesystem::copy_file(kFixtures + "saga.stxt", dir.File("saga.stxt"));
    const std::string book = dir.File("saga.vlm");
    ASSERT_EQ(Run({"pack", dir.File("saga.stxt"), book}).exitCode, 0);
    const std::string sectionsBefore = Run({"sections", book}).out;
    constexpr int kChanges = 100;
    auto writer = [&](const std::string& prefix, int& failures) {
        for (int i = 0; i < kChanges; ++i) {
            const ProcessResult set = Run({"ini", "set", book, "Options",
                                           prefix + std::to_string(i % 10), std::to_string(i)});
            if (set.exitCode != 0) ++failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    std::thread a(writer, "A", std::ref(failuresA));
    std::thread b(writer, "B", std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    EXPECT_EQ(Run({"sections", book}).out, sectionsBefore) << "the book is whole";
    for (const char* prefix : {"A", "B"})
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(Run({"ini", "get", book, "Options", prefix + std::to_string(k)}).out,
                      std::to_string(kChanges - 10 + k) + "\n")
                << prefix << k << ": the last value of each key";
    EXPECT_TRUE(vlmtest::Leftovers(dir.Path()).empty());
    EXPECT_TRUE(vlmtest::Leftovers(dir.File("runtime/vlmreader")).empty());
}

// Two books of one name in two folders, changed at once, never replace each other.
TEST_F(HostileInput, SameNamedBooksInTwoFoldersStayApart) {
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    for (const char* side : {"a", "b"})
        Packed(std::string(side) + "/book.vlm",
               std::string("[Properties]\r\nTitle=Book ") + side +
                   "\r\n[Sections]\r\nCount=1\r\n1=One\r\n[Section_One]\r\nCount=1\r\n1=Text\r\n");
    auto writer = [&](const std::string& side) {
        for (int i = 0; i < 40; ++i)
            Run({"ini", "set", dir.File(side + "/book.vlm"), "Options", "Turn", std::to_string(i)});
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    for (const char* side : {"a", "b"}) {
        const std::string book = dir.File(std::string(side) + "/book.vlm");
        EXPECT_EQ(Run({"ini", "get", book, "Properties", "Title"}).out,
                  std::string("Book ") + side + "\n");
        EXPECT_EQ(Run({"ini", "get", book, "Options", "Turn"}).out, "39\n");
    }
}

// Files that are not vlmtool's to replace, and changes that must keep what they did not
// touch: each case with the file it starts from and what must become of it.
TEST_F(HostileInput, FilesThatAreNotOursAreRefusedAndHandWrittenLinesKept) {
    std::filesystem::copy_file(kFixtures + "saga.stxt", dir.File("saga.stxt"));
    const std::string notes = dir.File("notes.vlmLIB");
    const std::string diary = "Dear diary,\nthis is no library.\n";
    WriteFile(notes, diary);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"library", "add", notes, dir.File("saga.stxt")},
             {"library", "list", notes},
             {"library", "check", notes},
             {"library", "add", dir.File("passwd"), dir.File("saga.stxt")}}) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 1) << result.out;
        EXPECT_NE(result.err.find("is not a library"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("left untouched"), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadFile(notes), diary);
    EXPECT_FALSE(std::filesystem::exists(dir.File("passwd")));

    // A hand-written preamble, comments and blank lines survive `ini set` byte for byte.
    const std::string ini = dir.File("hand.cfg");
    const std::string before =
        "# written by hand\n\n[Options]\n; the size\nTextSize=12\n\n[Mine]\nx=1";
    WriteFile(ini, before);
    ASSERT_EQ(Run({"ini", "set", ini, "Options", "TextSize", "14"}).exitCode, 0);
    std::string after = before;
    after.replace(after.find("TextSize=12"), 11, "TextSize=14");
    EXPECT_EQ(ReadFile(ini), after);
}

// Without a runtime folder another local user cannot take the private folder first: a
// folder of theirs in the shared temporary folder is ignored and vlmtool still changes a
// book.
TEST_F(HostileInput, AFolderSquattedInTheTemporaryFolderChangesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "making a folder another user owns needs root";
    const std::string temp = dir.File("tmp");
    std::filesystem::create_directories(temp);
    const std::string squatted = temp + "/vlmreader-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(squatted.c_str(), 0777), 0);
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp ? oldTemp : "";
    setenv("TMPDIR", temp.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    const std::string book = Packed("saga.vlm", ReadFile(kFixtures + "saga.stxt"));
    const ProcessResult set = Run({"ini", "set", book, "Options", "LastChapter", "Two"});
    const ProcessResult got = Run({"ini", "get", book, "Options", "LastChapter"});
    if (savedTemp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", savedTemp.c_str(), 1);
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(got.out, "Two\n");
    EXPECT_TRUE(std::filesystem::is_empty(squatted)) << "nothing of ours went into their folder";
}
