// The list commands: adding with copies, import, refreshing marked rows, removing
// missing and checked entries, clearing.

#include <gtest/gtest.h>

#include <filesystem>

#include "LibraryTestSupport.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using namespace vlmtest;

namespace {

DocumentShape Titled(const std::string& title) {
    return DocumentShape{{{"Title", title}, {"Category", "Cat " + title}}, {{"One", {"a b c"}}}, "{X}"};
}

std::vector<std::string> Contents(const std::string& library) {
    std::vector<std::string> keys;
    (*OpenIniFile(library))->ReadList("Contents", keys, "");
    return keys;
}

std::vector<std::string> Keys(const LibraryState& state) {
    std::vector<std::string> keys;
    for (const auto& row : state.rows) keys.emplace_back(row.Key());
    return keys;
}

// A library of the given documents (".stxt" files in the fixture's folder), loaded.
void MakeLibrary(LibraryFixture& f, const std::vector<std::string>& titles) {
    std::vector<std::string> files;
    for (const auto& title : titles) {
        files.push_back(f.dir.File(title + ".stxt"));
        WriteDocument(files.back(), Titled(title));
    }
    AddFilesToLibrary(f.state, files, {}, f.documents, f.dialogs);
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    f.dialogs = ScriptedDialogs();
}

} // namespace

TEST(LibraryActions, AddWithCopyIntoTheLibraryFolder) {
    LibraryFixture f;
    std::filesystem::create_directories(f.dir.File("in"));
    std::filesystem::create_directories(f.dir.File("lib"));
    const std::string a = f.dir.File("in/A.stxt"), b = f.dir.File("in/B.stxt"),
                      c = f.dir.File("in/C.stxt");
    for (const auto& path : {a, b, c}) WriteDocument(path, Titled(ExtractFileName(path)));
    WriteDocument(f.dir.File("lib/B.stxt"), Titled("older B"));
    const auto old = std::filesystem::last_write_time(a) - std::chrono::hours(50);
    std::filesystem::last_write_time(a, old);

    f.dialogs.answers = {true};
    const AddFilesReport report = AddFilesToLibrary(
        f.state, {a, b, c, f.dir.File("in/missing.stxt")}, {true, f.dir.File("lib")}, f.documents,
        f.dialogs);
    EXPECT_EQ(f.dialogs.questions,
              std::vector<std::string>{"Copy these \"4\" files to library directory?"});
    // The missing file cannot be copied; B's name is taken, so B is added where it is.
    EXPECT_EQ(report.added, 3);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(f.dialogs.statuses.back(), "Added \"3\" Files to Library. Failed to Add \"1\" files!");
    EXPECT_EQ(Keys(f.state), (std::vector<std::string>{"lib/A.stxt", "in/B.stxt", "lib/C.stxt"}));
    EXPECT_EQ(ReadFile(f.dir.File("lib/A.stxt")), ReadFile(a));
    EXPECT_EQ(std::filesystem::last_write_time(f.dir.File("lib/A.stxt")), old);
    EXPECT_EQ(ReadDocumentText(f.dir.File("lib/B.stxt")), DocumentText(Titled("older B")));

    // Answering No adds the files where they are.
    LibraryFixture g;
    WriteDocument(g.dir.File("D.stxt"), Titled("D"));
    g.dialogs.answers = {false};
    AddFilesToLibrary(g.state, {g.dir.File("D.stxt")}, {true, g.dir.File("lib")}, g.documents,
                      g.dialogs);
    EXPECT_EQ(Keys(g.state), std::vector<std::string>{"D.stxt"});
}

TEST(LibraryActions, CheckForMissingEntriesRemovesRowContentsAndSection) {
    LibraryFixture f;
    MakeLibrary(f, {"Alpha", "Beta", "Gamma", "Delta"});
    std::filesystem::remove(f.dir.File("Beta.stxt"));
    std::filesystem::remove(f.dir.File("Delta.stxt"));

    f.dialogs.answers = {false};
    EXPECT_TRUE(CheckMissingEntries(f.state, f.dialogs)->empty());
    EXPECT_EQ(f.state.rows.size(), 4u);

    f.dialogs.answers = {true};
    auto removed = CheckMissingEntries(f.state, f.dialogs);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, (std::vector<std::string>{"Beta.stxt", "Delta.stxt"}));
    EXPECT_EQ(Keys(f.state), (std::vector<std::string>{"Alpha.stxt", "Gamma.stxt"}));
    EXPECT_EQ(Contents(f.state.libraryFile),
              (std::vector<std::string>{"Alpha.stxt", "Gamma.stxt"}));
    EXPECT_FALSE((*OpenIniFile(f.state.libraryFile))->SectionExists("Item_Beta.stxt"));
    EXPECT_TRUE((*OpenIniFile(f.state.libraryFile))->SectionExists("Item_Alpha.stxt"));
}

TEST(LibraryActions, DeleteRemovesExactlyTheCheckedRows) {
    LibraryFixture f;
    MakeLibrary(f, {"A", "B", "C", "D", "E"});
    for (int i : {0, 2, 3}) f.state.rows[i].checked = true;
    f.state.rows[1].selected = true;
    f.dialogs.answers = {true};
    auto removed = DeleteCheckedEntries(f.state, f.dialogs);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, (std::vector<std::string>{"A.stxt", "C.stxt", "D.stxt"}));
    EXPECT_EQ(Keys(f.state), (std::vector<std::string>{"B.stxt", "E.stxt"}));
    EXPECT_EQ(Contents(f.state.libraryFile), (std::vector<std::string>{"B.stxt", "E.stxt"}));
    EXPECT_TRUE(FileExists(f.dir.File("A.stxt"))); // documents are never touched
}

TEST(LibraryActions, ChecksAndDeleteWithoutALibraryFile) {
    LibraryFixture f;
    MakeLibrary(f, {"A", "B"});
    ChangeChecks(f.state, CheckChange::CheckAll);
    EXPECT_TRUE(f.state.rows[0].checked && f.state.rows[1].checked);
    f.state.rows[0].checked = false;
    ChangeChecks(f.state, CheckChange::Invert);
    EXPECT_TRUE(f.state.rows[0].checked && !f.state.rows[1].checked);
    ChangeChecks(f.state, CheckChange::UncheckAll);
    EXPECT_FALSE(f.state.rows[0].checked || f.state.rows[1].checked);

    std::filesystem::remove(f.state.libraryFile);
    f.state.rows[0].checked = true;
    f.dialogs.answers = {true, true};
    EXPECT_TRUE(DeleteCheckedEntries(f.state, f.dialogs)->empty());
    EXPECT_TRUE(CheckMissingEntries(f.state, f.dialogs)->empty());
    EXPECT_TRUE(f.dialogs.questions.empty());
    const std::string warning =
        "Cannot operate on that file! \"" + f.state.libraryFile + "\" It's Missing!";
    EXPECT_EQ(f.dialogs.warnings,
              (std::vector<vlmtest::RecordingDialogs::Warning>{{"VLMReader", warning},
                                                               {"VLMReader", warning}}));
    EXPECT_EQ(f.state.rows.size(), 2u);
}

TEST(LibraryActions, ClearDeletesTheFileAndKeepsItsName) {
    LibraryFixture f;
    MakeLibrary(f, {"A"});
    f.state.results = f.state.rows;
    f.dialogs.answers = {false, true, true};
    EXPECT_FALSE(ClearLibrary(f.state, f.dialogs));
    EXPECT_EQ(f.state.rows.size(), 1u);
    EXPECT_TRUE(ClearLibrary(f.state, f.dialogs));
    EXPECT_TRUE(f.state.rows.empty());
    EXPECT_EQ(f.state.results.size(), 1u);
    EXPECT_FALSE(FileExists(f.state.libraryFile));
    EXPECT_FALSE(f.state.libraryFile.empty());
    EXPECT_FALSE(ClearLibrary(f.state, f.dialogs)); // nothing left to delete
    EXPECT_EQ(f.dialogs.warnings,
              (std::vector<vlmtest::RecordingDialogs::Warning>{
                  {"VLMReader", "Library cleared and file deleted!"},
                  {"VLMReader", "Failed to delete the library file!"}}));
}

TEST(LibraryActions, RefreshMarkedRowsAndImportRecentFiles) {
    LibraryFixture f;
    MakeLibrary(f, {"A", "B", "C"});
    WriteDocument(f.dir.File("A.stxt"), Titled("A2"));
    WriteDocument(f.dir.File("B.stxt"), Titled("B2"));
    WriteDocument(f.dir.File("C.stxt"), Titled("C2"));
    f.state.rows[0].checked = true;  // A
    f.state.rows[2].selected = true; // C
    f.dialogs.answers = {true};
    const auto refreshed = RefreshMarkedRows(f.state, f.documents, f.dialogs);
    ASSERT_EQ(refreshed.size(), 2u);
    std::vector<std::string> titles;
    for (const auto& row : f.state.rows) titles.emplace_back(row.Cell(colTitle));
    EXPECT_EQ(titles, (std::vector<std::string>{"A2", "B", "C2"}));
    EXPECT_EQ(f.state.cloudTree[0].children,
              (std::vector<std::string>{"Cat A2", "Cat B", "Cat C2"}));

    const std::string config = f.dir.File("VLMReader.cfg");
    WriteDocument(f.dir.File("D.stxt"), Titled("D"));
    WriteFile(config, "[FileMRU]\r\nCount=2\r\n1=" + f.dir.File("D.stxt") + "\r\n2=" +
                          f.dir.File("A.stxt") + "\r\n");
    f.dialogs.answers = {true};
    auto imported = ImportRecentFiles(f.state, config, f.documents, f.dialogs);
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->size(), 2u);
    EXPECT_EQ(*(*imported)[0].outcome, AddOutcome::Added);
    EXPECT_EQ(*(*imported)[1].outcome, AddOutcome::AlreadyListed);
    EXPECT_EQ(f.state.rows.back().Key(), "D.stxt"); // sorted by title: D comes last
    EXPECT_EQ(f.dialogs.questions.back(),
              "Are you sure you with to add all recently opened files to library?");
}
