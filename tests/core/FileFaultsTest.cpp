// Files that are not ours, damaged lists and concurrent adds, each with the file it
// starts from and what must become of it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "LibraryFileEdit.h"
#include "LibraryTestSupport.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"

using namespace vlm;
using namespace vlmtest;

namespace {
DocumentShape Book() {
    return DocumentShape{{{"Title", "A Book"}}, {{"One", {"Hello, world!"}}}, ""};
}
} // namespace

// A library path that names a file of another kind: every way the program would read or
// write the library refuses it with a message, and the file keeps every byte.
TEST(FileFaults, ALibraryPathNamingAnotherFileLeavesItUntouched) {
    const struct {
        const char* label;
        const char* name;
        std::string content; // empty: no file at all
        bool accepted;
    } cases[] = {
        {"a text file", "notes.vlmLIB", "Dear diary,\nnothing here is a library.\n", false},
        {"another program's INI file", "other.vlmLIB", "[Settings]\nvalue=1\n", false},
        {"a library's name but no .vlmLIB", "passwd", "root:x:0:0:root:/root:/bin/bash\n", false},
        {"nothing there and the wrong name", "Library.txt", "", false},
        {"an empty file", "empty.vlmLIB", "\n", true},
        {"a library we created, with nothing in it yet", "new.vlmLIB",
         "[Header]\r\nCreated=2024-01-01\r\n", true},
        {"a library", "full.vlmLIB", "[Contents]\r\nCount=0\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LibraryFixture f;
        const std::string path = f.dir.File(c.name);
        if (!c.content.empty()) WriteFile(path, c.content);
        const bool existed = !c.content.empty();
        auto loaded = LoadLibrary(f.state, path, f.dialogs);
        EXPECT_EQ(bool(loaded), c.accepted);
        if (c.accepted) continue;
        EXPECT_EQ(loaded.error().code, ErrorCode::NotOurs);
        EXPECT_NE(loaded.error().message.find("is not a library"), std::string::npos)
            << loaded.error().message;
        EXPECT_NE(loaded.error().message.find("left untouched"), std::string::npos);
        EXPECT_TRUE(f.state.rows.empty());

        const std::string document = f.dir.File("Book.vlm");
        WriteDocument(document, Book());
        f.state.libraryFile = path;
        EXPECT_FALSE(CreateLibraryFile(path));
        EXPECT_FALSE(AddToLibrary(f.state, document, f.documents, f.dialogs));
        EXPECT_FALSE(AddSimpleSearchTerm(path, "term"));
        EXPECT_FALSE(SaveLibraryLayout(path, std::vector<std::int32_t>(17, 50), 1));
        if (existed)
            EXPECT_EQ(ReadFile(path), c.content);
        else
            EXPECT_FALSE(FileExists(path)) << "nothing created under a name not a library's";
    }
}

TEST(FileFaults, ASettingsPathNamingAnotherFileIsRefused) {
    TempDir dir;
    const struct {
        const char* name;
        const char* content; // null: no file
        bool accepted;
    } cases[] = {
        {"VLMReader.cfg", nullptr, true},
        {"VLMReader.cfg", "", true},
        {"VLMReader.cfg", "[Options]\r\nTextSize=12\r\n", true},
        {"VLMReader.cfg", "# some other program's settings\nkey=value\n", false},
        {"VLMReader.cfg", "[Contents]\r\nCount=0\r\n", false},
        {"settings.ini", nullptr, false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        std::remove(path.c_str());
        if (c.content) WriteFile(path, c.content);
        SCOPED_TRACE(std::string(c.name) + " holding " + (c.content ? c.content : "nothing"));
        auto opened = OpenOwnFile(path, kConfigurationKind);
        EXPECT_EQ(bool(opened), c.accepted);
        if (opened) continue;
        EXPECT_NE(opened.error().message.find("is not a settings file"), std::string::npos);
        if (c.content) {
            EXPECT_EQ(ReadFile(path), c.content);
        }
    }
    // A pipe where the settings should be is named, never opened.
    const std::string pipe = dir.File("pipe.cfg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto refused = CheckOwnPath(pipe, kConfigurationKind);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("named pipe"), std::string::npos);
}

// A stored count beyond the entries present gives no empty rows, and the list is stored
// again as it is.
TEST(FileFaults, AHugeOrGappedContentsCountGivesNoEmptyRows) {
    const struct {
        const char* label;
        std::string contents;
        std::vector<std::string> keys;
        bool damaged;
    } cases[] = {
        {"a huge count", "Count=2147483647\r\n1=a.stxt\r\n", {"a.stxt"}, true},
        {"a count one too many", "Count=3\r\n1=a.stxt\r\n2=b.stxt\r\n", {"a.stxt", "b.stxt"}, true},
        {"a gap", "Count=3\r\n1=a.stxt\r\n3=c.stxt\r\n", {"a.stxt", "c.stxt"}, true},
        {"a sound list", "Count=2\r\n1=a.stxt\r\n2=b.stxt\r\n", {"a.stxt", "b.stxt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LibraryFixture f;
        WriteFile(f.state.libraryFile, "[Contents]\r\n" + c.contents);
        ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
        std::vector<std::string> shown;
        for (const LibraryRow& row : f.state.rows)
            shown.emplace_back(row.Key());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.keys);
        auto library = OpenIniFile(f.state.libraryFile);
        const auto repaired = RepairedContents(**library);
        EXPECT_EQ(repaired.has_value(), c.damaged);
        if (repaired) {
            EXPECT_EQ(*repaired, c.keys);
        }
    }
}

// Two programs add the same document, each from the rows it loaded before the other's
// add: the second is told it is already listed and changes nothing.
TEST(FileFaults, AnAddAnotherProgramJustMadeIsAlreadyListed) {
    LibraryFixture first;
    const std::string document = first.dir.File("Book.vlm");
    WriteDocument(document, Book());
    LibraryState second = first.state;
    ASSERT_TRUE(LoadLibrary(first.state, first.state.libraryFile, first.dialogs));
    ASSERT_TRUE(LoadLibrary(second, first.state.libraryFile, first.dialogs));
    ASSERT_EQ(*AddToLibrary(first.state, document, first.documents, first.dialogs),
              AddOutcome::Added);
    ASSERT_TRUE(
        SetLibraryItem(document, "LastChapter", "One", first.state.libraryFile, PathMode::Posix));
    const std::string before = ReadFile(first.state.libraryFile);
    EXPECT_EQ(*AddToLibrary(second, document, first.documents, first.dialogs),
              AddOutcome::AlreadyListed);
    EXPECT_EQ(ReadFile(first.state.libraryFile), before) << "their record is not reset";
}

// A named pipe under a listed document's name is said to be one: not "Missing!", and
// the missing-files check neither removes it nor opens it.
TEST(FileFaults, APipeInTheLibraryIsNamedForWhatItIs) {
    LibraryFixture f;
    ASSERT_EQ(mkfifo(f.dir.File("pipe.stxt").c_str(), 0600), 0);
    WriteFile(f.state.libraryFile, "[Contents]\r\nCount=2\r\n1=pipe.stxt\r\n2=gone.stxt\r\n");
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    ASSERT_EQ(f.state.rows.size(), 2u);
    for (const LibraryRow& row : f.state.rows)
        EXPECT_EQ(row.Cell(colModified),
                  row.Key() == "pipe.stxt" ? "Not a file: named pipe (FIFO)" : "Missing!");
    f.dialogs.answers = {true};
    auto removed = CheckMissingEntries(f.state, f.dialogs);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, std::vector<std::string>{"gone.stxt"});
    ASSERT_EQ(f.state.rows.size(), 1u);
    ASSERT_EQ(f.dialogs.warnings.size(), 1u);
    EXPECT_EQ(f.dialogs.warnings[0].message, "pipe.stxt: this is a named pipe (FIFO), not a file");
}
