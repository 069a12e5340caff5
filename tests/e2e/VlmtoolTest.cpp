// vlmtool as a user runs it: pack, unpack and ini on real files, including documents
// written by other zlib encoders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"
#include "core/platform/FileLock.h"

using vlmtest::ProcessResult;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
// These tests run the tool on files in a temporary folder that is new for each test, then check
// its exit code, its output and the bytes left on disk. Fixtures are copied in with Copy before
// use, so commands that write never touch the originals. Across the tests the exit codes keep one
// meaning: 0 for success, 1 for a file that cannot be used, 2 for a wrong command line. Several
// tests also check what must not happen: a needless rewrite, a leftover working copy, or a read
// that waits for a lock.
const std::string kFixtures = VLM_E2E_DATA;

class Vlmtool : public ::testing::Test {
protected:
    // googletest calls this before each test body, so the folder has become the home before the
    // first Run.
    void SetUp() override { dir.BecomeHome(); }
    ProcessResult Run(std::vector<std::string> args) {
        return vlmtest::RunProcess(VLMTOOL_PATH, args);
    }
    // Returns the full path of the copy. The new name matters, since the tool goes by it:
    // unpacking foreign.vlm without a target writes foreign.stxt beside it.
    std::string Copy(const std::string& fixture, const std::string& as) {
        const std::string path = dir.File(as);
        WriteFile(path, ReadFile(kFixtures + "/" + fixture));
        return path;
    }
    TempDir dir;
};
} // namespace

TEST_F(Vlmtool, HelpAndUsageErrors) {
    auto help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: vlmtool"), std::string::npos);
    // In turn: no command, an unknown one, a missing file name, a missing key, an unknown ini
    // command, and one argument too many.
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"frobnicate"},
                                                                  {"pack"},
                                                                  {"ini", "get", "x.stxt"},
                                                                  {"ini", "bogus", "x"},
                                                                  {"unpack", "a", "b", "c"}}) {
        auto result = Run(args);
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args[0]);
        // Searching backwards from position 0 can match only at 0, so this asks whether the
        // message starts with the prefix.
        EXPECT_EQ(result.err.rfind("vlmtool: ", 0), 0u);
    }
}

TEST_F(Vlmtool, PackWritesCrLfLevelNine) {
    const std::string input = dir.File("book.txt");
    // The input mixes LF and a lone CR and ends without a line end; the packed text must have CRLF
    // throughout, the last line included.
    WriteFile(input, "[Header]\nTitle=LF only\n[Sections]\rCount=0");
    auto result = Run({"pack", input});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string packed = ReadFile(dir.File("book.vlm"));
    ASSERT_GE(packed.size(), 2u);
    // These are the two bytes of a zlib header: 78 for deflate with a 32 KB window, DA for the
    // highest compression class. Together they make 30938, a multiple of 31 as zlib requires.
    EXPECT_EQ(packed.substr(0, 2), "\x78\xDA");
    EXPECT_EQ(vlm::InflateDocument(packed).value(),
              "[Header]\r\nTitle=LF only\r\n[Sections]\r\nCount=0\r\n");

    ASSERT_EQ(Run({"unpack", dir.File("book.vlm"), dir.File("back.stxt")}).exitCode, 0);
    EXPECT_EQ(ReadFile(dir.File("back.stxt")),
              "[Header]\r\nTitle=LF only\r\n[Sections]\r\nCount=0\r\n");
}

TEST_F(Vlmtool, ReadsDocumentsFromOtherEncoders) {
    const std::string plain = ReadFile(kFixtures + "/plain.stxt");
    for (const char* name :
         {"python-level1.vlm", "python-level6.vlm", "python-level9.vlm", "pigz.vlm"}) {
        // Every round uses the same names, so from the second one on unpack finds a foreign.stxt
        // already there and must still succeed.
        const std::string doc = Copy(name, "foreign.vlm");
        auto result = Run({"unpack", doc});
        ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_EQ(ReadFile(dir.File("foreign.stxt")), plain) << name;
        auto title = Run({"ini", "get", doc, "Header", "Title"});
        EXPECT_EQ(title.out, "The Lighthouse Keeper\n") << name;
    }
}

TEST_F(Vlmtool, RefusesWhatIsNotADocument) {
    // The reason is a part of the expected message. Gzip is recognised and named, while raw
    // deflate data and plain text are both reported as lacking a zlib header.
    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {Copy("gzip.vlm", "gz.vlm"), "gzip"},
        {Copy("raw-deflate.vlm", "raw.vlm"), "no zlib header"},
        {Copy("plain.stxt", "text.vlm"), "no zlib header"},
        {dir.File("missing.vlm"), "does not exist"},
    };
    const std::string good = ReadFile(kFixtures + "/python-level9.vlm");
    // Half of a good document still begins with a valid header, so the fault shows only while
    // inflating. For this file and the empty one just the exit code is checked, not the wording.
    WriteFile(dir.File("short.vlm"), good.substr(0, good.size() / 2));
    WriteFile(dir.File("empty.vlm"), "");
    for (const auto& c : cases) {
        auto result = Run({"unpack", c.file, dir.File("out.stxt")});
        EXPECT_EQ(result.exitCode, 1) << c.file;
        EXPECT_NE(result.err.find("vlmtool: " + c.file + ": "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_EQ(Run({"ini", "sections", c.file}).exitCode, 1) << c.file;
    }
    for (const char* name : {"short.vlm", "empty.vlm"}) {
        auto result = Run({"unpack", dir.File(name), dir.File("out.stxt")});
        EXPECT_EQ(result.exitCode, 1) << name;
    }
    // All failed unpacks above were given this one target, so a single look at the end covers them
    // all.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.stxt")));
    // A read needs no working copy at all, so the folder may not even be there.
    const std::string work = dir.File("runtime/vlmreader");
    // The order of the two tests matters: is_empty throws when the folder does not exist.
    EXPECT_TRUE(!std::filesystem::exists(work) || std::filesystem::is_empty(work))
        << "no working copy is left behind";
}

TEST_F(Vlmtool, IniCommandsOnPlainFiles) {
    const std::string cfg = dir.File("VLMReader.cfg");
    WriteFile(
        cfg,
        "[Options]\r\nFontSize=12\r\n\r\n[FileMRU]\r\nCount=2\r\n1=/a.vlm\r\n2=/b.vlm\r\n\r\n");
    // Section and key names are matched without regard to case.
    EXPECT_EQ(Run({"ini", "get", cfg, "options", "FONTSIZE"}).out, "12\n");
    EXPECT_EQ(Run({"ini", "get", cfg, "Options", "Missing", "dflt"}).out, "dflt\n");
    EXPECT_EQ(Run({"ini", "sections", cfg}).out, "Options\nFileMRU\n");
    // "keys" shows Count like any other key, while "list" below leaves it out and prints just the
    // numbered values.
    EXPECT_EQ(Run({"ini", "keys", cfg, "FileMRU"}).out, "Count\n1\n2\n");
    EXPECT_EQ(Run({"ini", "list", cfg, "FileMRU"}).out, "/a.vlm\n/b.vlm\n");

    // The inode number tells whether the file was replaced: a new file written while the old one
    // still exists must have another number.
    struct stat before {};
    stat(cfg.c_str(), &before);
    const ino_t inode = before.st_ino;
    ASSERT_EQ(Run({"ini", "set", cfg, "Options", "FontSize", "12"}).exitCode, 0);
    struct stat after {};
    stat(cfg.c_str(), &after);
    EXPECT_EQ(after.st_ino, inode) << "an unchanged value must leave the file untouched";

    ASSERT_EQ(Run({"ini", "set", cfg, "Options", "Theme", "Night"}).exitCode, 0);
    // Without a key, delete removes the whole section; with one, as in the next command, it
    // removes that key alone.
    ASSERT_EQ(Run({"ini", "delete", cfg, "FileMRU"}).exitCode, 0);
    ASSERT_EQ(Run({"ini", "delete", cfg, "Options", "FontSize"}).exitCode, 0);
    EXPECT_EQ(ReadFile(cfg), "[Options]\r\nTheme=Night\r\n\r\n");
}

// This test process stands for a reader changing the files: while it holds their change
// locks, the commands that only read answer at once and in full (a reader that waited for
// the lock would give up after ten seconds with an error).
TEST_F(Vlmtool, ReadsAnswerWhileAnotherProgramHoldsTheFilesForChange) {
    const std::string cfg = dir.File("VLMReader.cfg");
    WriteFile(
        cfg,
        "[Options]\r\nFontSize=12\r\n\r\n[FileMRU]\r\nCount=2\r\n1=/a.vlm\r\n2=/b.vlm\r\n\r\n");
    const std::string doc = Copy("pigz.vlm", "Keeper.vlm");
    const std::string lib = dir.File("Library.vlmLIB");
    WriteFile(lib,
              "[Contents]\r\nCount=1\r\n1=Keeper.vlm\r\n\r\n[Item_Keeper.vlm]\r\nTitle=Keeper\r\n");
    // Keeps the locks beyond the loop that takes them; they must last until the commands below
    // have run.
    std::vector<vlm::FileLock> held;
    for (const std::string& path : {cfg, doc, lib}) {
        auto lock = vlm::LockFileForChange(path);
        ASSERT_TRUE(lock) << path;
        held.push_back(std::move(*lock));
    }
    const std::string before = ReadFile(cfg);
    struct Case {
        std::vector<std::string> args;
        std::string expected; // a part of what it prints
    };
    const Case cases[] = {
        {{"ini", "get", cfg, "Options", "FontSize"}, "12\n"},
        {{"ini", "list", cfg, "FileMRU"}, "/a.vlm\n/b.vlm\n"},
        {{"ini", "list", doc, "Sections"}, "Arrival\nStorm\n"},
        {{"info", doc}, "Title: "},
        {{"sections", doc}, "Arrival\nStorm\n"},
        {{"library", "list", lib}, "Keeper.vlm\t"},
    };
    for (const Case& c : cases) {
        // The limit of 60 seconds is longer than the ten a waiting reader would need to give up,
        // so such a wait shows up as the tool's own error and not as a cut-off run.
        const ProcessResult result = vlmtest::RunProcess(VLMTOOL_PATH, c.args, "", 60);
        EXPECT_EQ(result.exitCode, 0) << c.args[0] << " " << c.args[1] << ": " << result.err;
        EXPECT_NE(result.out.find(c.expected), std::string::npos)
            << c.args[0] << " " << c.args[1] << ": " << result.out;
    }
    EXPECT_EQ(ReadFile(cfg), before);
}

TEST_F(Vlmtool, IniSetOnCompressedDocumentWritesItBack) {
    const std::string doc = Copy("pigz.vlm", "Keeper.vlm");
    const std::string original = ReadFile(doc);
    // The fixture already has this title, so the command succeeds without writing.
    ASSERT_EQ(Run({"ini", "set", doc, "Header", "Title", "The Lighthouse Keeper"}).exitCode, 0);
    EXPECT_EQ(ReadFile(doc), original) << "nothing changed, nothing written";

    auto result = Run({"ini", "set", doc, "Options", "LastChapter", "Storm"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string packed = ReadFile(doc);
    EXPECT_EQ(packed.substr(0, 2), "\x78\xDA");
    EXPECT_EQ(Run({"ini", "get", doc, "Options", "LastChapter"}).out, "Storm\n");
    // Storing one value rewrites the whole compressed document, so the other sections are checked
    // to have survived.
    EXPECT_EQ(Run({"ini", "list", doc, "Sections"}).out, "Arrival\nStorm\n");
    // Unlike a plain read, a change is expected to have made the working folder; it must exist,
    // and be empty again.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("runtime/vlmreader")));

    // Replacing a file by renaming another over it needs write permission on the folder only, so
    // the file's mode would not stop that by itself: the tool has to notice it and refuse.
    chmod(doc.c_str(), 0444);
    auto refused = Run({"ini", "set", doc, "Options", "LastChapter", "Arrival"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("read-only"), std::string::npos) << refused.err;
    // Compared with the bytes after the first change, not with the original, which that change has
    // already replaced.
    EXPECT_EQ(ReadFile(doc), packed);
}
