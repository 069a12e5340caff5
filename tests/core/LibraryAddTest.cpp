// Adding and refreshing documents, with real documents and library files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "LibraryFileEdit.h"
#include "LibraryTestSupport.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using namespace vlmtest;

namespace {

// Holds 7 words: two in "Chapter One", two in "Hello, world!" and three in the second section. The
// bracketed marks, [SCENE] included, count as none. Title is the first property, and the refresh
// tests change it by that position.
DocumentShape Novel() {
    return DocumentShape{{{"Title", "The Novel"},
                          {"Author", "Ann Author"},
                          {"Category", "Fiction"},
                          {"Summary", "A summary"},
                          {"Genre", "Fantasy"},
                          {"Rating", "4"},
                          {"Tags", "magic, dragons"},
                          {"Subject", "Quests"}},
                         {{"One", {"[H1]Chapter One[/H1]", "Hello, world!"}},
                          {"Two", {"[SCENE]", "three more words"}}},
                         "{11111111-2222-3333-4444-555555555555}"};
}

// Reads the saved list from disk, so it shows what reached the file whatever the rows say.
std::vector<std::string> Contents(const std::string& library) {
    std::vector<std::string> keys;
    (*OpenIniFile(library))->ReadList("Contents", keys, "");
    return keys;
}

// The fallback text tells an entry that is not there from one that is there but empty, which a
// blank default would hide. The Rating check after a refresh relies on this.
std::string ItemValue(const std::string& library, const std::string& key, const std::string& name) {
    return (*OpenIniFile(library))->ReadString("Item_" + key, name, "<absent>");
}

} // namespace

TEST(LibraryAdd, AddsRecordRowAndContents) {
    LibraryFixture f;
    // The subfolder lies beside the library file, so the key must keep it: Books/Novel.vlm and not
    // just the file name.
    const std::string path = f.dir.File("Books/Novel.vlm");
    std::filesystem::create_directories(f.dir.File("Books"));
    WriteDocument(path, Novel());
    // Kept to show byte for byte that adding a document does not write to it.
    const std::string documentBefore = ReadFile(path);

    auto outcome = AddToLibrary(f.state, path, f.documents, f.dialogs);
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_EQ(*outcome, AddOutcome::Added);
    const std::string lib = f.state.libraryFile;
    EXPECT_EQ(Contents(lib), std::vector<std::string>{"Books/Novel.vlm"});

    ASSERT_EQ(f.state.rows.size(), 1u);
    const LibraryRow& row = f.state.rows[0];
    EXPECT_EQ(row.Key(), "Books/Novel.vlm");
    EXPECT_EQ(row.imageIndex, kImageCompressedDocument);
    // Time and size change from run to run, so the expected cells are taken from the file itself
    // and formatted the way the row shows them.
    const std::string modified = FormatDateTime(*FileLastWriteTime(path));
    const std::string size = std::to_string(FileSizeOf(path));
    const std::string cells[] = {"The Novel",
                                 "Ann Author",
                                 "Fiction",
                                 "A summary",
                                 "Fantasy",
                                 "4",
                                 "magic, dragons",
                                 modified,
                                 size,
                                 "Unknown",
                                 "",
                                 "",
                                 "2",
                                 "7",
                                 "{11111111-2222-3333-4444-555555555555}",
                                 "Quests"};
    // Starts at column 1, since the key has been checked through Key() above. Column 1 therefore
    // goes with cells[0].
    for (int column = 1; column < kColumnCount; ++column)
        EXPECT_EQ(row.Cell(column), cells[column - 1]) << column;

    // The record, in the order it is written.
    std::vector<std::string> lines;
    (*OpenIniFile(lib))->ReadSection("Item_Books/Novel.vlm", lines);
    // The names are compared as an ordered list, so an added, dropped or moved entry fails here
    // even if every value is right.
    EXPECT_EQ(lines, (std::vector<std::string>{"Title", "Author", "Category", "Summary", "Genre",
                                               "Rating", "Tags", "Modified", "Size", "LastRead",
                                               "DateAdded", "AddedBy", "ChapterCount", "WordCount",
                                               "GUIID", "Subject"}));
    EXPECT_EQ(ItemValue(lib, "Books/Novel.vlm", "ChapterCount"), "2");
    EXPECT_EQ(ItemValue(lib, "Books/Novel.vlm", "Size"), size);
    EXPECT_EQ(ItemValue(lib, "Books/Novel.vlm", "AddedBy"), CurrentUserName());

    // Progress went out through the status line; the document and its copy are untouched.
    EXPECT_EQ(f.dialogs.statuses,
              (std::vector<std::string>{"Counting words!", "Novel.vlm - One - Reading",
                                        "Novel.vlm - Two - Reading"}));
    EXPECT_EQ(ReadFile(path), documentBefore);
    EXPECT_TRUE(vlmtest::Leftovers(*vlm::PrivateRuntimeFolder()).empty());

    // A second add changes nothing.
    const std::string libraryBefore = ReadFile(lib);
    // The full path leads to a key that is already listed. That is a normal outcome and not an
    // error, and the library file must stay the same to the byte.
    EXPECT_EQ(*AddToLibrary(f.state, path, f.documents, f.dialogs), AddOutcome::AlreadyListed);
    EXPECT_EQ(f.state.rows.size(), 1u);
    EXPECT_EQ(ReadFile(lib), libraryBefore);
}

TEST(LibraryAdd, RefusedFilesChangeNothing) {
    LibraryFixture f;
    WriteFile(f.dir.File("Notes.txt"), "text");
    // The extension is judged before the file is looked for. Absent.~vlm does not exist either,
    // yet it is refused as a wrong type with a warning, while Absent.vlm is reported as missing
    // without one.
    struct Case {
        std::string path;
        AddOutcome outcome;
        bool warned;
    } cases[] = {
        {f.dir.File("Notes.txt"), AddOutcome::WrongType, true},
        {f.dir.File("Absent.vlm"), AddOutcome::Missing, false},
        {f.dir.File("Absent.~vlm"), AddOutcome::WrongType, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below belongs to this call alone.
        f.dialogs.warnings.clear();
        EXPECT_EQ(*AddToLibrary(f.state, c.path, f.documents, f.dialogs), c.outcome) << c.path;
        if (c.warned) {
            ASSERT_EQ(f.dialogs.warnings.size(), 1u);
            EXPECT_EQ(f.dialogs.warnings[0].title, "VLMReader");
            EXPECT_EQ(f.dialogs.warnings[0].message,
                      "Can only add .vlm and .stxt files to library!");
        } else {
            EXPECT_TRUE(f.dialogs.warnings.empty());
        }
    }
    EXPECT_TRUE(f.state.rows.empty());
    // A refused add must not bring an empty library file into being.
    EXPECT_FALSE(FileExists(f.state.libraryFile));

    WriteFile(f.dir.File("Notes.txt"), "text");
    f.dialogs.warnings.clear();
    EXPECT_EQ(*RefreshLibraryItem(f.state, f.dir.File("Notes.txt"), f.documents, f.dialogs),
              RefreshOutcome::WrongType);
    ASSERT_EQ(f.dialogs.warnings.size(), 1u);
    // The same refusal carries another title here: a refresh warns as "Library", an add as
    // "VLMReader".
    EXPECT_EQ(f.dialogs.warnings[0].title, "Library");
}

TEST(LibraryAdd, DefaultsWordCountsAndPlainDocumentsStayUntouched) {
    LibraryFixture f;
    // 1,234 words in two sections, no author, rating or title.
    std::string many = "[QUOTE]";
    // Together with the first section this gives 1,234 words: 309 lines of two words make 618, and
    // 616 single ones follow. The opening [QUOTE] mark touches the first "w." without adding a
    // word.
    for (int i = 0; i < 616; ++i)
        many += "w. ";
    DocumentShape shape{
        {}, {{"A", std::vector<std::string>(309, "one, [B]two[/B]")}, {"B", {many}}}, ""};
    const std::string path = f.dir.File("Plain Book.stxt");
    WriteDocument(path, shape);
    const std::string before = ReadFile(path);

    ASSERT_EQ(*AddToLibrary(f.state, path, f.documents, f.dialogs), AddOutcome::Added);
    const LibraryRow& row = f.state.rows[0];
    // With no title property the file name stands in, without its extension.
    EXPECT_EQ(row.Cell(colTitle), "Plain Book");
    EXPECT_EQ(row.Cell(colAuthor), "Unknown");
    EXPECT_EQ(row.Cell(colRating), "Unknown");
    EXPECT_EQ(row.Cell(colChapters), "2");
    // The count has a thousands separator, in the file as well as in the row, so code that reads
    // it back has to expect the comma.
    EXPECT_EQ(row.Cell(colWordCount), "1,234");
    EXPECT_EQ(ItemValue(f.state.libraryFile, "Plain Book.stxt", "WordCount"), "1,234");
    EXPECT_EQ(row.imageIndex, kImagePlainDocument);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(FileExists(path));

    // A refresh keeps the author's default but empties the missing rating.
    ASSERT_EQ(*RefreshLibraryItem(f.state, path, f.documents, f.dialogs),
              RefreshOutcome::Refreshed);
    EXPECT_EQ(f.state.rows[0].Cell(colAuthor), "Unknown");
    EXPECT_EQ(f.state.rows[0].Cell(colRating), "");
    // An empty value, not the "<absent>" fallback: the refresh keeps the entry and blanks it.
    EXPECT_EQ(ItemValue(f.state.libraryFile, "Plain Book.stxt", "Rating"), "");
}

TEST(LibraryAdd, KeepsAnExistingRecordAndNeverListsAKeyTwice) {
    LibraryFixture f;
    const std::string path = f.dir.File("Book.vlm");
    WriteDocument(path, Novel());
    // A reading position remembered before the document was listed, and a file that
    // already lists the key although no row stands for it.
    WriteFile(f.state.libraryFile,
              "[Contents]\r\nCount=1\r\n1=BOOK.vlm\r\n[Item_Book.vlm]\r\nLastChapter=Two\r\n");
    // The rows decide whether a document counts as listed, so this is an add although the file
    // names it already. Contents still must not grow: BOOK.vlm matches Book.vlm without regard to
    // case, and the spelling in the file stays.
    ASSERT_EQ(*AddToLibrary(f.state, path, f.documents, f.dialogs), AddOutcome::Added);
    EXPECT_EQ(Contents(f.state.libraryFile), std::vector<std::string>{"BOOK.vlm"});
    // The new values are merged into the section that was there. Replacing the section would lose
    // the remembered chapter.
    EXPECT_EQ(ItemValue(f.state.libraryFile, "Book.vlm", "LastChapter"), "Two");
    EXPECT_EQ(ItemValue(f.state.libraryFile, "Book.vlm", "Title"), "The Novel");
}

TEST(LibraryAdd, DamagedDocumentIsAnErrorAndAddsNothing) {
    LibraryFixture f;
    const std::string path = f.dir.File("Broken.vlm");
    // A .vlm file is read as compressed data, so plain text under that extension cannot be opened.
    WriteFile(path, "this is not zlib data");
    auto outcome = AddToLibrary(f.state, path, f.documents, f.dialogs);
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(f.state.rows.empty());
    // Reading comes before any change to the library, so a failed read leaves neither a row nor a
    // file.
    EXPECT_FALSE(FileExists(f.state.libraryFile));
}

TEST(LibraryRefresh, NewIdentityTitleAndCountsReachFileAndRow) {
    LibraryFixture f;
    const std::string path = f.dir.File("Book.vlm");
    DocumentShape shape = Novel();
    // Without an identity the add leaves the cell blank, as checked below; it is the refresh that
    // supplies one.
    shape.guid = "";
    WriteDocument(path, shape);
    ASSERT_EQ(*AddToLibrary(f.state, path, f.documents, f.dialogs), AddOutcome::Added);
    const std::string lib = f.state.libraryFile;
    // Stands for what reading leaves in the record. A refresh rewrites the document's own details
    // and has to leave these two entries alone.
    ASSERT_TRUE(SetLibraryItem(path, "LastChapter", "Two", lib, PathMode::Posix));
    ASSERT_TRUE(SetLibraryItem(path, "OpenCount", "7", lib, PathMode::Posix));
    EXPECT_EQ(f.state.rows[0].Cell(colGuid), "");

    shape.properties[0].second = "A New Title";
    // Four more words on top of 7 make 11, and the chapters go from two to three.
    shape.sections.push_back({"Three", {"four more words here"}});
    WriteDocument(path, shape);
    // Drops the messages of the add, so that the first status checked below is the refresh's own.
    f.dialogs.statuses.clear();
    ASSERT_EQ(*RefreshLibraryItem(f.state, path, f.documents, f.dialogs),
              RefreshOutcome::Refreshed);

    const LibraryRow& row = f.state.rows[0];
    EXPECT_EQ(row.Cell(colTitle), "A New Title");
    EXPECT_EQ(row.Cell(colChapters), "3");
    EXPECT_EQ(row.Cell(colWordCount), "11");
    EXPECT_EQ(row.Cell(colLastRead), "Unknown"); // reading state stays
    // Copied out of the row because it is compared again after another refresh and a reload, which
    // both work on the rows.
    const std::string guid(row.Cell(colGuid));
    // A GUID in text form has 36 characters with its hyphens, and the two braces bring it to 38.
    ASSERT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_EQ(ItemValue(lib, "Book.vlm", "GUIID"), guid);
    // The identity has to agree in three places: the row, the library record and the document
    // itself. If it were missing from the document, the next refresh would find none there.
    EXPECT_NE(ReadDocumentText(path).find("GUIID=" + guid), std::string::npos);
    EXPECT_EQ(ItemValue(lib, "Book.vlm", "ChapterCount"), "3");
    EXPECT_EQ(ItemValue(lib, "Book.vlm", "LastChapter"), "Two");
    EXPECT_EQ(ItemValue(lib, "Book.vlm", "OpenCount"), "7");
    EXPECT_EQ(ItemValue(lib, "Book.vlm", "ModifiedBy"), CurrentUserName());
    EXPECT_EQ(f.dialogs.statuses.front(), "Counting words in...\n\r" + path);
    EXPECT_EQ(f.dialogs.statuses[1], "Book.vlm - One - Reading");
    EXPECT_EQ(f.dialogs.statuses[2], "One - Read");
    EXPECT_TRUE(vlmtest::Leftovers(*vlm::PrivateRuntimeFolder()).empty());

    // A second refresh keeps the identity; a reload shows the new title.
    ASSERT_EQ(*RefreshLibraryItem(f.state, path, f.documents, f.dialogs),
              RefreshOutcome::Refreshed);
    EXPECT_EQ(f.state.rows[0].Cell(colGuid), guid);
    ASSERT_TRUE(LoadLibrary(f.state, lib, f.dialogs));
    EXPECT_EQ(f.state.rows[0].Cell(colTitle), "A New Title");
    EXPECT_EQ(f.state.rows[0].Cell(colGuid), guid);
}

TEST(LibraryRefresh, PlainDocumentGetsItsIdentityWrittenIntoItself) {
    LibraryFixture f;
    const std::string path = f.dir.File("Book.stxt");
    DocumentShape shape = Novel();
    // Not empty, yet not accepted as an identity either, so the refresh has to replace it and not
    // keep it.
    shape.guid = "no braces";
    WriteDocument(path, shape);
    ASSERT_EQ(*AddToLibrary(f.state, path, f.documents, f.dialogs), AddOutcome::Added);
    ASSERT_EQ(*RefreshLibraryItem(f.state, path, f.documents, f.dialogs),
              RefreshOutcome::Refreshed);
    const std::string guid(f.state.rows[0].Cell(colGuid));
    EXPECT_NE(guid, "no braces");
    // The line end is part of the search, so nothing of the old value may trail behind the new
    // one.
    EXPECT_NE(ReadFile(path).find("GUIID=" + guid + "\r\n"), std::string::npos);
    EXPECT_TRUE(FileExists(path));
}

TEST(LibraryRefresh, UnlistedMissingAndNoLibrary) {
    LibraryFixture f;
    const std::string path = f.dir.File("Book.vlm");
    WriteDocument(path, Novel());
    // A refresh does not add: a document that exists but has no row is reported as not listed.
    EXPECT_EQ(*RefreshLibraryItem(f.state, path, f.documents, f.dialogs),
              RefreshOutcome::NotListed);
    // This file has no row either, so the answer shows that its existence is checked before the
    // list is.
    EXPECT_EQ(*RefreshLibraryItem(f.state, f.dir.File("None.vlm"), f.documents, f.dialogs),
              RefreshOutcome::Missing);

    ASSERT_EQ(*AddToLibrary(f.state, path, f.documents, f.dialogs), AddOutcome::Added);
    // From here the row exists only in memory. The document is changed as well, so that a refresh
    // reaching the row would show in its title.
    std::filesystem::remove(f.state.libraryFile);
    // A copy, not a reference, because it has to keep the old title if the row is changed.
    const LibraryRow before = f.state.rows[0];
    DocumentShape shape = Novel();
    shape.properties[0].second = "Changed";
    WriteDocument(path, shape);
    EXPECT_EQ(*RefreshLibraryItem(f.state, path, f.documents, f.dialogs),
              RefreshOutcome::LibraryMissing);
    EXPECT_EQ(f.state.rows[0].Cell(colTitle), before.Cell(colTitle));
    // The refresh must not create a new library file, which would hold this one document and none
    // of the others.
    EXPECT_FALSE(FileExists(f.state.libraryFile));
    EXPECT_NE(ReadDocumentText(path).find("Title=Changed"), std::string::npos);
}

TEST(LibraryAdd, ALibraryThatCannotBeWrittenIsNamedNotTheDocument) {
    LibraryFixture f;
    const std::string path = f.dir.File("Book.vlm");
    WriteDocument(path, Novel());
    vlmtest::WriteFile(f.state.libraryFile, "[Contents]\r\nCount=0\r\n");
    // Takes away write permission only, so the library can still be read and the add gets as far
    // as changing it.
    chmod(f.state.libraryFile.c_str(), 0444);
    auto added = AddToLibrary(f.state, path, f.documents, f.dialogs);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().message,
              "the library Library.vlmLIB cannot be changed: the file is read-only");
    // A document that could not be saved must not appear as a row either; otherwise the list would
    // show an entry that is gone after the next load.
    EXPECT_TRUE(f.state.rows.empty());
    EXPECT_EQ(ReadFile(f.state.libraryFile), "[Contents]\r\nCount=0\r\n");
}

// The worker's half and the window's half of an add: reading never touches the library,
// a stopped read leaves the document as it was, and a batch lists each document once.
TEST(LibraryAdd, ReadThenRecordInBatches) {
    LibraryFixture f;
    const std::string a = f.dir.File("A.vlm"), b = f.dir.File("B.vlm");
    DocumentShape shape = Novel();
    // Leaves the refresh something to write into A.vlm. With an identity already present, an
    // unchanged file would prove nothing about the stopped read.
    shape.guid = "";
    WriteDocument(a, shape);
    WriteDocument(b, Novel());
    const std::string before = ReadFile(a);

    int sectionsSeen = 0;
    // The callback is asked as sections are read, and false stops the read. The counter becomes 1
    // on the first call and 1 < 1 is false, so it stops at once. The read then ends as a cancelled
    // error and gives no partial record.
    auto stopped = ReadDocumentRecord(a, RecordPurpose::Refresh, f.documents,
                                      [&](const std::string&) { return ++sectionsSeen < 1; });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(ReadFile(a), before) << "a stopped refresh writes nothing";

    // The purpose decides whether the document may be written: the same reader called for an add
    // has to leave A.vlm as it is, missing identity included.
    auto first = ReadDocumentRecord(a, RecordPurpose::Add, f.documents);
    auto second = ReadDocumentRecord(b, RecordPurpose::Add, f.documents);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ReadFile(a), before) << "reading for an add only reads";
    EXPECT_EQ(first->words, 7);
    EXPECT_EQ(first->chapters, 2);
    EXPECT_FALSE(std::filesystem::exists(f.state.libraryFile))
        << "the library is not touched by the read";

    IniFile library;
    // The records go into an ini object held in memory by the test. Outcomes come back in the
    // order of the records, and the first record is passed twice, so the third answer shows that
    // the batch also checks against keys it has just added.
    const auto outcomes = RecordAddedDocuments(f.state, library, {*first, *second, *first});
    EXPECT_EQ(outcomes, (std::vector<AddOutcome>{AddOutcome::Added, AddOutcome::Added,
                                                 AddOutcome::AlreadyListed}));
    std::vector<std::string> keys;
    library.ReadList("Contents", keys, "");
    EXPECT_EQ(keys, (std::vector<std::string>{"A.vlm", "B.vlm"}));
    ASSERT_EQ(f.state.rows.size(), 2u);
    EXPECT_EQ(f.state.rows[0].Cell(colWordCount), "7");
    EXPECT_EQ(library.ReadString("Item_B.vlm", "Title", ""), "The Novel");

    // A refresh read gives the document its identity, and the record brings it to the row.
    auto refreshed = ReadDocumentRecord(a, RecordPurpose::Refresh, f.documents);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->guid.size(), 38u);
    // Uses the same ini object as the batch, since the refresh needs the record and the row that
    // the batch made for A.vlm.
    EXPECT_EQ(RecordRefreshedDocument(f.state, library, *refreshed), RefreshOutcome::Refreshed);
    EXPECT_EQ(f.state.rows[0].Cell(colGuid), refreshed->guid);
    EXPECT_EQ(library.ReadString("Item_A.vlm", "GUIID", ""), refreshed->guid);
}

// The add's key lookups: the library's letter-case rule, and keys that stay put while
// the set grows past its blocks.
TEST(KeySet, MatchesKeysWithoutRegardToCaseAcrossManyBlocks) {
    KeySet keys;
    // Insert answers true only for a key that was not there yet, so one call both tests and adds.
    EXPECT_TRUE(keys.Insert("Shelf\\Book.vlm"));
    EXPECT_FALSE(keys.Insert("SHELF\\book.VLM"));
    EXPECT_TRUE(keys.Contains("shelf\\BOOK.vlm"));
    // One character short of a stored key, so a match on the beginning alone would fail here.
    EXPECT_FALSE(keys.Contains("shelf\\book.vl"));
    // The empty key is an ordinary entry: it is found again and it counts towards the size.
    EXPECT_TRUE(keys.Insert(""));
    EXPECT_TRUE(keys.Contains(""));
    const std::string huge(300 * 1024, 'x'); // larger than a block
    EXPECT_TRUE(keys.Insert(huge));
    for (int i = 0; i < 30000; ++i)
        keys.Insert("Shelf" + std::to_string(i) + "/A Long Book Name.vlm");
    // Takes a sample spread over the whole run, about every thousandth key, so early and late
    // blocks are both reached. Each is looked up in another letter case than it was stored in.
    for (int i = 0; i < 30000; i += 997)
        ASSERT_TRUE(keys.Contains("SHELF" + std::to_string(i) + "/a long book name.VLM")) << i;
    EXPECT_TRUE(keys.Contains(std::string(300 * 1024, 'X')));
    // The 30,000 numbered keys plus the first book, the empty key and the huge one. The repeated
    // book in capitals was refused and does not count.
    EXPECT_EQ(keys.Size(), 30003u);
}
