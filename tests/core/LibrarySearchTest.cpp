// Search over the rows, the simple-search history, saved searches and the index clouds.

#include <gtest/gtest.h>

#include "LibraryTestSupport.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibrarySearch.h"
#include "core/library/SavedSearches.h"

using namespace vlm;
using namespace vlmtest;

namespace {

// Sets only the cells that the searches and the clouds here look at; what is left out stays empty.
// The key goes in the file name column, which is where Key() reads it.
LibraryRow Row(const std::string& key, const std::string& title, const std::string& author,
               const std::string& category = "", const std::string& tags = "",
               const std::string& genre = "", const std::string& subject = "") {
    LibraryRow row;
    row.SetCell(vlm::colFilename, key);
    row.SetCell(colTitle, title);
    row.SetCell(colAuthor, author);
    row.SetCell(colCategory, category);
    row.SetCell(colTags, tags);
    row.SetCell(colGenre, genre);
    row.SetCell(colSubject, subject);
    return row;
}

// The rows are chosen to tell the rules apart: titles and categories that differ only in case,
// "Smith" inside "Smithers", tags with stray spaces and commas, and "dragon" in the key of the
// last row but in none of its other cells. The path need only be non-empty, as the cloud builders
// turn down a library without one.
LibraryState Shelf() {
    LibraryState state;
    state.libraryFile = "/unused/Library.vlmLIB";
    state.rows = {
        Row("1.vlm", "The Hobbit", "J. R. R. Tolkien", "Fantasy", "dragon, quest", "Adventure"),
        Row("2.vlm", "the hobbit", "John Smith", "fantasy", "", "", "Dragons"),
        Row("3.vlm", "The Hobbit Returns", "Smithers", "FANTASY", "magic, Dragons ,quest"),
        Row("4.vlm", "Cooking", "Ann", "", "a,,b,"),
        Row("dragon.vlm", "Plain", "Bob", "Food"),
    };
    // Row() takes no rating or summary, so they are set by position afterwards; index 3 is 4.vlm.
    state.rows[3].SetCell(colRating, "5");
    state.rows[3].SetCell(colSummary, "Recipes");
    return state;
}

// Keeps the order and any duplicates of the results, so a comparison checks both.
std::vector<std::string> ResultKeys(const LibraryState& state) {
    std::vector<std::string> keys;
    for (const auto& row : state.results)
        keys.emplace_back(row.Key());
    return keys;
}

} // namespace

TEST(LibrarySearch, FieldsCaseAndWholeFieldRules) {
    using Keys = std::vector<std::string>;
    // One search and the keys it should find, in title order. "dragon" with case ignored finds
    // 2.vlm by its subject "Dragons", but not dragon.vlm, whose only match is its file name.
    // "Bob\r\nFood" matches across two cells, since any-field search reads author and category one
    // after the other with a line break between.
    struct Case {
        const char* term;
        int type;
        bool ignoreCase, whole;
        Keys found;
    } cases[] = {
        // Any field: every cell but the file name, any ASCII case.
        {"dragon", stAnyField, true, false, {"1.vlm", "2.vlm", "3.vlm"}},
        {"dragon", stAnyField, false, false, {"1.vlm"}},
        {"dragon", stAnyField, true, true, {"1.vlm", "2.vlm", "3.vlm"}}, // never whole-field
        {"The Hobbit", stTitle, false, true, {"1.vlm"}},
        {"The Hobbit", stTitle, false, false, {"1.vlm", "3.vlm"}},
        {"the hobbit", stTitle, true, true, {"1.vlm", "2.vlm"}},
        {"smith", stAuthor, true, false, {"2.vlm", "3.vlm"}},
        {"smith", stAuthor, true, true, {}},
        {"quest", stTags, true, true, {"1.vlm", "3.vlm"}}, // tags always "contains"
        {"fantasy", stCategory, true, true, {"1.vlm", "2.vlm", "3.vlm"}},
        {"", stCategory, true, true, {"4.vlm"}}, // whole field: the empty cell
        {"", stAnyField, true, false, {}},       // an empty term is in nothing
        {"adventure", stGenre, true, true, {"1.vlm"}},
        {"DRAGONS", stSubject, true, true, {"2.vlm"}},
        {"5", stRating, true, true, {"4.vlm"}},
        {"recipe", stSummary, true, false, {"4.vlm"}},
        {"Food\r\n", stAnyField, true, false, {"dragon.vlm"}}, // a line break follows each cell
        {"Bob\r\nFood", stAnyField, true, false, {"dragon.vlm"}},
    };
    // A fresh shelf for each case, so no results or order carry over from the one before.
    for (const auto& c : cases) {
        LibraryState state = Shelf();
        ScriptedDialogs dialogs;
        // The fifth argument clears the old results first. The returned flag says whether there is
        // anything to show.
        const bool shown =
            SearchLibrary(state, c.term, c.type, c.ignoreCase, true, c.whole, dialogs);
        EXPECT_EQ(ResultKeys(state), c.found) << c.term << " / " << c.type;
        EXPECT_EQ(shown, !c.found.empty());
    }
}

TEST(LibrarySearch, ResultLineAccumulationAndUnknownTypes) {
    LibraryState state = Shelf();
    ScriptedDialogs dialogs;
    SearchLibrary(state, "dragon", stAnyField, true, true, false, dialogs);
    EXPECT_EQ(state.resultsLine, "Results: 3 for Search Type: Any Field On Search(dragon)");
    // Without clearing the rows accumulate, duplicates included, and the count counts all.
    SearchLibrary(state, "Smith", stAuthor, true, false, false, dialogs);
    // The three dragon rows plus the two for "Smith", 2.vlm and 3.vlm, which are now listed twice.
    EXPECT_EQ(state.results.size(), 5u);
    EXPECT_EQ(state.resultsLine, "Results: 5 for Search Type: Author On Search(Smith)");
    // Results are sorted by the sort column (titles).
    EXPECT_EQ(state.results.front().Cell(colTitle), "The Hobbit");

    // An unknown type searches nothing and leaves the line alone.
    EXPECT_TRUE(SearchLibrary(state, "x", 8, true, false, false, dialogs));
    // The call above returned true with the five earlier rows still in place.
    EXPECT_EQ(state.results.size(), 5u);
    EXPECT_EQ(state.resultsLine, "Results: 5 for Search Type: Author On Search(Smith)");
    // A known type that finds nothing does rewrite the line, with a count of 0, and returns false.
    EXPECT_FALSE(SearchLibrary(state, "nothing", stTitle, true, true, false, dialogs));
    EXPECT_EQ(state.resultsLine, "Results: 0 for Search Type: Title On Search(nothing)");

    // Indexed by the search type's number, 0 to 7, so a change in the numbering of the types
    // breaks this table. Any-field search lies outside that range.
    const char* texts[] = {"Category", "Subject", "Genre", "Tags",
                           "Author",   "Rating",  "Title", "Summary"};
    for (int type = 0; type <= 7; ++type) {
        SearchLibrary(state, "q", type, true, true, false, dialogs);
        // The count comes from the results because it differs by type: "q" is found in the tag
        // "quest", for example.
        EXPECT_EQ(state.resultsLine, "Results: " + std::to_string(state.results.size()) +
                                         " for Search Type: " + texts[type] + " On Search(q)");
    }
}

TEST(LibrarySearch, DialogFieldsMapToSearchTypes) {
    // The position in the dialog's field list is not the type's number: position 1 is the title,
    // while type 6 prints as "Title" in the results line.
    const int expected[] = {stAnyField, stTitle,  stAuthor, stCategory, stSummary,
                            stGenre,    stRating, stTags,   stSubject};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(SearchTypeOfFieldIndex(i), expected[i]);
    // With no field chosen the search falls back to any field.
    EXPECT_EQ(SearchTypeOfFieldIndex(-1), stAnyField);
    // Names are matched with exact case, in lower case, and an unknown one gives no type.
    EXPECT_EQ(SearchTypeOfName("subject"), stSubject);
    EXPECT_FALSE(SearchTypeOfName("Subject"));
}

TEST(LibrarySearch, SimpleSearchHistoryKeepsThirtyNewestFirst) {
    LibraryFixture f;
    const std::string lib = f.state.libraryFile;
    // One term more than the history holds, so the oldest has to drop out.
    for (int i = 1; i <= 31; ++i)
        ASSERT_TRUE(AddSimpleSearchTerm(lib, "term" + std::to_string(i)));
    std::vector<std::string> history = ReadSimpleSearchHistory(lib);
    ASSERT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), "term31");
    EXPECT_EQ(history.back(), "term2"); // term1 pushed out

    // Matches "term5" although the case differs, so the entry moves to the front and the length
    // stays 30.
    ASSERT_TRUE(AddSimpleSearchTerm(lib, "TERM5"));
    history = ReadSimpleSearchHistory(lib);
    EXPECT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), "term5"); // moved, with its stored letters
    EXPECT_EQ(std::count(history.begin(), history.end(), "term5"), 1);
    // A line break would split the entry in the file, so it is refused. With no library path there
    // is nowhere to store a term, and that counts as success.
    EXPECT_FALSE(AddSimpleSearchTerm(lib, "two\nlines"));
    EXPECT_TRUE(AddSimpleSearchTerm("", "ignored"));

    // The search box: records, searches any field ignoring case, clears itself.
    f.state.rows = Shelf().rows;
    // Starts with five results, so the three found below show that the simple search clears the
    // list first.
    f.state.results = f.state.rows;
    // Must be a variable: the search empties the text it is given.
    std::string box = "DRAGON";
    ASSERT_TRUE(SimpleSearch(f.state, box, f.dialogs));
    EXPECT_EQ(box, "");
    EXPECT_EQ(f.state.results.size(), 3u);
    EXPECT_EQ(ReadSimpleSearchHistory(lib).front(), "DRAGON");
    // An empty box is accepted without adding to the history, so the last real term stays in
    // front.
    std::string empty;
    ASSERT_TRUE(SimpleSearch(f.state, empty, f.dialogs));
    EXPECT_EQ(ReadSimpleSearchHistory(lib).front(), "DRAGON");
}

TEST(SavedSearches, SaveRecallDeleteAndDefaults) {
    LibraryFixture f;
    const std::string lib = f.state.libraryFile;
    SearchDialogState dialog = SearchDialogState::Open(lib);
    EXPECT_TRUE(dialog.savedNames.empty());
    // A new dialog starts on the first field, which is any field.
    EXPECT_EQ(dialog.fieldIndex, 0);
    dialog.term = "dragons";
    dialog.fieldIndex = 7;
    dialog.matchCase = true;
    dialog.clearResults = false;
    dialog.wholeField = true;
    // Save with nothing chosen asks for a name, as save-as does.
    ASSERT_TRUE(dialog.Save(lib, [] { return std::string("Weekly"); }));
    EXPECT_EQ(dialog.savedNames, std::vector<std::string>{"Weekly"});
    EXPECT_EQ(dialog.chosen, 0);
    // Reads the keys straight from the file to fix the stored form: the field is kept as its
    // position in the dialog, 7, and not as a search type, and the flags as 1 and 0.
    auto ini = OpenIniFile(lib);
    EXPECT_EQ((*ini)->ReadString("SavedSearch_Weekly", "SearchTerm", ""), "dragons");
    EXPECT_EQ((*ini)->ReadString("SavedSearch_Weekly", "SearchField", ""), "7");
    EXPECT_EQ((*ini)->ReadString("SavedSearch_Weekly", "CaseSensitive", ""), "1");
    EXPECT_EQ((*ini)->ReadString("SavedSearch_Weekly", "ClearList", ""), "0");
    // Drops this copy of the file before the saves below make it out of date.
    ini->reset();

    // Saving under a known name (any case) overwrites without listing it twice.
    dialog.term = "elves";
    // The list keeps the first spelling, "Weekly", while the term stored under it changes.
    ASSERT_TRUE(dialog.SaveAs(lib, "WEEKLY"));
    EXPECT_EQ(ReadSavedSearchNames(lib), std::vector<std::string>{"Weekly"});
    EXPECT_EQ(ReadSavedSearch(lib, "Weekly").term, "elves");
    // An empty name is no error, but it leaves no search chosen.
    ASSERT_TRUE(dialog.SaveAs(lib, ""));
    EXPECT_EQ(dialog.chosen, -1);

    // Recall restores term, field, case and clearing, but not the whole-field box.
    SearchDialogState next = SearchDialogState::Open(lib);
    // The search was saved with this box set, so finding it still off after the recall shows that
    // it is left alone.
    next.wholeField = false;
    next.LoadSavedSearch(lib, "Weekly");
    EXPECT_EQ(next.chosen, 0);
    EXPECT_EQ(next.term, "elves");
    EXPECT_EQ(next.fieldIndex, 7);
    // Position 7 in the field list is turned into the tags type.
    EXPECT_EQ(next.SearchType(), stTags);
    EXPECT_TRUE(next.matchCase);
    EXPECT_FALSE(next.clearResults);
    EXPECT_FALSE(next.wholeField);

    // Deleting only empties the drop-down; the next dialog offers the search again.
    ScriptedDialogs dialogs;
    // The scripted answer to the one question that the deletion asks: yes.
    dialogs.answers = {true};
    next.DeleteChosen(dialogs);
    EXPECT_TRUE(next.savedNames.empty());
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Delete this item?"});
    // A dialog opened afresh reads the names from the file, where the deletion changed nothing.
    EXPECT_EQ(SearchDialogState::Open(lib).savedNames, std::vector<std::string>{"Weekly"});

    // A missing search gives the defaults; New clears the dialog but keeps whole-field.
    next.wholeField = true;
    next.LoadSavedSearch(lib, "Nothing");
    EXPECT_EQ(next.term, "");
    // Unlike a new dialog, which starts at 0, a search that is not there leaves no field chosen.
    EXPECT_EQ(next.fieldIndex, -1);
    EXPECT_FALSE(next.matchCase);
    EXPECT_TRUE(next.clearResults);
    next.term = "x";
    next.NewSearch();
    EXPECT_EQ(next.term, "");
    EXPECT_EQ(next.chosen, -1);
    EXPECT_TRUE(next.clearResults);
    EXPECT_TRUE(next.wholeField);
}

// The window's library session changes the library in memory and saves it itself: the
// store forms must change the store only, and refuse what would break its lines.
TEST(SavedSearches, StoreFormsChangeTheStoreAndLeaveSavingToTheCaller) {
    LibraryFixture f;
    const std::string lib = f.state.libraryFile;
    // Stores neither the case flag nor the clear flag, so the recall below has to fall back on
    // defaults.
    WriteFile(lib, "[SavedSearches]\r\nCount=1\r\n1=Old\r\n\r\n"
                   "[SavedSearch_Old]\r\nSearchTerm=orcs\r\nSearchField=2\r\n\r\n");
    const std::string before = ReadFile(lib);
    {
        // The scope holds the store that the window would own. It ends before the last checks,
        // which read the file by its path.
        IniFile library(lib);
        SearchDialogState dialog = SearchDialogState::Open(library);
        EXPECT_EQ(dialog.savedNames, std::vector<std::string>{"Old"});
        // The name is looked up with case ignored and the matching entry becomes the chosen one.
        dialog.LoadSavedSearch(library, "old");
        EXPECT_EQ(dialog.chosen, 0);
        EXPECT_EQ(dialog.term, "orcs");
        EXPECT_EQ(dialog.fieldIndex, 2);
        EXPECT_TRUE(dialog.clearResults); // absent key: clearing set

        dialog.term = "elves";
        // "Old" is chosen, so its entry is overwritten without a question. The callback throws so
        // that the test fails if it is called at all.
        ASSERT_TRUE(dialog.Save(
            library, []() -> std::string { throw "no name asked for a chosen search"; }));
        // Clears the choice; without this the next save would overwrite "Old" again instead of
        // asking for a name.
        dialog.NewSearch();
        dialog.term = "trolls";
        ASSERT_TRUE(dialog.Save(library, [] { return std::string("Weekly"); }));
        EXPECT_EQ(dialog.savedNames, (std::vector<std::string>{"Old", "Weekly"}));
        // The new name goes at the end of the list and becomes the chosen one, at position 1.
        EXPECT_EQ(dialog.chosen, 1);
        ASSERT_TRUE(AddSimpleSearchTerm(library, "dragon"));
        ASSERT_TRUE(AddSimpleSearchTerm(library, "")); // not remembered

        // Input that would add lines to the file changes nothing.
        const std::string inMemory = library.ToText();
        dialog.term = "two\nlines";
        EXPECT_FALSE(dialog.SaveAs(library, "Broken"));
        // Here the break is in the name, which becomes part of a section header; in the calls
        // around it the break is in the value.
        EXPECT_FALSE(WriteSavedSearch(library, "a\rb", SavedSearch{}));
        EXPECT_FALSE(AddSimpleSearchTerm(library, "two\r\nlines"));
        EXPECT_EQ(library.ToText(), inMemory);
        // The dialog's own list must not grow either, or it would offer "Broken" with nothing
        // stored under it.
        EXPECT_EQ(dialog.savedNames.size(), 2u);

        EXPECT_EQ(ReadFile(lib), before); // nothing saved behind the caller's back
        EXPECT_EQ(ReadSavedSearchNames(library), (std::vector<std::string>{"Old", "Weekly"}));
        EXPECT_EQ(ReadSavedSearch(library, "Old").term, "elves");
        EXPECT_EQ(ReadSimpleSearchHistory(library), std::vector<std::string>{"dragon"});
        // The only write of the whole block. Until here the file still holds the text it started
        // with.
        ASSERT_TRUE(library.UpdateFile());
    }
    EXPECT_EQ(ReadSavedSearch(lib, "Weekly").term, "trolls");
    EXPECT_EQ(ReadSimpleSearchHistory(lib), std::vector<std::string>{"dragon"});
}

TEST(LibraryClouds, ListsFoldCaseKeepEmptiesAndSplitTags) {
    LibraryState state = Shelf();
    BuildCloudLists(state);
    // Three spellings of fantasy fold into one upper-case entry, and entries come in the order in
    // which they are first met. The empty category of 4.vlm is an entry too.
    EXPECT_EQ(state.clouds.category, (std::vector<std::string>{"FANTASY", "", "FOOD"}));
    // Tags are split at commas and trimmed, so " Dragons " gives DRAGONS and "a,,b," gives A, an
    // empty tag and B. A row with no tags adds nothing: 2.vlm comes before 3.vlm, yet the empty
    // tag stands after A.
    EXPECT_EQ(state.clouds.tag,
              (std::vector<std::string>{"DRAGON", "QUEST", "MAGIC", "DRAGONS", "A", "", "B"}));
    EXPECT_EQ(state.clouds.genre, (std::vector<std::string>{"ADVENTURE", ""}));
    EXPECT_EQ(state.clouds.author.size(), 5u);

    ScriptedDialogs dialogs;
    // Works from the lists built above, so BuildCloudLists has to run first. The number in a
    // caption is the size of its list, empty entries included.
    BuildCloudTree(state, dialogs);
    std::vector<std::string> captions;
    for (const auto& node : state.cloudTree)
        captions.push_back(node.text);
    EXPECT_EQ(captions, (std::vector<std::string>{"Categories (3)", "Subjects (2)", "Authors (5)",
                                                  "Genres (2)", "Tags (7)"}));
    // The folded entries are shown with a capital first letter, so the child reads "Fantasy"
    // however the rows spell it.
    EXPECT_EQ(state.cloudTree[0].children, (std::vector<std::string>{"Fantasy", "", "Food"}));
    EXPECT_EQ(state.cloudTree[2].children[0], "J. R. R. Tolkien");
    EXPECT_EQ(state.cloudTree[4].children[2], "Magic");
    EXPECT_EQ(state.cloudTree[4].childImage, 12);
    EXPECT_TRUE(dialogs.warnings.empty());

    // Built from the rows' copied cells, as the window does behind itself: the same.
    CloudCells cells;
    for (const auto& row : state.rows)
        cells.Add(row);
    const CloudLists copied = BuildCloudLists(cells);
    // Counts through the kinds by number, so the values from ckCategory to ckAuthor must all have
    // a list.
    for (int kind = ckCategory; kind <= ckAuthor; ++kind)
        EXPECT_EQ(*copied.ForKind(kind), *state.clouds.ForKind(kind)) << kind;
    const auto nodes = BuildCloudNodes(copied);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].text, state.cloudTree[i].text);
        EXPECT_EQ(nodes[i].children, state.cloudTree[i].children);
    }

    // Without a library file: lists cleared, tree kept, a warning.
    state.libraryFile.clear();
    BuildCloudLists(state);
    EXPECT_TRUE(state.clouds.category.empty());
    BuildCloudTree(state, dialogs);
    EXPECT_EQ(state.cloudTree[0].text, "Categories (3)");
    // The list of warnings was still empty further up, so this one comes from the calls made
    // without a path.
    EXPECT_EQ(dialogs.warnings.at(0).message, "Cannot index an empty library!");

    // A path but no rows is a different case from no path: the tree is built, with each count at
    // 0.
    LibraryState empty;
    empty.libraryFile = "/unused/Library.vlmLIB";
    BuildCloudLists(empty);
    BuildCloudTree(empty, dialogs);
    EXPECT_EQ(empty.cloudTree[4].text, "Tags (0)");
    EXPECT_TRUE(empty.cloudTree[4].children.empty());
}

// A click on a child of the index tree, as the window runs it (the question before it
// is asked by the window): the child's text in its field, case ignored, results cleared.
TEST(LibraryClouds, ClickingAChildSearchesItsField) {
    // An empty child text finds rows only where the whole field is compared: for categories it
    // finds 4.vlm, while for authors it finds none. "Adv" is only part of "Adventure", so it finds
    // nothing.
    struct Case {
        int kind;
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {ckCategory, "Fantasy", {"1.vlm", "2.vlm", "3.vlm"}},
        {ckAuthor, "Smith", {"2.vlm", "3.vlm"}},
        {ckCategory, "", {"4.vlm"}},
        {ckTags, "", {}},
        {ckAuthor, "", {}},
        {ckGenre, "Adv", {}}, // genres match the whole field
    };
    for (const auto& c : cases) {
        LibraryState state = Shelf();
        // A leftover result with a key that no case expects, so a search that failed to clear
        // would show.
        state.results = {Row("old.vlm", "Old", "")};
        ScriptedDialogs dialogs;
        // The kind is passed as the search type, so the numbers of the cloud kinds must agree with
        // those of the search types.
        SearchLibrary(state, c.text, c.kind, true, true, CloudSearchIsWholeField(c.kind), dialogs);
        EXPECT_EQ(ResultKeys(state), c.found) << c.kind << " " << c.text;
    }
}
