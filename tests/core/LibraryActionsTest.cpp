// The list's pieces in the core: copying into the library folder, the missing-entries
// check as vlmtool runs it, and the check boxes. The list commands as the window runs
// them (adding, importing, refreshing, deleting, clearing) are driven through the window
// in tests/app/LibraryWindowTest.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "LibraryTestSupport.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryFolderScan.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using namespace vlmtest;

namespace {

// Title and category follow from the argument, but the identity is the same for every document
// made here. Tests using this helper therefore tell documents apart by file name.
DocumentShape Titled(const std::string& title) {
    return DocumentShape{
        {{"Title", title}, {"Category", "Cat " + title}}, {{"One", {"a b c"}}}, "{X}"};
}

// Opens the library file anew on each call, so the result is what was saved and not what the state
// holds in memory. The file must exist and be readable.
std::vector<std::string> Contents(const std::string& library) {
    std::vector<std::string> keys;
    (*OpenIniFile(library))->ReadList("Contents", keys, "");
    return keys;
}

// The in-memory counterpart of Contents: comparing the two shows whether the rows and the file
// agree, order included.
std::vector<std::string> Keys(const LibraryState& state) {
    std::vector<std::string> keys;
    for (const auto& row : state.rows)
        keys.emplace_back(row.Key());
    return keys;
}

// A library of the given documents (".stxt" files in the fixture's folder), loaded.
void MakeLibrary(LibraryFixture& f, const std::vector<std::string>& titles) {
    std::vector<std::string> files;
    for (const auto& title : titles) {
        files.push_back(f.dir.File(title + ".stxt"));
        WriteDocument(files.back(), Titled(title));
    }
    // ASSERT_TRUE needs a function that returns void, so the fixture is filled through the
    // reference. A failure here leaves this helper only, not the test that called it.
    for (const auto& file : files)
        ASSERT_TRUE(AddToLibrary(f.state, file, f.documents, f.dialogs));
    // Loading again replaces the rows left by the adds with rows read from the file.
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    // Fresh dialogs drop whatever the set-up recorded, so a test can check that its own call
    // raised no question or exactly one warning.
    f.dialogs = ScriptedDialogs();
}

} // namespace

// The library folder's documents as the window takes them in by itself: whole ones only,
// in subfolders too, and no more than its limits allow.
TEST(LibraryFolderScan, FindsSettledDocumentsWithinItsLimits) {
    TempDir dir;
    // Read once, so all cases are measured from the same moment. An hour is far beyond the two
    // seconds the scan asks for, which keeps a slow run from changing the outcome.
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto old = now - std::chrono::hours(1);
    struct Case {
        const char* name;
        std::filesystem::file_time_type changed;
        bool taken;
    };
    const Case cases[] = {
        {"a.vlm", old, true},
        {"B.STXT", old, true},
        {"sub/deeper/c.vlm", old, true},
        {"d.vlm.tmp-42-0a1b2c3d", old, false}, // our own save under way
        {".e.vlm", old, false},
        {"f.txt", old, false},
        {"g.vlm", now, false},                         // changed a moment ago
        {"h.vlm", now + std::chrono::hours(1), false}, // a clock ahead: not settled either
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(c.name)).parent_path());
        WriteFile(dir.File(c.name), "x");
        // Must come after the write, which sets the time to the present.
        std::filesystem::last_write_time(dir.File(c.name), c.changed);
    }
    // The link points to the folder that contains it, so a scan that followed it would meet
    // sub/deeper/c.vlm again and again.
    std::filesystem::create_directory_symlink(dir.File("sub"), dir.File("sub/loop"));
    FolderScan scan = ScanLibraryFolder(dir.File(""), std::chrono::seconds(2));
    // A directory is read in no fixed order, so both lists are sorted before they are compared.
    std::sort(scan.documents.begin(), scan.documents.end());
    std::vector<std::string> taken;
    for (const Case& c : cases)
        if (c.taken) taken.push_back(dir.File(c.name));
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(scan.documents, taken);
    // Only g.vlm and h.vlm count as unsettled. The temporary, hidden and .txt files are passed
    // over without being counted.
    EXPECT_EQ(scan.unsettled, 2u);
    // The three are the root, sub and sub/deeper.
    EXPECT_EQ(scan.folders.size(), 3u) << "the link back up is not followed";
    EXPECT_FALSE(scan.cut);

    // Each limit is lowered by itself, with the others back at their defaults, so the cut can only
    // come from that one. Two folders are too few for the three that exist.
    FolderScanLimits few;
    few.folders = 2;
    EXPECT_TRUE(ScanLibraryFolder(dir.File(""), std::chrono::seconds(2), few).cut);
    few = {};
    few.entries = 3;
    EXPECT_TRUE(ScanLibraryFolder(dir.File(""), std::chrono::seconds(2), few).cut);
    few = {};
    // c.vlm lies two folders down and is out of reach, which leaves a.vlm and B.STXT. The cut flag
    // tells the caller that the list is not complete.
    few.depth = 1;
    const FolderScan shallow = ScanLibraryFolder(dir.File(""), std::chrono::seconds(2), few);
    EXPECT_TRUE(shallow.cut);
    EXPECT_EQ(shallow.documents.size(), 2u);
    // A folder that does not exist shows up as an empty folder list.
    EXPECT_TRUE(ScanLibraryFolder(dir.File("missing"), std::chrono::seconds(2)).folders.empty());
}

TEST(LibraryActions, CopyIntoTheLibraryFolderKeepsContentAndTime) {
    LibraryFixture f;
    std::filesystem::create_directories(f.dir.File("in"));
    std::filesystem::create_directories(f.dir.File("lib"));
    const std::string a = f.dir.File("in/A.stxt");
    WriteDocument(a, Titled("A"));
    // Moved 50 hours back so that a copy stamped with the present time could not pass as equal.
    const auto old = std::filesystem::last_write_time(a) - std::chrono::hours(50);
    std::filesystem::last_write_time(a, old);

    auto copied = CopyIntoLibraryFolder(a, f.dir.File("lib"));
    ASSERT_TRUE(copied) << copied.error().message;
    EXPECT_EQ(*copied, f.dir.File("lib/A.stxt"));
    EXPECT_EQ(ReadFile(*copied), ReadFile(a));
    EXPECT_EQ(std::filesystem::last_write_time(*copied), old);

    // A file that is not there, or a folder that is not, gives no copy.
    EXPECT_FALSE(CopyIntoLibraryFolder(f.dir.File("in/missing.stxt"), f.dir.File("lib")));
    // The failed copy must not leave an empty file behind under the target name.
    EXPECT_FALSE(FileExists(f.dir.File("lib/missing.stxt")));
    auto nowhere = CopyIntoLibraryFolder(a, f.dir.File("nowhere"));
    ASSERT_FALSE(nowhere);
    // The target folder is not created on demand; its absence is reported as a failed write.
    EXPECT_EQ(nowhere.error().code, ErrorCode::WriteFailed);
}

TEST(LibraryActions, CheckForMissingEntriesRemovesRowContentsAndSection) {
    LibraryFixture f;
    MakeLibrary(f, {"Alpha", "Beta", "Gamma", "Delta"});
    std::filesystem::remove(f.dir.File("Beta.stxt"));
    std::filesystem::remove(f.dir.File("Delta.stxt"));

    // A refusal is still a successful call: it returns an empty list and keeps all four rows, so
    // the same state can be asked again below.
    f.dialogs.answers = {false};
    EXPECT_TRUE(CheckMissingEntries(f.state, f.dialogs)->empty());
    EXPECT_EQ(f.state.rows.size(), 4u);

    f.dialogs.answers = {true};
    auto removed = CheckMissingEntries(f.state, f.dialogs);
    ASSERT_TRUE(removed);
    // The removed keys come back in list order, and the row, the Contents entry and the Item_
    // section must all go together. The checks below look at each of the three.
    EXPECT_EQ(*removed, (std::vector<std::string>{"Beta.stxt", "Delta.stxt"}));
    EXPECT_EQ(Keys(f.state), (std::vector<std::string>{"Alpha.stxt", "Gamma.stxt"}));
    EXPECT_EQ(Contents(f.state.libraryFile),
              (std::vector<std::string>{"Alpha.stxt", "Gamma.stxt"}));
    EXPECT_FALSE((*OpenIniFile(f.state.libraryFile))->SectionExists("Item_Beta.stxt"));
    EXPECT_TRUE((*OpenIniFile(f.state.libraryFile))->SectionExists("Item_Alpha.stxt"));
}

TEST(LibraryActions, ChecksAndTheMissingCheckWithoutALibraryFile) {
    LibraryFixture f;
    MakeLibrary(f, {"A", "B"});
    ChangeChecks(f.state, CheckChange::CheckAll);
    EXPECT_TRUE(f.state.rows[0].checked && f.state.rows[1].checked);
    // Makes the two rows differ before inverting. From off and on the result must be on and off,
    // which neither checking nor clearing both rows would give.
    f.state.rows[0].checked = false;
    ChangeChecks(f.state, CheckChange::Invert);
    EXPECT_TRUE(f.state.rows[0].checked && !f.state.rows[1].checked);
    ChangeChecks(f.state, CheckChange::UncheckAll);
    EXPECT_FALSE(f.state.rows[0].checked || f.state.rows[1].checked);

    // The rows stay in memory while their file is gone. A yes is lined up in the dialogs, so the
    // empty question list proves that the check stops before asking.
    std::filesystem::remove(f.state.libraryFile);
    f.dialogs.answers = {true};
    EXPECT_TRUE(CheckMissingEntries(f.state, f.dialogs)->empty());
    EXPECT_TRUE(f.dialogs.questions.empty());
    const std::string warning =
        "Cannot operate on that file! \"" + f.state.libraryFile + "\" It's Missing!";
    EXPECT_EQ(f.dialogs.warnings,
              (std::vector<vlmtest::RecordingDialogs::Warning>{{"VLMReader", warning}}));
    EXPECT_EQ(f.state.rows.size(), 2u);
}
