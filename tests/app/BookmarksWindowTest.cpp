// Bookmarks, favourite files and recent files as a user drives them from the window;
// what they leave in the document and the configuration file.

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "ReaderFixture.h"
#include "app/bookmarks/FavoritesManagerDialog.h"

using namespace vlmtest;

namespace {
std::string DocumentList(const std::string& text, const char* section) {
    vlm::IniFile ini;
    ini.LoadText(text);
    std::vector<std::string> lines;
    ini.ReadSectionValues(section, lines);
    std::string joined;
    for (const auto& line : lines)
        joined += line + ";";
    return joined;
}

// Runs `work` on the modal dialog the next action opens, from the dialog's own loop.
template <class Dialog> void WithNextModal(std::function<void(Dialog&)> work) {
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
    });
}
} // namespace

TEST_F(ReaderFixture, BookmarksAreAddedFollowedAndRemoved) {
    const std::string vlm = Book("Saga.vlm", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(vlm)});
    auto* list = Find<QListWidget>("lvFav");
    Trigger("actNavForward");
    Trigger("actFavAdd");
    Trigger("actFavAdd"); // the same chapter again: refreshed, not doubled
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(dialogs.record.statuses.back(), "Bookmark added for (Two) At Position: (0)");
    EXPECT_EQ(DocumentValue(vlm, "Favorites", "Count"), "1");
    EXPECT_EQ(DocumentValue(vlm, "Favorites", "1"), "Two");
    EXPECT_EQ(DocumentValue(vlm, "Favorite_Two", "Pos"), "0");
    EXPECT_EQ(DocumentValue(vlm, "Favorite_Two", "FontSize"), "32");

    Trigger("actNavBack");
    ClickRow("lvFav", 0);
    EXPECT_EQ(w.Book().State().CurrentSection, 1) << "the bookmark's chapter";
    EXPECT_EQ(dialogs.record.statuses.back(), "Favorite Loaded (Two) At positon: (0)");

    list->item(0)->setSelected(true);
    Trigger("actFavDelete");
    EXPECT_EQ(dialogs.record.warnings.back().message, "Bookmark removed! For: Two");
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(DocumentValue(vlm, "Favorites", "Count"), "0");
    EXPECT_EQ(DocumentValue(vlm, "Favorite_Two", "Pos"), "0") << "kept for a later add";
}

// Two and then three bookmarks made at different places of one chapter: each its own row,
// each opening at its own place, removed one by one.
TEST_F(ReaderFixture, SeveralBookmarksInOneChapterOpenEachAtItsPlace) {
    std::string text = "[Sections]\r\nCount=2\r\n1=C1\r\n2=C2\r\n[Section_C1]\r\nCount=1\r\n"
                       "1=Short\r\n[Section_C2]\r\nCount=200\r\n";
    for (int line = 1; line <= 200; ++line)
        text += std::to_string(line) + "=Line" + std::to_string(line) + " of the long chapter\r\n";
    const std::string book = Book("Long.stxt", text);
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    WaitUntilOpened();
    auto* view = Find<vlmapp::PageView>("htmPreview");
    auto topLine = [&view] {
        return view->cursorForPosition(QPoint(view->viewport()->width() / 2, 2)).block().text();
    };
    auto* list = Find<QListWidget>("lvFav");
    Trigger("actNavForward");
    ASSERT_EQ(w.Book().State().CurrentSection, 1);
    const int max = view->verticalScrollBar()->maximum();
    std::vector<QString> tops;
    for (const int fifth : {1, 3, 2}) {
        view->SetScrollPosition(max * fifth / 5);
        tops.push_back(topLine());
        Trigger("actFavAdd");
        EXPECT_EQ(list->count(), int(tops.size()));
    }
    ASSERT_NE(tops[0], tops[1]);
    ASSERT_NE(tops[1], tops[2]);
    view->SetScrollPosition(max * 3 / 5);
    Trigger("actFavAdd"); // the place of the second again: refreshed, not doubled
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "C2 (2)");
    EXPECT_EQ(list->item(2)->text(), "C2 (3)");
    EXPECT_EQ(DocumentValue(book, "Favorites", "Count"), "1") << "one entry per chapter";
    EXPECT_EQ(DocumentValue(book, "Favorites", "1"), "C2");
    EXPECT_EQ(DocumentValue(book, "Favorite_C2", "Pos"), std::to_string(max / 5));
    EXPECT_EQ(DocumentValue(book, "MoreBookmarks", "Count"), "2");

    for (int row = 0; row < 3; ++row) {
        Trigger("actNavBack");
        ClickRow("lvFav", row);
        EXPECT_EQ(w.Book().State().CurrentSection, 1);
        EXPECT_EQ(topLine(), tops[std::size_t(row)]) << "row " << row;
    }
    EXPECT_EQ(dialogs.record.statuses.back(),
              "Favorite Loaded (C2 (3)) At positon: (" + std::to_string(max * 2 / 5) + ")");

    // Removing the second leaves the others at their places.
    list->item(1)->setSelected(true);
    Trigger("actFavDelete");
    ASSERT_EQ(list->count(), 2);
    ClickRow("lvFav", 1);
    EXPECT_EQ(topLine(), tops[2]);
    ClickRow("lvFav", 0);
    EXPECT_EQ(topLine(), tops[0]);
    EXPECT_EQ(DocumentValue(book, "MoreBookmarks", "Count"), "1");

    // Read again by the next start.
    CloseWindow();
    auto& again = StartWindow({QString::fromStdString(book)});
    again.resize(780, 560);
    WaitUntilOpened();
    view = Find<vlmapp::PageView>("htmPreview");
    ASSERT_EQ(Find<QListWidget>("lvFav")->count(), 2);
    ClickRow("lvFav", 1);
    EXPECT_EQ(topLine(), tops[2]);
}

// A bookmark list damaged by hand or by another program is read as far as it is sound
// and repaired on the next save: never a hang, never a crash.
TEST_F(ReaderFixture, ADamagedBookmarkListIsRepaired) {
    std::string text = BookText("Saga");
    text += "[Favorites]\r\nCount=2147483647\r\n1=Gone\r\n2=One\r\n4=Three\r\n\r\n"
            "[Favorite_Gone]\r\nPos=12\r\n\r\n[Favorite_Three]\r\nPos=abc\r\n\r\n"
            "[Favorite_One]\r\nPos=-40\r\n\r\n";
    const std::string stxt = Book("Saga.stxt", text);
    auto& w = StartWindow({QString::fromStdString(stxt)});
    EXPECT_EQ(w.Book().State().BookmarkList, (std::vector<std::string>{"One", "Three"}));
    w.FlushSaves();
    EXPECT_EQ(DocumentList(ReadFile(stxt), "Favorites"), "Count=2;1=One;2=Three;");
    EXPECT_EQ(DocumentValue(stxt, "Favorite_Gone", "Pos"), "");
    // A stored position that is negative or no number leaves the page where it can be.
    ClickRow("lvFav", 0);
    EXPECT_EQ(ScrollPosition(), 0);
    ClickRow("lvFav", 1);
    EXPECT_EQ(w.Book().State().CurrentSection, 2);

    dialogs.record.answers.push_back(true);
    Trigger("actFavCheck");
    EXPECT_EQ(dialogs.record.questions.back(), "Are you sure?");
    EXPECT_EQ(dialogs.record.statuses.back(), "Bookmarks checked: 0 removed");
}

TEST_F(ReaderFixture, FavouriteFilesFromTheMenusAndTheManager) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    const std::string notes = Book("Notes.stxt", BookText("Notes", 2));
    auto& w = StartWindow({QString::fromStdString(saga)});
    w.UpdateCommandStates();
    EXPECT_TRUE(Find<QAction>("actFFavAdd")->isEnabled());
    EXPECT_FALSE(Find<QAction>("actFFavDelete")->isEnabled());
    Trigger("actFFavAdd");
    Trigger("actFFavAdd");
    EXPECT_EQ(w.Settings().FavoriteFiles(), std::vector<std::string>{saga});
    w.UpdateCommandStates();
    EXPECT_FALSE(Find<QAction>("actFFavAdd")->isEnabled());

    // The toolbar menu lists it; choosing it opens it.
    auto* menu = Find<QMenu>("popFileFavs");
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().last()->text(), "Saga");

    // A favourite whose file is gone is removed by the check, with the count said.
    w.Settings().ChangeFavoriteFiles(
        [&](std::vector<std::string>& files) { files.push_back(dir.File("books/Gone.vlm")); });
    dialogs.record.answers.push_back(true);
    Trigger("actFFavCheck");
    EXPECT_EQ(dialogs.record.warnings.back().message, "1 favorites removed due to being missing.");
    EXPECT_EQ(w.Settings().FavoriteFiles(), std::vector<std::string>{saga});

    // The manager adds a file, and on OK the list is saved sorted at once.
    dialogs.chosenFiles = {QString::fromStdString(notes), QString::fromStdString(saga)};
    WithNextModal<vlmapp::FavoritesManagerDialog>([](vlmapp::FavoritesManagerDialog& manager) {
        manager.AddFiles();
        manager.accept();
    });
    Trigger("actFFavManager");
    EXPECT_EQ(w.Settings().FavoriteFiles(), (std::vector<std::string>{notes, saga}));
    w.FlushSaves();
    auto config = vlm::OpenIniFile(folders.configFile);
    EXPECT_EQ((*config)->ReadString("FileFav", "Count", ""), "2");
    EXPECT_EQ((*config)->ReadString("FileFav", "1", ""), notes);
    config->reset();

    // Cancel changes nothing; Open opens the chosen entry.
    WithNextModal<vlmapp::FavoritesManagerDialog>([](vlmapp::FavoritesManagerDialog& manager) {
        manager.findChild<QListWidget*>("lbFavs")->item(0)->setSelected(true);
        manager.OpenSelected();
    });
    Trigger("actFFavManager");
    WaitUntilOpened();
    EXPECT_EQ(w.Book().State().DocumentPath, notes);

    Trigger("actFFavDelete");
    EXPECT_EQ(w.Settings().FavoriteFiles(), std::vector<std::string>{saga});
}

TEST_F(ReaderFixture, RecentFilesMenuOpensWhatWasRead) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    const std::string notes = Book("Notes.stxt", BookText("Notes", 2));
    auto& w = StartWindow({QString::fromStdString(saga)});
    OpenBook(notes);
    auto* menu = Find<QMenu>("popMRU");
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Notes.stxt") << "most recent first";
    menu->actions().at(1)->trigger();
    WaitUntilOpened();
    EXPECT_EQ(w.Book().State().DocumentPath, saga);
}

TEST_F(ReaderFixture, AboutAndHelpOpenFromTheWindow) {
    auto& w = StartWindow();
    w.UpdateCommandStates();
    ASSERT_TRUE(Find<QAction>("actHelpAbout")->isEnabled());
    QString aboutTitle, helpText;
    WithNextModal<QDialog>([&](QDialog& about) {
        aboutTitle = about.windowTitle();
        about.accept();
    });
    Trigger("actHelpAbout");
    EXPECT_EQ(aboutTitle, QString("About VLM/STXT Viewer Version ") + VLM_VERSION);
    WithNextModal<QDialog>([&](QDialog& help) {
        helpText = help.findChild<QTextBrowser*>("txtHelp")->toPlainText();
        help.accept();
    });
    Trigger("actHelpContents");
    EXPECT_TRUE(helpText.contains(QString::fromStdString(folders.configFile)))
        << helpText.toStdString();
}
