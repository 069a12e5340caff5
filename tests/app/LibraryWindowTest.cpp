// The library's list commands driven through the real window, as a user runs them: the
// toolbar's actions, clicks on the header, the index tree and the search box, with the
// scripted user answering the questions. What counts is the library file written after.

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "ReaderFixture.h"
#include "RunProcess.h"
#include "app/library/SearchDialog.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibraryRows.h"

namespace vlmtest {
namespace {

// A book with its own properties, for the columns and the index.
std::string PropertyBook(const std::string& title, const std::string& author,
                         const std::string& category, const std::string& tags, int sections = 2) {
    std::string text = "[Header]\r\nGUIID={8A1B2C3D-0000-4000-8000-00000000000" +
                       std::to_string(sections) + "}\r\n\r\n[Properties]\r\nTitle=" + title +
                       "\r\nAuthor=" + author + "\r\nCategory=" + category + "\r\nTags=" + tags +
                       "\r\nRating=T\r\n\r\n";
    text += "[Sections]\r\nCount=" + std::to_string(sections) + "\r\n";
    for (int i = 1; i <= sections; ++i)
        text += std::to_string(i) + "=S" + std::to_string(i) + "\r\n";
    text += "\r\n";
    for (int i = 1; i <= sections; ++i)
        text += "[Section_S" + std::to_string(i) + "]\r\nCount=1\r\n1=three words here\r\n\r\n";
    return text;
}

class LibraryWindowTest : public ReaderFixture {
protected:
    // The window on an empty library, with these books chosen in the add dialog.
    vlmapp::MainWindow& StartWithAdded(const std::vector<std::string>& books) {
        auto& w = StartWindow();
        w.FlushSaves(); // what the library folder holds is in the library first
        for (const auto& book : books)
            dialogs.chosenFiles << QString::fromStdString(book);
        Trigger("actLibraryAdd");
        w.FlushSaves();
        return w;
    }
    std::vector<std::string> Contents() {
        if (window) window->FlushSaves();
        auto ini = vlm::OpenIniFile(folders.libraryFile);
        std::vector<std::string> keys;
        if (ini) (*ini)->ReadList("Contents", keys, "");
        return keys;
    }
    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        for (const auto& row : window->Library().rows)
            cells.emplace_back(row.Cell(column));
        return cells;
    }
    int RowOf(const std::string& title) {
        const auto& rows = window->Library().rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Cell(vlm::colTitle) == title) return int(i);
        return -1;
    }
    void Check(const std::string& title) {
        auto* list = Find<QTreeView>("lvLibrary");
        list->model()->setData(list->model()->index(RowOf(title), 0), Qt::Checked,
                               Qt::CheckStateRole);
    }
};

TEST_F(LibraryWindowTest, AddingChosenFilesRecordsEveryReadableOneAndNamesTheOthersOnce) {
    const std::string a =
        Book("Ash.vlm", PropertyBook("Ash", "Ann Smith", "Fantasy", "magic, quest"));
    const std::string b =
        Book("Birch.stxt", PropertyBook("Birch", "Bo Lind", "fantasy", "Dragons", 3));
    const std::string bad = dir.File("books/Broken.vlm");
    WriteFile(bad, "not a zlib stream");
    const std::string other = Book("Notes.odt", "plain");
    const std::string birchBefore = ReadFile(b);
    auto& w = StartWithAdded({a, b, bad, other});

    EXPECT_TRUE(dialogs.Warned("Can only add .vlm and .stxt files to library!"));
    EXPECT_TRUE(dialogs.Warned("Broken.vlm")) << "the unreadable file is named";
    ASSERT_EQ(w.Library().rows.size(), 2u);
    EXPECT_EQ(Column(vlm::colTitle), (std::vector<std::string>{"Ash", "Birch"}))
        << "sorted by title";
    EXPECT_EQ(Contents().size(), 2u);
    const std::string item = "Item_" + std::string(w.Library().rows[1].Key());
    EXPECT_EQ(LibraryValue(item, "WordCount"), "9");
    EXPECT_EQ(LibraryValue(item, "ChapterCount"), "3");
    EXPECT_EQ(LibraryValue(item, "LastRead"), "Unknown");
    EXPECT_EQ(ReadFile(b), birchBefore) << "a plain document is only read";
    EXPECT_NE(std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                        "Added \"4\" Files to Library. Failed to Add \"0\" files!"),
              dialogs.record.statuses.end());

    // The index: one category for Fantasy and fantasy, the tags split at commas.
    auto* tree = Find<QTreeWidget>("tvQuick");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Categories (1)");
    EXPECT_EQ(tree->topLevelItem(4)->text(0), "Tags (3)");

    // Adding the same file again changes nothing.
    dialogs.chosenFiles << QString::fromStdString(a);
    Trigger("actLibraryAdd");
    EXPECT_EQ(Contents().size(), 2u);
    EXPECT_EQ(w.Library().rows.size(), 2u);
}

// With "ask to move" on, chosen files may be copied into the library folder first: a copy
// keeps the file's content and time, a name taken there is added where it is, and a copy
// that fails is counted in the status line.
TEST_F(LibraryWindowTest, AddingWithCopiesIntoTheLibraryFolder) {
    const std::string lib = dir.File("lib");
    std::filesystem::create_directories(lib);
    std::filesystem::create_directories(std::filesystem::path(folders.configFile).parent_path());
    WriteFile(folders.configFile, "[Options]\r\nAskToMove=1\r\nLibraryDir=" + lib + "\r\n\r\n");
    const std::string a = Book("Ash.stxt", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string b = Book("Birch.stxt", PropertyBook("Birch", "Bo", "C", "t"));
    const std::string c = Book("Cedar.stxt", PropertyBook("Cedar", "Cy", "C", "t"));
    const std::string olderBirch = PropertyBook("Older Birch", "Bo", "C", "t");
    WriteFile(lib + "/Birch.stxt", olderBirch);
    const auto old = std::filesystem::last_write_time(a) - std::chrono::hours(50);
    std::filesystem::last_write_time(a, old);
    std::filesystem::last_write_time(lib + "/Birch.stxt", old);

    dialogs.record.answers.push_back(true);
    auto& w = StartWithAdded({a, b, c});
    EXPECT_EQ(dialogs.record.questions,
              std::vector<std::string>{"Copy these \"3\" files to library directory?"});
    // The document lying in the library folder was listed at start, by itself.
    EXPECT_EQ(Contents(),
              (std::vector<std::string>{vlm::ItemKey(lib + "/Birch.stxt", folders.libraryFile),
                                        vlm::ItemKey(lib + "/Ash.stxt", folders.libraryFile),
                                        vlm::ItemKey(b, folders.libraryFile),
                                        vlm::ItemKey(lib + "/Cedar.stxt", folders.libraryFile)}));
    EXPECT_EQ(ReadFile(lib + "/Ash.stxt"), ReadFile(a));
    EXPECT_EQ(std::filesystem::last_write_time(lib + "/Ash.stxt"), old);
    EXPECT_EQ(ReadFile(lib + "/Birch.stxt"), olderBirch) << "a name taken there is not copied over";
    EXPECT_TRUE(dialogs.record.statuses.end() !=
                std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                          "Added \"3\" Files to Library. Failed to Add \"0\" files!"));

    // Answering No adds the files where they are.
    const std::string d = Book("Dune.stxt", PropertyBook("Dune", "Di", "C", "t"));
    dialogs.record.answers.push_back(false);
    dialogs.chosenFiles << QString::fromStdString(d);
    Trigger("actLibraryAdd");
    w.FlushSaves();
    EXPECT_EQ(Contents().back(), vlm::ItemKey(d, folders.libraryFile));
    EXPECT_FALSE(std::filesystem::exists(lib + "/Dune.stxt"));

    // A library folder that cannot take the copy: the file is named and counted as failed.
    CloseWindow();
    WriteFile(folders.configFile,
              "[Options]\r\nAskToMove=1\r\nLibraryDir=" + dir.File("nowhere") + "\r\n\r\n");
    const std::string e = Book("Elm.stxt", PropertyBook("Elm", "El", "C", "t"));
    dialogs.record.answers.push_back(true);
    auto& again = StartWithAdded({e});
    EXPECT_EQ(again.Library().rows.size(), 5u);
    EXPECT_TRUE(dialogs.Warned("Elm.stxt"));
    EXPECT_TRUE(dialogs.record.statuses.end() !=
                std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                          "Added \"0\" Files to Library. Failed to Add \"1\" files!"));
}

TEST_F(LibraryWindowTest, ChecksDeleteMissingEntriesAndClear) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    const std::string c = Book("Cedar.vlm", PropertyBook("Cedar", "Cy", "C", "t"));
    const std::string d = Book("Doom.vlm", PropertyBook("Doom", "Di", "C", "t"));
    auto& w = StartWithAdded({a, b, c, d});
    ASSERT_EQ(w.Library().rows.size(), 4u);

    // Check all, then invert: nothing checked; two checked by hand and another selected.
    Trigger("actLibraryCheckAll");
    Trigger("actLibraryCheckInvert");
    for (const auto& row : w.Library().rows)
        EXPECT_FALSE(row.checked);
    Check("Ash");
    Check("Cedar");
    Find<QTreeView>("lvLibrary")
        ->selectionModel()
        ->select(Find<QTreeView>("lvLibrary")->model()->index(RowOf("Birch"), 0),
                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.UpdateCommandStates();
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryDelete");
    EXPECT_EQ(Column(vlm::colTitle), (std::vector<std::string>{"Birch", "Doom"}))
        << "only the checked rows go";
    EXPECT_EQ(Contents().size(), 2u);
    EXPECT_TRUE(LibraryValue("Item_" + vlm::ItemKey(a, folders.libraryFile), "Title").empty());
    EXPECT_TRUE(std::filesystem::exists(a)) << "documents are never touched";

    // A document whose file is gone leaves with the missing-entries check.
    std::filesystem::remove(d);
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryCheck");
    w.FlushSaves();
    EXPECT_EQ(Column(vlm::colTitle), std::vector<std::string>{"Birch"});
    EXPECT_EQ(Contents(), std::vector<std::string>{vlm::ItemKey(b, folders.libraryFile)});

    // Clearing deletes the file; the next add makes a new one.
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryClear");
    EXPECT_FALSE(std::filesystem::exists(folders.libraryFile));
    EXPECT_TRUE(w.Library().rows.empty());
    EXPECT_TRUE(dialogs.Warned("Library cleared and file deleted!"));
    dialogs.chosenFiles << QString::fromStdString(c);
    Trigger("actLibraryAdd");
    EXPECT_EQ(Contents(), std::vector<std::string>{vlm::ItemKey(c, folders.libraryFile)});
    EXPECT_FALSE(LibraryValue("Header", "Created").empty());
}

// The library file gone behind the window's back: deleting and the missing-entries check
// warn and change nothing; clearing asks first, keeps the search results, and says when
// there was no file left to delete.
TEST_F(LibraryWindowTest, WithoutItsFileTheListCommandsWarnAndClearSaysSo) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    auto& w = StartWithAdded({a, b});
    const auto& library = w.Library();
    auto* box = Find<QLineEdit>("txtSearch");
    box->setText("Ash");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(library.results.size(), 1u);

    dialogs.record.answers.push_back(false);
    Trigger("actLibraryClear");
    EXPECT_EQ(dialogs.record.questions.back(),
              "Are you sure this will delete the library file too!");
    EXPECT_EQ(library.rows.size(), 2u) << "No keeps the library";
    EXPECT_TRUE(std::filesystem::exists(folders.libraryFile));

    w.FlushSaves(); // the search history is in the file before it goes
    std::filesystem::remove(folders.libraryFile);
    Check("Ash");
    Find<QTreeView>("lvLibrary")
        ->selectionModel()
        ->select(Find<QTreeView>("lvLibrary")->model()->index(RowOf("Ash"), 0),
                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.UpdateCommandStates();
    const std::size_t asked = dialogs.record.questions.size();
    Trigger("actLibraryDelete");
    Trigger("actLibraryCheck");
    EXPECT_EQ(dialogs.record.questions.size(), asked) << "nothing is asked";
    const std::string warning =
        "Cannot operate on that file! \"" + folders.libraryFile + "\" It's Missing!";
    EXPECT_EQ(std::count_if(dialogs.record.warnings.begin(), dialogs.record.warnings.end(),
                            [&](const auto& shown) {
                                return shown.title == "VLMReader" && shown.message == warning;
                            }),
              2);
    EXPECT_EQ(library.rows.size(), 2u);

    dialogs.record.answers.push_back(true);
    Trigger("actLibraryClear");
    EXPECT_TRUE(library.rows.empty());
    EXPECT_EQ(library.results.size(), 1u) << "the results are not the library's rows";
    EXPECT_EQ(dialogs.record.warnings.back().message, "Failed to delete the library file!");
    EXPECT_FALSE(std::filesystem::exists(folders.libraryFile));
}

TEST_F(LibraryWindowTest, RefreshRereadsMarkedRowsAndGivesADocumentItsIdentity) {
    std::string text = PropertyBook("Old Title", "Ann", "C", "t");
    text.replace(text.find("GUIID="), text.find("\r\n", text.find("GUIID=")) - text.find("GUIID="),
                 "GUIID=");
    const std::string a = Book("Ash.vlm", text);
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    const std::string c = Book("Cedar.vlm", PropertyBook("Cedar", "Cy", "C", "t"));
    auto& w = StartWithAdded({a, b, c});
    std::string changed = text;
    changed.replace(changed.find("Old Title"), 9, "New Title");
    changed.replace(changed.find("Category=C"), 10, "Category=Cat A2");
    Book("Ash.vlm", changed);
    Book("Birch.vlm", PropertyBook("Birch2", "Bo", "Cat B2", "t"));
    Book("Cedar.vlm", PropertyBook("Cedar2", "Cy", "Cat C2", "t"));

    // The checked row and the selected one are refreshed; the other stays as it was.
    Check("Old Title");
    Find<QTreeView>("lvLibrary")
        ->selectionModel()
        ->select(Find<QTreeView>("lvLibrary")->model()->index(RowOf("Cedar"), 0),
                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryRefresh");
    w.FlushSaves();
    EXPECT_EQ(dialogs.record.questions.back(), "Are you sure?");
    EXPECT_EQ(Column(vlm::colTitle), (std::vector<std::string>{"Birch", "Cedar2", "New Title"}));
    std::set<QString> categories;
    QTreeWidgetItem* categoryNode = Find<QTreeWidget>("tvQuick")->topLevelItem(0);
    for (int i = 0; i < categoryNode->childCount(); ++i)
        categories.insert(categoryNode->child(i)->text(0));
    EXPECT_EQ(categories, (std::set<QString>{"C", "Cat A2", "Cat C2"}))
        << "the index is built anew";
    ASSERT_GE(RowOf("New Title"), 0) << "the row shows the new title at once";
    const std::string guid = DocumentValue(a, "Header", "GUIID");
    EXPECT_EQ(guid.size(), 38u) << guid;
    const std::string item = "Item_" + vlm::ItemKey(a, folders.libraryFile);
    EXPECT_EQ(LibraryValue(item, "Title"), "New Title");
    EXPECT_EQ(LibraryValue(item, "GUIID"), guid);
    EXPECT_EQ(LibraryValue(item, "ChapterCount"), "2");
    EXPECT_FALSE(LibraryValue(item, "DateModified").empty());
    EXPECT_EQ(w.Library().rows[std::size_t(RowOf("New Title"))].Cell(vlm::colGuid), guid);
}

// The recent files as the configuration lists them go into the library after the user
// agrees; one listed already is not listed twice, and the list comes out sorted.
TEST_F(LibraryWindowTest, ImportingTheRecentFiles) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string d = Book("Dune.vlm", PropertyBook("Dune", "Di", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    std::filesystem::create_directories(std::filesystem::path(folders.configFile).parent_path());
    WriteFile(folders.configFile, "[FileMRU]\r\nCount=2\r\n1=" + d + "\r\n2=" + a + "\r\n\r\n");
    auto& w = StartWithAdded({a, b});
    dialogs.record.answers.push_back(false);
    Trigger("actLibraryImportMRU");
    w.FlushSaves();
    EXPECT_EQ(Contents().size(), 2u) << "No imports nothing";

    dialogs.record.answers.push_back(true);
    Trigger("actLibraryImportMRU");
    w.FlushSaves();
    EXPECT_EQ(dialogs.record.questions.back(),
              "Are you sure you with to add all recently opened files to library?");
    EXPECT_EQ(Contents().size(), 3u);
    EXPECT_EQ(Column(vlm::colTitle), (std::vector<std::string>{"Ash", "Birch", "Dune"}));
}

TEST_F(LibraryWindowTest, HeaderClickSortsAndTheSortColumnIsKept) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "zed", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Amy", "C", "t"));
    const std::string c = Book("Cedar.vlm", PropertyBook("Cedar", "bob", "C", "t"));
    StartWithAdded({a, b, c});
    auto* header = Find<QTreeView>("lvLibrary")->header();
    emit header->sectionClicked(vlm::colAuthor);
    EXPECT_EQ(Column(vlm::colAuthor), (std::vector<std::string>{"Amy", "bob", "zed"}))
        << "case ignored";
    EXPECT_EQ(header->sortIndicatorSection(), vlm::colAuthor);
    CloseWindow();
    EXPECT_EQ(LibraryValue("Options", "SortColumn"), std::to_string(vlm::colAuthor));
    auto& again = StartWindow();
    again.FlushSaves();
    EXPECT_EQ(Column(vlm::colAuthor), (std::vector<std::string>{"Amy", "bob", "zed"}));
}

TEST_F(LibraryWindowTest, NumbersSortByValueAndASecondClickReverses) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "A", "C", "t", 10));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "B", "C", "t", 2));
    const std::string c = Book("Cedar.vlm", PropertyBook("Cedar", "C", "C", "t", 3));
    StartWithAdded({a, b, c});
    auto* header = Find<QTreeView>("lvLibrary")->header();
    emit header->sectionClicked(vlm::colChapters);
    EXPECT_EQ(Column(vlm::colChapters), (std::vector<std::string>{"2", "3", "10"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(vlm::colChapters);
    EXPECT_EQ(Column(vlm::colChapters), (std::vector<std::string>{"10", "3", "2"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    CloseWindow();
    EXPECT_EQ(LibraryValue("Options", "SortDescending"), "1");
    auto& again = StartWindow();
    again.FlushSaves();
    EXPECT_EQ(Column(vlm::colChapters), (std::vector<std::string>{"10", "3", "2"}));
    EXPECT_EQ(Find<QTreeView>("lvLibrary")->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Another column starts ascending again.
    emit Find<QTreeView>("lvLibrary")->header()->sectionClicked(vlm::colTitle);
    EXPECT_EQ(Column(vlm::colTitle), (std::vector<std::string>{"Ash", "Birch", "Cedar"}));
}

TEST_F(LibraryWindowTest, SearchBoxIndexTreeAndResults) {
    const std::string a =
        Book("Ash.vlm", PropertyBook("Dragon Road", "John Smith", "Fantasy", "magic"));
    const std::string b =
        Book("Birch.vlm", PropertyBook("Birch", "Ann Smithers", "FANTASY", "Dragons"));
    const std::string c = Book("Cedar.vlm", PropertyBook("Cedar", "Cy", "History", "war"));
    auto& w = StartWithAdded({a, b, c});
    const auto& results = w.Library().results;

    // The search box: any field, any case; Enter runs it and the term stays in the box.
    auto* box = Find<QLineEdit>("txtSearch");
    box->setText("dragon");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(box->text(), "dragon");
    EXPECT_EQ(Find<QTabWidget>("pcLibrary")->currentIndex(), 1) << "the results come to the front";
    EXPECT_EQ(Text("stResults"), "Results: 2 for Search Type: Any Field On Search(dragon)");
    // Brackets, stars and quotes are searched for as they are.
    box->setText("[*\"]");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(LibraryValue("SimpleSearchMRU", "1"), "[*\"]");
    EXPECT_EQ(LibraryValue("SimpleSearchMRU", "2"), "dragon");

    // The index tree: Fantasy is a whole category in any case; Smith is found in part.
    auto* tree = Find<QTreeWidget>("tvQuick");
    QTreeWidgetItem* categories = tree->topLevelItem(0);
    QTreeWidgetItem* fantasy = nullptr;
    for (int i = 0; i < categories->childCount(); ++i)
        if (categories->child(i)->text(0) == "Fantasy") fantasy = categories->child(i);
    ASSERT_NE(fantasy, nullptr);
    dialogs.record.answers.push_back(true);
    emit tree->itemClicked(fantasy, 0);
    EXPECT_EQ(dialogs.record.questions.back(),
              "This will clear your current search results!\n\rIs it okay to continue?");
    std::set<std::string> titles;
    for (const auto& row : results)
        titles.emplace(row.Cell(vlm::colTitle));
    EXPECT_EQ(titles, (std::set<std::string>{"Dragon Road", "Birch"}));
    QTreeWidgetItem* authors = tree->topLevelItem(2);
    dialogs.record.answers.push_back(true);
    for (int i = 0; i < authors->childCount(); ++i)
        if (authors->child(i)->text(0) == "John Smith")
            emit tree->itemClicked(authors->child(i), 0);
    EXPECT_EQ(results.size(), 1u);

    // No keeps the results, for a click on the index as for the clear button.
    dialogs.record.answers.push_back(false);
    emit tree->itemClicked(fantasy, 0);
    EXPECT_EQ(results.size(), 1u);
    dialogs.record.answers.push_back(false);
    Find<QAction>("btnClearResults")->trigger();
    EXPECT_EQ(dialogs.record.questions.back(), "This will clear your results!\n\rAre you sure?");
    EXPECT_EQ(results.size(), 1u);
    // Clearing the results asks first.
    dialogs.record.answers.push_back(true);
    Find<QAction>("btnClearResults")->trigger();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Find<QTabWidget>("pcLibrary")->currentIndex(), 0);
}

// The search dialog through the toolbar: a whole-title search with case matching, and a
// search saved under a name that the next dialog offers again.
TEST_F(LibraryWindowTest, SearchDialogSearchesAndSavesSearchesInTheLibrary) {
    const std::string a = Book("Ash.vlm", PropertyBook("The Hobbit", "A", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("The Hobbit Returns", "B", "C", "t"));
    const std::string c = Book("Cedar.vlm", PropertyBook("the hobbit", "C", "C", "t"));
    auto& w = StartWithAdded({a, b, c});
    dialogs.inputs.push_back("Exact");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<vlmapp::SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("txtSearchTerm")->setText("The Hobbit");
        dialog->findChild<QComboBox*>("cboType")->setCurrentIndex(1); // Title
        dialog->findChild<QCheckBox*>("chkMatchCase")->setChecked(true);
        dialog->findChild<QCheckBox*>("chkClearResults")->setChecked(true);
        dialog->findChild<QCheckBox*>("chkExact")->setChecked(true);
        dialog->SaveAs();
        dialog->accept();
    });
    Trigger("actLibrarySearch");
    ASSERT_EQ(w.Library().results.size(), 1u);
    EXPECT_EQ(w.Library().results[0].Cell(vlm::colTitle), "The Hobbit");
    EXPECT_EQ(LibraryValue("SavedSearches", "1"), "Exact");
    EXPECT_EQ(LibraryValue("SavedSearch_Exact", "SearchTerm"), "The Hobbit");
    EXPECT_EQ(LibraryValue("SavedSearch_Exact", "SearchField"), "1");
}

// Reading goes on while documents are read for the library, and each change reaches the
// library file: the page turns' reading state and the added rows both survive.
TEST_F(LibraryWindowTest, PageTurnsDuringAnAddAreNotLost) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(Book("Many" + std::to_string(i) + ".vlm",
                            PropertyBook("Many" + std::to_string(i), "A", "C", "t", 40)));
    auto& w = StartWindow({QString::fromStdString(saga)});
    w.FlushSaves();
    for (const auto& book : many)
        dialogs.chosenFiles << QString::fromStdString(book);
    Trigger("actLibraryAdd");
    Trigger("actNavForward"); // while the documents are being read
    Trigger("actNavForward");
    w.FlushSaves();
    EXPECT_EQ(Contents().size(), 13u);
    EXPECT_EQ(LibraryValue("Item_" + vlm::ItemKey(saga, folders.libraryFile), "LastChapter"),
              "Three");
    EXPECT_FALSE(w.Library().rows.empty());
}

// Closing in the middle of an add stops it after the document under way: what was read is
// in the library file, whole, and nothing is listed without its record.
TEST_F(LibraryWindowTest, ClosingDuringAnAddKeepsWhatWasDone) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(Book("Many" + std::to_string(i) + ".vlm",
                            PropertyBook("Many" + std::to_string(i), "A", "C", "t", 60)));
    StartWindow();
    for (const auto& book : many)
        dialogs.chosenFiles << QString::fromStdString(book);
    Trigger("actLibraryAdd");
    CloseWindow();
    const std::vector<std::string> keys = Contents();
    EXPECT_LE(keys.size(), many.size());
    for (const auto& key : keys)
        EXPECT_EQ(LibraryValue("Item_" + key, "ChapterCount"), "60") << key;
}

// A book opened while the library refreshes is added once the refresh is over, and a
// close before that still lists it.
TEST_F(LibraryWindowTest, AnOpenedBookIsAddedAfterARefreshThatRanMeanwhile) {
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(Book("Many" + std::to_string(i) + ".vlm",
                            PropertyBook("Many " + std::to_string(i), "A", "C", "t", 60)));
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    for (bool closeAtOnce : {false, true}) {
        SCOPED_TRACE(closeAtOnce ? "closed during the refresh" : "left to finish");
        std::filesystem::remove(folders.libraryFile);
        auto& w = StartWithAdded(many);
        Trigger("actLibraryCheckAll");
        dialogs.record.answers.push_back(true);
        Trigger("actLibraryRefresh");
        ASSERT_TRUE(w.IsLibraryWorking());
        OpenBook(saga); // its automatic add waits for the refresh
        if (closeAtOnce) {
            CloseWindow();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w.IsLibraryWorking() && RowOf("Saga") >= 0; },
                                        20000));
        }
        const auto keys = Contents();
        EXPECT_NE(std::find(keys.begin(), keys.end(), vlm::ItemKey(saga, folders.libraryFile)),
                  keys.end());
        CloseWindow();
    }
}

// Both list models keep Qt's contract through everything the library does, with the add
// and the refresh running behind the window as a user meets them (no synchronous flush):
// the model tester checks every signal and answer on the way.
TEST_F(LibraryWindowTest, TheListModelsKeepQtsContractThroughAddsRefreshesSortsSearchesAndDeletes) {
    static QStringList failures;
    failures.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains("FAIL")) failures << text;
        });
    std::vector<std::string> books;
    for (int i = 0; i < 30; ++i)
        books.push_back(Book("Many" + std::to_string(i) + ".vlm",
                             PropertyBook("Many " + std::to_string(i),
                                          "Author " + std::to_string(i % 4), "C", "t", 20)));
    auto& w = StartWindow();
    auto* libraryModel = Find<QTreeView>("lvLibrary")->model();
    auto* resultsModel = Find<QTreeView>("lvResults")->model();
    QAbstractItemModelTester libraryTester(libraryModel,
                                           QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester resultsTester(resultsModel,
                                           QAbstractItemModelTester::FailureReportingMode::Warning);
    const auto rows = [&] { return w.Library().rows.size(); };

    // Added in two batches, the second handed over while the first is still being read.
    for (int i = 0; i < 20; ++i)
        dialogs.chosenFiles << QString::fromStdString(books[std::size_t(i)]);
    Trigger("actLibraryAdd");
    QStringList handedOver;
    for (int i = 20; i < 30; ++i)
        handedOver << QString::fromStdString(books[std::size_t(i)]);
    w.OnFilesHandedOver(int(handedOver.size()), handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 30u && !w.IsLibraryWorking(); }, 20000));
    EXPECT_EQ(libraryModel->rowCount(), 30);

    // A refresh of checked rows, behind the window too.
    Book("Many3.vlm", PropertyBook("Many 3 revised", "Author 3", "C", "t", 20));
    Check("Many 3");
    Check("Many 7");
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryRefresh");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RowOf("Many 3 revised") >= 0 && !w.IsLibraryWorking(); }, 20000));

    emit Find<QTreeView>("lvLibrary")->header()->sectionClicked(vlm::colAuthor);
    auto* box = Find<QLineEdit>("txtSearch");
    box->setText("Author 2");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(resultsModel->rowCount(), int(w.Library().results.size()));
    EXPECT_FALSE(w.Library().results.empty());

    Trigger("actLibraryCheckAll");
    Trigger("actLibraryCheckInvert");
    Check("Many 1");
    Check("Many 2");
    Find<QTreeView>("lvLibrary")
        ->selectionModel()
        ->select(libraryModel->index(RowOf("Many 1"), 0),
                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.UpdateCommandStates();
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryDelete");
    EXPECT_EQ(libraryModel->rowCount(), 28);
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryClear");
    EXPECT_EQ(libraryModel->rowCount(), 0);

    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

// A library path and a settings file that name someone else's files: the window says so,
// never calls the library empty, and neither file changes, not even at close.
TEST_F(LibraryWindowTest, ALibraryOrSettingsPathNamingAnotherFileLeavesItUntouched) {
    const std::string notes = dir.File("notes.vlmLIB");
    const std::string diary = "Dear diary,\nthis is no library.\n";
    WriteFile(notes, diary);
    std::filesystem::create_directories(std::filesystem::path(folders.configFile).parent_path());
    WriteFile(folders.configFile, "[Options]\r\nLibraryFile=" + notes + "\r\n");
    const std::string book = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.FlushSaves();
    ASSERT_FALSE(dialogs.record.warnings.empty());
    EXPECT_NE(dialogs.record.warnings.front().message.find("is not a library"), std::string::npos)
        << dialogs.record.warnings.front().message;
    EXPECT_EQ(std::count(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                         std::string(vlm::kEmptyLibraryMessage)),
              0);
    // Said once: the book opened meanwhile is not added to it, nor its place recorded,
    // which would only warn again; the panel neither calls it empty nor offers its commands.
    EXPECT_EQ(dialogs.record.warnings.size(), 1u) << dialogs.record.warnings.back().message;
    EXPECT_EQ(w.Book().Path(), book);
    EXPECT_FALSE(Find<QLabel>("lblLibraryEmpty")->isVisible());
    EXPECT_FALSE(Find<QAction>("actLibraryAdd")->isEnabled());
    CloseWindow();
    EXPECT_EQ(dialogs.record.warnings.size(), 1u) << dialogs.record.warnings.back().message;
    EXPECT_EQ(ReadFile(notes), diary);

    // The settings file itself: someone else's text there is reported and kept.
    const std::string other = "some other program's settings\n";
    WriteFile(folders.configFile, other);
    dialogs.record.warnings.clear();
    StartWindow();
    CloseWindow();
    ASSERT_FALSE(dialogs.record.warnings.empty());
    EXPECT_NE(dialogs.record.warnings.front().message.find("is not a settings file"),
              std::string::npos)
        << dialogs.record.warnings.front().message;
    EXPECT_EQ(ReadFile(folders.configFile), other);
}

// An empty library is no trap: the panel's own Add works at once, and the index tree
// counts the rows after every change: the automatic add of an opened book, an add, a
// delete and a clear.
TEST_F(LibraryWindowTest, TheEmptyLibraryFillsAndTheIndexFollowsEveryChange) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "Fantasy", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "History", "t"));
    auto& w = StartWindow();
    w.FlushSaves();
    w.UpdateCommandStates();
    auto* add = Find<QAction>("actLibraryAdd");
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(Find<QToolBar>("tbLibrary")->widgetForAction(add)->isEnabled())
        << "the panel's own button";
    auto* tree = Find<QTreeWidget>("tvQuick");
    const auto categories = [&] {
        w.FlushSaves(); // the index is built behind the window
        return tree->topLevelItem(0)->text(0);
    };
    OpenBook(a);
    EXPECT_EQ(categories(), "Categories (1)") << "after the automatic add";
    dialogs.chosenFiles << QString::fromStdString(b);
    Trigger("actLibraryAdd");
    EXPECT_EQ(categories(), "Categories (2)");
    dialogs.record.answers.push_back(true);
    Check("Birch");
    w.UpdateCommandStates();
    Trigger("actLibraryDelete");
    EXPECT_EQ(categories(), "Categories (1)");
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryClear");
    EXPECT_EQ(categories(), "Categories (0)");
}

// Delete is offered as soon as rows are checked or selected: the checked rows go, or the
// selected ones when none is checked.
TEST_F(LibraryWindowTest, DeleteTakesTheCheckedRowsOrElseTheSelectedOnes) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    const std::string c = Book("Cedar.vlm", PropertyBook("Cedar", "Cy", "C", "t"));
    auto& w = StartWithAdded({a, b, c});
    auto* remove = Find<QAction>("actLibraryDelete");
    w.UpdateCommandStates();
    EXPECT_FALSE(remove->isEnabled());

    Check("Birch");
    w.UpdateCommandStates();
    EXPECT_TRUE(remove->isEnabled()) << "checked, nothing selected";
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryDelete");
    EXPECT_EQ(Column(vlm::colTitle), (std::vector<std::string>{"Ash", "Cedar"}));

    auto* list = Find<QTreeView>("lvLibrary");
    list->selectionModel()->select(list->model()->index(RowOf("Cedar"), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.UpdateCommandStates();
    EXPECT_TRUE(remove->isEnabled()) << "selected, nothing checked";
    dialogs.record.answers.push_back(true);
    Trigger("actLibraryDelete");
    EXPECT_EQ(Column(vlm::colTitle), std::vector<std::string>{"Ash"});
    EXPECT_EQ(Contents(), std::vector<std::string>{vlm::ItemKey(a, folders.libraryFile)});
}

// The list as a user reads it: file names, not keys (the key is the tooltip); columns
// fitted to what they show the first time rows are on screen; and the library's last
// message kept in the panel while the status line below the page moves on.
TEST_F(LibraryWindowTest, NamesFittedColumnsAndAMessageThatStays) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    auto& w = StartWithAdded({a});
    auto* list = Find<QTreeView>("lvLibrary");
    const QModelIndex name = list->model()->index(0, vlm::colFilename);
    EXPECT_EQ(name.data().toString(), "Ash.vlm");
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString().toStdString(),
              vlm::ItemKey(a, folders.libraryFile));
    for (int column : {int(vlm::colFilename), int(vlm::colModified), int(vlm::colLastRead)}) {
        const QString shown = list->model()->index(0, column).data().toString();
        EXPECT_GT(list->header()->sectionSize(column), list->fontMetrics().horizontalAdvance(shown))
            << column << " " << shown.toStdString();
    }

    const QString added = "Added \"1\" Files to Library. Failed to Add \"0\" files!";
    EXPECT_EQ(Text("lblLibraryMessage"), added);
    OpenBook(b); // says it loaded the file, below the page
    w.FlushSaves();
    EXPECT_NE(dialogs.record.statuses.back(), added.toStdString());
    EXPECT_EQ(Text("lblLibraryMessage"), added) << "not the library's news";
}

// A double click on a row whose file is gone asks what to do: look for the file (the row
// then lists it where it was found, its record kept, and it opens) or remove the row.
TEST_F(LibraryWindowTest, ARowWhoseFileIsMissingOffersToLookForItOrToRemoveIt) {
    const std::string a = Book("Ash.vlm", PropertyBook("Ash", "Ann", "C", "t"));
    const std::string b = Book("Birch.vlm", PropertyBook("Birch", "Bo", "C", "t"));
    auto& w = StartWithAdded({a, b});
    std::filesystem::create_directories(dir.File("moved"));
    const std::string moved = dir.File("moved/Ash.vlm");
    std::filesystem::rename(a, moved);
    const auto activate = [&](const std::string& title) {
        auto* list = Find<QTreeView>("lvLibrary");
        emit list->doubleClicked(list->model()->index(RowOf(title), 0));
    };

    dialogs.record.answers = {false, false};
    activate("Ash");
    EXPECT_EQ(dialogs.record.questions.end()[-2],
              "\"" + a + "\" cannot be found.\n\rWould you like to look for it?");
    EXPECT_EQ(dialogs.record.questions.back(), "Remove \"Ash.vlm\" from the library?");
    dialogs.record.answers = {true}; // and then the chooser is cancelled
    activate("Ash");
    EXPECT_EQ(Contents().size(), 2u) << "neither answer changes anything";
    EXPECT_FALSE(w.Book().State().HasDocument());

    dialogs.record.answers = {true};
    dialogs.files.push_back(QString::fromStdString(moved));
    activate("Ash");
    WaitUntilOpened();
    EXPECT_EQ(w.Book().Path(), moved);
    const std::string key = vlm::ItemKey(moved, folders.libraryFile);
    EXPECT_EQ(Contents(), (std::vector<std::string>{key, vlm::ItemKey(b, folders.libraryFile)}));
    EXPECT_EQ(LibraryValue("Item_" + key, "ChapterCount"), "2") << "the record moved with it";
    EXPECT_TRUE(LibraryValue("Item_" + vlm::ItemKey(a, folders.libraryFile), "Title").empty());

    std::filesystem::remove(b);
    dialogs.record.answers = {false, true};
    activate("Birch");
    EXPECT_EQ(Contents(), std::vector<std::string>{key});
    EXPECT_EQ(Column(vlm::colTitle), std::vector<std::string>{"Ash"});
}

// Documents saved into the library folder come into the library by themselves: at start
// and while the reader runs, in subfolders too. A file still being written (changed a
// moment ago, or under a temporary name) waits until it is whole, other files and hidden
// ones are left alone, and a row the user deleted does not come back.
TEST_F(LibraryWindowTest, DocumentsSavedIntoTheLibraryFolderComeInByThemselves) {
    const std::string lib = dir.File("lib");
    std::filesystem::create_directories(lib + "/deep/er");
    std::filesystem::create_directories(std::filesystem::path(folders.configFile).parent_path());
    WriteFile(folders.configFile, "[Options]\r\nLibraryDir=" + lib + "\r\n\r\n");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto put = [&](const std::string& name, const std::string& title,
                         std::filesystem::file_time_type when) {
        const std::string path = lib + "/" + name;
        const std::string text = PropertyBook(title, "A", "C", "t");
        WriteFile(path, name.find(".stxt") != std::string::npos
                            ? text
                            : vlm::DeflateDocument(text).value());
        std::filesystem::last_write_time(path, when);
        return path;
    };
    put("Ash.vlm", "Ash", old);
    put("deep/er/Birch.stxt", "Birch", old);
    put("Cedar.vlm.tmp-1-abcdef12", "Cedar", old);
    put(".Hidden.vlm", "Hidden", old);
    put("Notes.txt", "Notes", old);
    const std::string growing =
        put("Growing.vlm", "Growing",
            std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    auto& w = StartWindow();
    w.FlushSaves();
    std::vector<std::string> titles = Column(vlm::colTitle);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Ash", "Birch"}));
    EXPECT_TRUE(dialogs.record.warnings.empty());
    EXPECT_NE(std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                        "Added \"2\" documents found in the library folder."),
              dialogs.record.statuses.end());

    std::filesystem::create_directories(lib + "/new");
    put("new/Dune.vlm", "Dune", old);
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowOf("Dune") >= 0; }, 20000));
    std::filesystem::last_write_time(growing, old); // written whole now
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowOf("Growing") >= 0; }, 20000));

    dialogs.record.answers.push_back(true);
    Check("Ash");
    w.UpdateCommandStates();
    Trigger("actLibraryDelete");
    put("Elm.vlm", "Elm", old);
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowOf("Elm") >= 0; }, 20000));
    w.FlushSaves();
    EXPECT_EQ(RowOf("Ash"), -1) << "deleted by the user";
    EXPECT_EQ(w.Library().rows.size(), 4u); // Birch, Dune, Growing, Elm
}

} // namespace
} // namespace vlmtest
