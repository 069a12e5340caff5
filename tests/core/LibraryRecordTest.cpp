// The item record operations and the loader, on real library files.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "LibraryTestSupport.h"
#include "core/document/FileSession.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using namespace vlmtest;

namespace {
// Opens the file anew on each call, so the answer comes from what is on disk and not from a
// session's memory. A key that is not there gives "<absent>", which tells it apart from a key
// stored with an empty value. The file must be one that opens, since the result is used directly.
std::string Read(const std::string& file, const std::string& section, const std::string& key) {
    return (*OpenIniFile(file))->ReadString(section, key, "<absent>");
}
} // namespace

// The record operations on the library held in a session, as the window holds it: each
// change is made in memory and reaches the file with the session's save.
class LibraryRecordTest : public ::testing::Test {
protected:
    // The library file has to exist before the session opens on it. A failed ASSERT here keeps the
    // test body from running, so no test meets a null session.
    void SetUp() override {
        ASSERT_TRUE(CreateLibraryFile(lib));
        auto opened = FileSession::Open(lib, FileSession::Form::Plain, writer);
        ASSERT_TRUE(opened) << opened.error().message;
        session = std::move(*opened);
    }
    // The edit's outcome is carried out of the callback in a captured variable and returned, so a
    // refused value shows here. The save follows even a refused edit, and its own outcome is not
    // part of the result: a test must call Flush before it looks at the file.
    Result<void> Set(const std::string& path, std::string_view key, std::string_view text) {
        Result<void> set;
        session->Edit([&](IniFile& library) {
            // The library's path is passed along because an item's section is named relative to
            // it: Other/C.stxt in the library's folder goes to [Item_Other/C.stxt].
            set = SetLibraryItemValue(library, path, key, text, lib, PathMode::Posix);
        });
        session->Save(std::chrono::milliseconds(0));
        return set;
    }
    // Reads the session's store, so it sees a change at once, whether or not the save has reached
    // the disk.
    std::string Get(const std::string& path, std::string_view key) {
        return LibraryItemValue(session->Store(), path, key, lib, PathMode::Posix);
    }
    std::int32_t GetInteger(const std::string& path, std::string_view key) {
        return LibraryItemInteger(session->Store(), path, key, lib, PathMode::Posix);
    }
    // The file on disk once the session's saves are done.
    std::string OnDisk(const std::string& section, const std::string& key) {
        // Waits for the pending save first; without it the read could meet the file as it was
        // before the last Set.
        EXPECT_TRUE(session->Flush());
        return Read(lib, section, key);
    }

    // The order of these members matters. They are built from top to bottom, so the fixture exists
    // before its path is copied, and destroyed from bottom to top, so the session goes before the
    // writer and the folder goes last.
    LibraryFixture f;
    // A copy, because LoadLibrary sets the path in the state to the library it loads.
    const std::string lib = f.state.libraryFile;
    BackgroundWriter writer; // outlives the session
    std::unique_ptr<FileSession> session;
};

TEST_F(LibraryRecordTest, SetAndGetGoToTheItemSectionOfTheKey) {
    const std::string other = f.dir.File("Other/C.stxt");

    // Before anything is stored, a number reads as -1 and a text as empty; neither is an error.
    EXPECT_EQ(GetInteger(other, "OpenCount"), -1);
    EXPECT_EQ(Get(other, "LastChapter"), "");
    ASSERT_TRUE(Set(other, "OpenCount", "3"));
    EXPECT_EQ(OnDisk("Item_Other/C.stxt", "OpenCount"), "3");
    // Only OpenCount was set, so the date and the user name were added by the set operation
    // itself.
    EXPECT_NE(OnDisk("Item_Other/C.stxt", "DateModified"), "<absent>");
    EXPECT_EQ(OnDisk("Item_Other/C.stxt", "ModifiedBy"), CurrentUserName());
    EXPECT_EQ(GetInteger(other, "OpenCount"), 3);

    // A value that is not a number reads as -1; section names ignore case.
    ASSERT_TRUE(Set(f.dir.File("other/c.STXT"), "OpenCount", "many"));
    // The value went in under other/c.STXT and is read back through Other/C.stxt, so both
    // spellings reach one section and "many" has replaced "3".
    EXPECT_EQ(GetInteger(other, "OpenCount"), -1);
    // Key names ignore case too, and the text form still gives what the integer form could not
    // read.
    EXPECT_EQ(Get(other, "OPENCOUNT"), "many");
}

TEST_F(LibraryRecordTest, SetRefusesWhatWouldDamageTheFile) {
    const std::string book = f.dir.File("Book.vlm");
    // A good value first, so the file holds an item section that a bad write could damage.
    ASSERT_TRUE(Set(book, "LastChapter", "One"));
    // The snapshot below must be taken after this save has landed, or the late write would look
    // like a change made by the refused calls.
    ASSERT_TRUE(session->Flush());
    const std::string before = ReadFile(lib);
    EXPECT_FALSE(Set(book, "", "x")); // would erase
    // Stored as it is, the text after the break would become a line of its own in the file.
    EXPECT_FALSE(Set(book, "LastChapter", "a\r\nb"));
    // Here the line break sits in the path, which would carry it into the section header.
    EXPECT_FALSE(Set(f.dir.File("x\ny.vlm"), "LastPos", "1"));
    // Set saves after a refusal as well, so that save must be finished before the files are
    // compared.
    ASSERT_TRUE(session->Flush());
    EXPECT_EQ(ReadFile(lib), before);
}

TEST_F(LibraryRecordTest, UnlistedSectionGivesNoRow) {
    // Writes an item section but adds no entry to [Contents], and the loader takes its rows from
    // [Contents] alone.
    ASSERT_TRUE(Set(f.dir.File("Loose.vlm"), "LastChapter", "Two"));
    ASSERT_TRUE(session->Flush());
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    EXPECT_TRUE(f.state.rows.empty());
    // The load leaves the unlisted section where it is, so its data is still there.
    EXPECT_EQ(Read(f.state.libraryFile, "Item_Loose.vlm", "LastChapter"), "Two");
}

TEST(LibraryLoad, MissingFileIsCreatedWithItsHeader) {
    LibraryFixture f;
    const std::string lib = f.dir.File("New.vlmLIB");
    ASSERT_TRUE(LoadLibrary(f.state, lib, f.dialogs));
    EXPECT_EQ(f.state.libraryFile, lib);
    ASSERT_TRUE(FileExists(lib));
    EXPECT_NE(Read(lib, "Header", "Created"), "<absent>");
    EXPECT_EQ(Read(lib, "Header", "CreatedBy"), CurrentUserName());
    EXPECT_EQ(Read(lib, "Header", "CreatedOn"), ComputerName());
    // An empty library is no warning: the window says so beside its empty list.
    EXPECT_TRUE(f.dialogs.warnings.empty());
    // The new file stores no widths, so the defaults apply. The load builds the index tree too,
    // even with nothing to count.
    EXPECT_EQ(f.state.columnWidths, DefaultColumnWidths());
    EXPECT_EQ(f.state.cloudTree[0].text, "Categories (0)");

    // Loading again does not touch the header.
    const std::string before = ReadFile(lib);
    // Comparing the whole text shows that Created keeps its first value and nothing else is
    // rewritten.
    ASSERT_TRUE(LoadLibrary(f.state, lib, f.dialogs));
    EXPECT_EQ(ReadFile(lib), before);

    // A folder that does not exist cannot take the new file: an error, not silence.
    EXPECT_FALSE(LoadLibrary(f.state, f.dir.File("nowhere/Lib.vlmLIB"), f.dialogs));
}

TEST(LibraryLoad, RowsCellsAndDefaults) {
    LibraryFixture f;
    std::filesystem::create_directories(f.dir.File("Sub"));
    WriteFile(f.dir.File("Sub/Full.vlm"), "0123456789");
    WriteFile(f.dir.File("bare.stxt"), "abc");
    // Size=999 is stored against a file of ten bytes, to show which of the two the row takes. The
    // third entry names a file that does not exist, and only the first has an item section.
    WriteFile(f.state.libraryFile,
              "[Contents]\r\nCount=3\r\n1=Sub\\Full.vlm\r\n2=bare.stxt\r\n3=Gone.VLM\r\n"
              "[Item_Sub\\Full.vlm]\r\nTitle=Full\r\nAuthor=Ann\r\nCategory=Cat\r\n"
              "Summary=Sum\r\nGenre=Gen\r\nRating=5\r\nTags=a,b\r\nModified=then\r\n"
              "Size=999\r\nLastRead=yesterday\r\nLastChapter=Two\r\nLastPos=40\r\n"
              "ChapterCount=3\r\nWordCount=1,234\r\nGUIID={G}\r\nSubject=Sub\r\n");
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    ASSERT_EQ(f.state.rows.size(), 3u);
    // Sorted by title: bare, Full, Gone.
    const LibraryRow& bare = f.state.rows[0];
    const LibraryRow& full = f.state.rows[1];
    const LibraryRow& gone = f.state.rows[2];
    EXPECT_EQ(full.Key(), "Sub\\Full.vlm");
    // The array starts at column 1, as the key is checked above: column 9 is fullCells[8], "10",
    // the length on disk and not the stored 999. The tenth cell takes the Modified text "then";
    // "yesterday" appears in none.
    const std::string fullCells[] = {"Full", "Ann",  "Cat", "Sum", "Gen", "5",     "a,b", "",
                                     "10",   "then", "Two", "40",  "3",   "1,234", "{G}", "Sub"};
    for (int column = 1; column < kColumnCount; ++column) {
        // This cell comes from the file's own time, which differs from run to run, so it is
        // compared with the disk below.
        if (column == colModified) continue;
        EXPECT_EQ(full.Cell(column), fullCells[column - 1]) << column;
    }
    EXPECT_EQ(full.Cell(colModified),
              FormatDateTime(*FileLastWriteTime(f.dir.File("Sub/Full.vlm"))));
    EXPECT_EQ(full.imageIndex, kImageCompressedDocument);

    // With no item section the title is the file name without its extension, the author is
    // "Unknown", the counts are "0" and the size is still read from disk, 3 for "abc".
    const std::string bareCells[] = {"bare", "Unknown", "", "",  "",  "",  "", "",
                                     "3",    "Unknown", "", "0", "0", "0", "", ""};
    for (int column = 1; column < kColumnCount; ++column) {
        if (column == colModified) continue;
        EXPECT_EQ(bare.Cell(column), bareCells[column - 1]) << column;
    }
    EXPECT_EQ(bare.imageIndex, kImagePlainDocument);

    // An entry whose file is gone keeps its row and is marked in the cells, with no warning. The
    // image still follows the extension, and .VLM counts as .vlm. Its document path is empty, so
    // callers must check for that.
    EXPECT_EQ(gone.Cell(colModified), "Missing!");
    EXPECT_EQ(gone.Cell(colSize), "-1");
    EXPECT_EQ(gone.imageIndex, kImageCompressedDocument);
    EXPECT_TRUE(f.dialogs.warnings.empty());
    EXPECT_EQ(RowDocumentPath(f.state, full), f.dir.File("Sub/Full.vlm"));
    EXPECT_EQ(RowDocumentPath(f.state, gone), "");
}

// A '\' in a key is a separator when a Windows copy wrote the key and part of the name
// when this platform did; either way the row names the file that is there, and an item
// that stores no title takes its file's name.
TEST(LibraryLoad, KeysWithABackslashNameTheFileThatIsThere) {
    LibraryFixture f;
    std::filesystem::create_directories(f.dir.File("Novels"));
    std::filesystem::create_directories(f.dir.File("twin"));
    // Each file has a different length, 1 to 4 bytes, so the size cell tells which file a row was
    // matched to.
    WriteFile(f.dir.File("Novels/Saga.VLM"), "1");
    // On this platform a backslash is an ordinary character in a file name, so this is one file in
    // the library's folder and not a file in a folder "odd".
    WriteFile(f.dir.File("odd\\name.stxt"), "22");
    WriteFile(f.dir.File("twin\\name.stxt"), "333");
    WriteFile(f.dir.File("twin/name.stxt"), "4444"); // the Windows reading of the key above
    WriteFile(
        f.state.libraryFile,
        "[Contents]\r\nCount=3\r\n1=Novels\\Saga.VLM\r\n2=odd\\name.stxt\r\n3=twin\\name.stxt\r\n");
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    struct Case {
        const char* key;
        const char* title;
        const char* file;
        const char* size;
        int image;
    } cases[] = {
        {"Novels\\Saga.VLM", "Saga", "Novels/Saga.VLM", "1", kImageCompressedDocument},
        {"odd\\name.stxt", "odd\\name", "odd\\name.stxt", "2", kImagePlainDocument},
        {"twin\\name.stxt", "twin\\name", "twin\\name.stxt", "3", kImagePlainDocument},
    };
    for (const auto& c : cases) {
        // Goes from the file's path back to its row, so the lookup has to resolve keys the same
        // way the load did.
        const int index =
            LibraryIndexOf(f.state.rows, f.dir.File(c.file), f.state.libraryFile, PathMode::Posix);
        // Must stop here on -1, which as an unsigned index would lie far outside the rows.
        ASSERT_GE(index, 0) << c.key;
        const LibraryRow& row = f.state.rows[std::size_t(index)];
        EXPECT_EQ(row.Key(), c.key);
        EXPECT_EQ(row.Cell(colTitle), c.title) << c.key;
        EXPECT_EQ(row.Cell(colSize), c.size) << c.key;
        EXPECT_NE(row.Cell(colModified), "Missing!") << c.key;
        EXPECT_EQ(row.imageIndex, c.image) << c.key;
        EXPECT_EQ(RowDocumentPath(f.state, row), f.dir.File(c.file)) << c.key;
    }
    // Both readings of the key exist on disk, and the literal name wins: the row has size 3, and
    // the file in the folder "twin" belongs to no row.
    EXPECT_EQ(LibraryIndexOf(f.state.rows, f.dir.File("twin/name.stxt"), f.state.libraryFile,
                             PathMode::Posix),
              -1)
        << "no row stands for the twin";
}

TEST(LibraryLoad, WidthsAndSortColumnFromTheFile) {
    LibraryFixture f;
    // Sorted as text, the counts would give "100", "100", "20", "3", that is b, d, a, c. By value
    // they give 3, 20, 100, 100, with b before d as in the list. The width key 03 stands for
    // column 3, the category.
    WriteFile(f.state.libraryFile,
              "[Contents]\r\nCount=4\r\n1=a.vlm\r\n2=b.vlm\r\n3=c.vlm\r\n4=d.vlm\r\n"
              "[Item_a.vlm]\r\nWordCount=20\r\n[Item_b.vlm]\r\nWordCount=100\r\n"
              "[Item_c.vlm]\r\nWordCount=3\r\n[Item_d.vlm]\r\nWordCount=100\r\n"
              "[Columns]\r\n03=40\r\n[Options]\r\nSortColumn=14\r\n");
    ASSERT_TRUE(LoadLibrary(f.state, f.state.libraryFile, f.dialogs));
    // Starts from the defaults, since a column the file does not mention keeps its default width.
    auto widths = DefaultColumnWidths();
    widths[colCategory] = 40;
    EXPECT_EQ(f.state.columnWidths, widths);
    EXPECT_EQ(f.state.sortColumn, colWordCount);
    std::vector<std::string> order;
    for (const auto& row : f.state.rows)
        order.emplace_back(row.Key());
    // By value, and stable for equal values.
    EXPECT_EQ(order, (std::vector<std::string>{"c.vlm", "a.vlm", "b.vlm", "d.vlm"}));
}

TEST(LibraryLoad, SortIsCaseInsensitiveStableAndIgnoresBadColumns) {
    std::vector<LibraryRow> rows(4);
    const char* titles[] = {"beta", "Alpha", "alpha", "Beta"};
    for (int i = 0; i < 4; ++i) {
        // The key is the row's first position, so the joined keys show the order: "1203" means
        // Alpha, alpha, beta, Beta, where titles that differ only in case stay in list order.
        rows[i].SetCell(vlm::colFilename, std::to_string(i));
        rows[i].SetCell(colTitle, titles[i]);
    }
    auto keys = [&] {
        std::string out;
        for (const auto& row : rows)
            out += row.Key();
        return out;
    };
    // No column has this number, so the rows stay as they are.
    SortRows(rows, 99);
    EXPECT_EQ(keys(), "0123");
    SortRows(rows, colTitle);
    EXPECT_EQ(keys(), "1203");
}

// Number and date columns sort by value, cells without one first; descending reverses all
// but the order of equal cells.
TEST(LibraryRows, NumbersAndDatesSortByValueInEitherDirection) {
    struct Case {
        int column;
        std::vector<std::string> cells; // in the rows' order, keys "0", "1", ...
        std::string ascending, descending;
    };
    // Cells hold text, so the dates are written in the program's own format, which the sort has to
    // read back into times.
    const std::string may1 = vlm::FormatDateTime(1777593600);  // 2026-05-01
    const std::string jan2 = vlm::FormatDateTime(1767312000);  // 2026-01-02
    const std::string dec31 = vlm::FormatDateTime(1767139200); // 2025-12-31
    // In the word counts rows 1 and 3 are equal, 1,408 each. Ascending gives 1302 and descending
    // 2013, not the plain reverse 2031, because 1 stays ahead of 3. In the ratings "Unknown"
    // counts as no number and comes before even -1.
    const Case cases[] = {
        {colWordCount, {"10,164", "1,408", "100,014", "1,408"}, "1302", "2013"},
        {colChapters, {"10", "2", "", "1"}, "2310", "0132"},
        {colRating, {"3.5", "Unknown", "4", "-1"}, "1302", "2031"},
        {colSize, {"-1", "20", "100", "3"}, "0312", "2130"},
        {colModified, {may1, jan2, "Unknown", dec31}, "2310", "0132"},
        {colTitle, {"b", "B", "a", "c"}, "2013", "3012"},
    };
    for (const Case& c : cases) {
        std::vector<LibraryRow> rows(c.cells.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].SetCell(vlm::colFilename, std::to_string(i));
            rows[i].SetCell(c.column, c.cells[i]);
        }
        auto keys = [&] {
            std::string out;
            for (const auto& row : rows)
                out += row.Key();
            return out;
        };
        SortRows(rows, c.column);
        EXPECT_EQ(keys(), c.ascending) << c.column;
        // Sorts the list left by the ascending sort. Equal rows are still in their first order
        // there, so the expected keys hold.
        SortRows(rows, c.column, true);
        EXPECT_EQ(keys(), c.descending) << c.column;
    }
}

TEST(LibraryLoad, UnreadableFileIsAnError) {
    LibraryFixture f;
    // Rows from an earlier library, so that the empty list below shows that a failed load drops
    // them.
    f.state.rows.resize(2);
    // A folder where the file should be cannot be read, whoever runs the test.
    std::filesystem::create_directories(f.state.libraryFile);
    auto loaded = LoadLibrary(f.state, f.state.libraryFile, f.dialogs);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, ErrorCode::NotAFile);
    EXPECT_TRUE(f.state.rows.empty());
    EXPECT_TRUE(f.dialogs.warnings.empty());
}

// Rows appended to a sorted list come out where a whole sort puts them, equal texts in
// list order, also when the list before them was not in order after all.
TEST(LibraryRows, AppendedRowsMergeAsAWholeSortWould) {
    // A fixed seed gives the same titles on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    const char* texts[] = {"b", "B", "a", "c", "", "ab", "A", "bb"};
    for (int round = 0; round < 40; ++round) {
        // Between 12 and 16 rows drawn from eight texts, so some titles must be equal and the
        // order of ties is tested in each round.
        std::vector<vlm::LibraryRow> rows(12 + round % 5);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].SetCell(vlm::colFilename, "k" + std::to_string(i));
            rows[i].SetCell(vlm::colTitle, texts[random() % std::size(texts)]);
        }
        // Even rounds claim no sorted part and odd rounds claim seven rows. The claim is true when
        // round % 4 is 1; when it is 3 the seven rows are in random order, and the result must
        // still be right.
        const std::size_t sortedCount = round % 2 ? 7 : 0;
        if (round % 4 == 1) vlm::SortRows(rows, vlm::colTitle); // sorted, then more appended below
        if (round % 4 == 1)
            for (std::size_t i = sortedCount; i < rows.size(); ++i)
                rows[i].SetCell(vlm::colTitle, texts[i % 8]);
        // Copied before either sort, so both start from the same list and ties have the same first
        // order.
        std::vector<vlm::LibraryRow> whole = rows;
        vlm::SortRows(whole, vlm::colTitle);
        vlm::SortAppendedRows(rows, vlm::colTitle, sortedCount);
        // Keys are unique where titles are not, so this also catches two equal titles that changed
        // places.
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i].Key(), whole[i].Key()) << round;
    }
}
