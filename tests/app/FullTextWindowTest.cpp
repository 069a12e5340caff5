// The text search of all books through the real window: the index built behind it from
// the library, the field beside the library's search, and a hit opened at its chapter
// with the find bar's highlight.

#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <filesystem>

#include "ReaderFixture.h"
#include "app/fulltext/FullTextController.h"
#include "app/viewer/PageView.h"
#include "core/fulltext/FullTextIndex.h"
#include "core/fulltext/FullTextIndexer.h"

namespace vlmtest {
namespace {

// Sections One, Two, Three; `lines` go into the sections named, one line each.
std::string BookWith(const std::string& title,
                     const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text = BookText(title, 3);
    for (const auto& [section, line] : lines) {
        const std::string key = "[Section_" + section + "]\r\nCount=2\r\n";
        text.replace(text.find(key), key.size(),
                     "[Section_" + section + "]\r\nCount=3\r\n3=" + line + "\r\n");
    }
    return text;
}

class FullTextWindowTest : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        ash = Book("Ash.vlm", BookWith("Ash", {{"One", "An amber glow over the harbour."}}));
        birch =
            Book("Birch.stxt", BookWith("Birch", {{"One", "No light here yet."},
                                                  {"Two", "The amber lighthouse stood; a second "
                                                          "amber lighthouse beyond."}}));
    }
    vlmapp::FullTextController& Controller() {
        return *Find<vlmapp::FullTextController>("fullTextSearch");
    }
    // The window on a library holding both books, their text indexed.
    void StartWithLibrary() {
        StartWindow();
        dialogs.chosenFiles << QString::fromStdString(ash) << QString::fromStdString(birch);
        Trigger("actLibraryAdd");
        window->FlushSaves(); // the indexer reads the library from its file
        Controller().UpdateNow();
        Controller().WaitUntilIdle();
    }
    // What the field lists for `words`: book, chapter and snippet of each hit.
    std::vector<std::string> Search(const QString& words) {
        auto* field = Find<QLineEdit>("txtFullTextSearch");
        field->setText(words);
        QTest::keyClick(field, Qt::Key_Return);
        Controller().WaitUntilIdle();
        std::vector<std::string> rows;
        auto* list = Find<QTreeWidget>("lvFullText");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.push_back(
                (item->text(0) + " | " + item->text(1) + " | " + item->text(2)).toStdString());
        }
        return rows;
    }
    vlmapp::PageView* View() { return Find<vlmapp::PageView>("htmPreview"); }
    int Section() { return window->Book().State().CurrentSection; }
    int MarkedAt() { return View()->extraSelections().first().cursor.selectionStart(); }

    std::string ash, birch;
};

TEST_F(FullTextWindowTest, FindsAPlantedPhraseAndOpensItsChapterWithTheHitMarked) {
    StartWithLibrary();
    EXPECT_EQ(Search("\"amber lighthouse\""),
              (std::vector<std::string>{
                  "Birch | Two | Two word word word The [amber lighthouse] stood; a second "
                  "[amber lighthouse] beyond."}));
    EXPECT_EQ(Search("amber").size(), 2u) << "a word finds both books";
    EXPECT_EQ(Text("stFullText"), "2 chapters");
    EXPECT_TRUE(Search("nowhere").empty());
    EXPECT_EQ(Text("stFullText"), "No book holds these words.");

    Search("\"amber lighthouse\"");
    auto* list = Find<QTreeWidget>("lvFullText");
    emit list->itemActivated(list->topLevelItem(0), 0);
    WaitUntilOpened();
    QTRY_COMPARE(Section(), 1);
    EXPECT_EQ(window->Book().Path(), birch);
    EXPECT_EQ(View()->HighlightedText(), "amber lighthouse");
    const int first = MarkedAt();
    // F3 goes on to the next hit in the same chapter, as after a find.
    QTest::keySequence(window.get(), QKeySequence("F3"));
    EXPECT_EQ(Section(), 1);
    EXPECT_GT(MarkedAt(), first);
    EXPECT_EQ(View()->HighlightedText(), "amber lighthouse");

    // A hit in another book, opened from the list while Birch is on show.
    Search("harbour");
    emit list->itemActivated(list->topLevelItem(0), 0);
    WaitUntilOpened();
    QTRY_COMPARE(QString::fromStdString(window->Book().Path()), QString::fromStdString(ash));
    QTRY_COMPARE(View()->HighlightedText(), QString("harbour"));
    EXPECT_EQ(Section(), 0);
}

TEST_F(FullTextWindowTest, AHitFarIntoABookIsMarkedHoweverOftenItsWordStandsBefore) {
    // More hits in the first chapter than the find bar lists.
    std::string many;
    for (int i = 0; i < 2100; ++i)
        many += "amber ";
    const std::string cedar =
        Book("Cedar.vlm", BookWith("Cedar", {{"One", many}, {"Three", "A lone amber bead."}}));
    StartWindow();
    dialogs.chosenFiles << QString::fromStdString(cedar);
    Trigger("actLibraryAdd");
    window->FlushSaves();
    Controller().UpdateNow();
    Controller().WaitUntilIdle();
    ASSERT_EQ(Search("amber bead").size(), 1u);
    auto* list = Find<QTreeWidget>("lvFullText");
    emit list->itemActivated(list->topLevelItem(0), 0);
    WaitUntilOpened();
    QTRY_COMPARE(View()->HighlightedText(), QString("amber"));
    EXPECT_EQ(Section(), 2);
    EXPECT_EQ(View()->toPlainText().mid(MarkedAt(), 10), QString("amber bead"));
}

TEST_F(FullTextWindowTest, ABookChangedOrGoneIsSeenAfterItIsIndexedAgain) {
    StartWithLibrary();
    ASSERT_EQ(Search("lighthouse").size(), 1u);
    CloseWindow();

    // Another program rewrote Birch; the next start brings the index up to date.
    Book("Birch.stxt", BookWith("Birch", {{"Three", "Only a copper kettle now."}}));
    StartWindow();
    Controller().WaitUntilIdle();
    EXPECT_TRUE(Search("lighthouse").empty());
    EXPECT_EQ(Search("copper kettle"),
              (std::vector<std::string>{"Birch | Three | Three word word word word Only a "
                                        "[copper] [kettle] now."}));

    // A damaged index is moved aside, said so, and built again.
    CloseWindow();
    const std::string index = vlm::FullTextIndexPath(folders.libraryFile).value();
    WriteFile(index, std::string(4096, 'x'));
    StartWindow();
    Controller().WaitUntilIdle();
    EXPECT_TRUE(Text("pnlFooterCaption").contains("damaged"))
        << Text("pnlFooterCaption").toStdString();
    EXPECT_TRUE(std::filesystem::exists(index + ".damaged"));
    EXPECT_EQ(Search("copper").size(), 1u);
}

TEST_F(FullTextWindowTest, ABookChangedByAnotherProgramOrSavedIsIndexedAgainWhileTheWindowRuns) {
    StartWithLibrary();
    ASSERT_EQ(Search("lighthouse").size(), 1u);
    // Another program replaces Birch as editors do, a new file renamed over the old: the
    // watched folder tells, and the book is read again without a word to the window.
    const std::string fresh = dir.File("books/Birch.new");
    WriteFile(fresh, BookWith("Birch", {{"Three", "Only a copper kettle now."}}));
    std::filesystem::rename(fresh, birch);
    QTRY_VERIFY_WITH_TIMEOUT(Search("copper kettle").size() == 1, 20000);
    EXPECT_TRUE(Search("lighthouse").empty());

    // The open book's save lands: that book is looked at again.
    OpenBook(ash);
    WaitUntilOpened();
    Trigger("actFavAdd"); // a bookmark, kept in the book's file
    window->FlushSaves();
    Controller().WaitUntilIdle();
    const std::string index = vlm::FullTextIndexPath(folders.libraryFile).value();
    EXPECT_EQ(vlm::ReadIndexStatus(folders.libraryFile, index).value().stale, 0);
}

} // namespace
} // namespace vlmtest
