// vlmtool import as a user runs it: the summary line, the refusal to overwrite, and
// nothing at all written when the import fails.

#include <gtest/gtest.h>

#include <filesystem>

#include "RunProcess.h"
#include "TempDir.h"
#include "core/document/Container.h"

using vlmtest::ProcessResult;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
// Imports small files made on the spot and compares the summary line, the exit code and the
// folder's contents. Without a destination the document lands beside its source under the same
// stem, so the source, the result and any leftovers share the one folder that Listing reads.
class ImportTool : public ::testing::Test {
protected:
    void SetUp() override { dir.BecomeHome(); }
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), "import");
        return vlmtest::RunProcess(VLMTOOL_PATH, args);
    }
    // Directory iteration has no fixed order, so the names are sorted to make two listings
    // comparable. Only names are compared, not contents.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};
} // namespace

TEST_F(ImportTool, WritesTheDocumentAndRefusesToOverwriteIt) {
    const std::string source = dir.File("tale.txt");
    WriteFile(source, "CHAPTER 1\n\nOne two three.\n\nCHAPTER 2\n\nFour five.\n");
    auto first = Run({source});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string dest = dir.File("tale.vlm");
    // Headings count as words: five in the first chapter with "CHAPTER 1", four in the second, 9
    // in all.
    EXPECT_EQ(first.out, "imported " + dest + ": 2 chapters, 9 words, 0 pictures\n");
    const std::string written = ReadFile(dest);
    auto plain = vlm::InflateDocument(written);
    ASSERT_TRUE(plain);
    EXPECT_NE(
        plain->find("[Section_CHAPTER 2]\r\nCount=2\r\n1=[H1]CHAPTER 2[/H1]\r\n2=Four five.\r\n"),
        std::string::npos);

    // Again: refused, naming the document, which stays as it was.
    WriteFile(source, "Changed.\n");
    // The source has changed by now, so an overwrite would show in the document's bytes.
    auto again = Run({source});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err.rfind("vlmtool: " + source + ": ", 0), 0u) << again.err;
    EXPECT_NE(again.err.find(dest), std::string::npos);
    EXPECT_EQ(ReadFile(dest), written);

    auto replaced = Run({source, "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    // Text without a chapter heading becomes a single chapter.
    EXPECT_EQ(replaced.out, "imported " + dest + ": 1 chapters, 1 words, 0 pictures\n");

    // Another destination, and the tool's own usage errors.
    auto other = Run({source, dir.File("other.vlm")});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(Run({}).exitCode, 2);
    EXPECT_EQ(Run({source, "a.vlm", "b.vlm"}).exitCode, 2);
    EXPECT_EQ(Run({source, "--bogus"}).exitCode, 2);
}

TEST_F(ImportTool, AFailedImportWritesNothing) {
    struct Case {
        std::string name, bytes;
    };
    // The explicit lengths keep the null bytes, at which a plain literal would end. The first
    // literal is split because the E after \x7F would be read as another hex digit.
    const Case cases[] = {
        {"binary.dat", std::string("\x7F"
                                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                   20)},
        {"empty-zip.epub", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
        {"truncated.epub", "PK\x03\x04\x14\0\0\0\0\0"},
        {"missing.txt", ""},
    };
    for (const Case& c : cases) {
        const std::string source = dir.File(c.name);
        // Empty bytes mean that the source is never created, which makes the missing-file case.
        if (!c.bytes.empty()) WriteFile(source, c.bytes);
        // Taken after the source is written, so any difference later comes from the import.
        const auto before = Listing();
        auto result = Run({source});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.err.rfind("vlmtool: " + source + ": ", 0), 0u) << result.err;
        EXPECT_EQ(Listing(), before) << c.name;
    }
}
