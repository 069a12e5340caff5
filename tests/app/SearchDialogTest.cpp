// The library search dialog on a real library file: saved searches written through the
// editor the window gives it, recalled, deleted from the open list only; the history
// menu; and the search it hands back on OK.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "ReaderFixture.h"
#include "app/library/SearchDialog.h"
#include "core/library/LibrarySearch.h"

using namespace vlmtest;

namespace {

class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        libraryFile = dir.File("Library.vlmLIB");
        WriteFile(
            libraryFile,
            "[Contents]\r\nCount=0\r\n\r\n"
            "[SimpleSearchMRU]\r\nCount=3\r\n1=dragon\r\n2=Salt & Pepper\r\n3=elves\r\n\r\n"
            "[SavedSearches]\r\nCount=1\r\n1=Weekly\r\n\r\n"
            "[SavedSearch_Weekly]\r\nSearchTerm=hobbit\r\nSearchField=1\r\nCaseSensitive=1\r\n"
            "ClearList=0\r\n\r\n");
        library = std::make_unique<vlm::IniFile>(libraryFile);
    }

    // The dialog as the window makes it: it reads the store, and every change it makes
    // goes through the editor, which here saves at once so the file shows it.
    std::unique_ptr<vlmapp::SearchDialog> Open() {
        return std::make_unique<vlmapp::SearchDialog>(
            *library,
            [this](const std::function<void(vlm::IniFile&)>& change) {
                change(*library);
                ++edits;
                EXPECT_TRUE(library->UpdateFile());
            },
            dialogs);
    }
    std::string Saved(const std::string& section, const std::string& key) {
        vlm::IniFile onDisk(libraryFile);
        return onDisk.ReadString(section, key, "<none>");
    }
    template <class T = QWidget> T* Part(vlmapp::SearchDialog& dialog, const char* name) {
        T* found = dialog.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QStringList SavedNames(vlmapp::SearchDialog& dialog) {
        auto* combo = Part<QComboBox>(dialog, "cboSavedSearches");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }

    TempDir dir;
    std::string libraryFile;
    std::unique_ptr<vlm::IniFile> library;
    ScriptedAppDialogs dialogs;
    int edits = 0;
};

} // namespace

TEST_F(SearchDialogTest, OpensClearedAndSavesThroughTheLibraryEditor) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Library Search");
    auto* saved = Part<QComboBox>(*dialog, "cboSavedSearches");
    auto* field = Part<QComboBox>(*dialog, "cboType");
    EXPECT_EQ(SavedNames(*dialog), QStringList{"Weekly"});
    EXPECT_EQ(saved->currentIndex(), -1);
    EXPECT_EQ(field->count(), 9);
    EXPECT_EQ(field->currentText(), "All Fields");
    for (const char* box : {"chkMatchCase", "chkClearResults", "chkExact"})
        EXPECT_FALSE(Part<QCheckBox>(*dialog, box)->isChecked()) << box;

    Part<QLineEdit>(*dialog, "txtSearchTerm")->setText("dragons");
    field->setCurrentIndex(7); // Tags
    Part<QCheckBox>(*dialog, "chkMatchCase")->setChecked(true);
    Part<QCheckBox>(*dialog, "chkExact")->setChecked(true);

    // Save with nothing chosen asks for a name, as save-as does.
    dialogs.inputs = {"Monthly"};
    Part<QToolButton>(*dialog, "ToolButton3")->click();
    EXPECT_EQ(dialogs.inputPrompts, QStringList{"VLMReader: Enter Name"});
    EXPECT_EQ(SavedNames(*dialog), (QStringList{"Weekly", "Monthly"}));
    EXPECT_EQ(saved->currentText(), "Monthly");
    EXPECT_EQ(Saved("SavedSearches", "2"), "Monthly");
    EXPECT_EQ(Saved("SavedSearch_Monthly", "SearchTerm"), "dragons");
    EXPECT_EQ(Saved("SavedSearch_Monthly", "SearchField"), "7");
    EXPECT_EQ(Saved("SavedSearch_Monthly", "CaseSensitive"), "1");
    EXPECT_EQ(Saved("SavedSearch_Monthly", "ClearList"), "0");
    EXPECT_EQ(Saved("SavedSearch_Monthly", "Exact"), "<none>") << "whole-field is not saved";

    // Save with a search chosen overwrites it without asking.
    Part<QLineEdit>(*dialog, "txtSearchTerm")->setText("wyrms");
    Part<QToolButton>(*dialog, "ToolButton3")->click();
    EXPECT_EQ(dialogs.inputPrompts.size(), 1);
    EXPECT_EQ(Saved("SavedSearch_Monthly", "SearchTerm"), "wyrms");

    // Save as, cancelled: nothing written, nothing chosen.
    const int before = edits;
    Part<QToolButton>(*dialog, "ToolButton6")->click();
    EXPECT_EQ(edits, before);
    EXPECT_EQ(saved->currentIndex(), -1);

    // Save as under a known name in other letters: that search is overwritten, not listed twice.
    dialogs.inputs = {"WEEKLY"};
    Part<QToolButton>(*dialog, "ToolButton6")->click();
    EXPECT_EQ(SavedNames(*dialog), (QStringList{"Weekly", "Monthly"}));
    EXPECT_EQ(saved->currentText(), "Weekly");
    EXPECT_EQ(Saved("SavedSearches", "Count"), "2");
    EXPECT_EQ(Saved("SavedSearch_Weekly", "SearchTerm"), "wyrms");
}

TEST_F(SearchDialogTest, RecallsDeletesFillsFromHistoryAndHandsBackTheSearch) {
    auto dialog = Open();
    auto* saved = Part<QComboBox>(*dialog, "cboSavedSearches");
    auto* term = Part<QLineEdit>(*dialog, "txtSearchTerm");
    auto* field = Part<QComboBox>(*dialog, "cboType");
    auto* matchCase = Part<QCheckBox>(*dialog, "chkMatchCase");
    auto* clear = Part<QCheckBox>(*dialog, "chkClearResults");
    auto* exact = Part<QCheckBox>(*dialog, "chkExact");
    exact->setChecked(true);
    clear->setChecked(true);

    // Choosing Weekly with the keyboard restores term, field, case and clearing; the
    // whole-field box keeps what the user set.
    saved->setFocus();
    QTest::keyClick(saved, Qt::Key_Down);
    EXPECT_EQ(saved->currentText(), "Weekly");
    EXPECT_EQ(term->text(), "hobbit");
    EXPECT_EQ(field->currentText(), "Title");
    EXPECT_TRUE(matchCase->isChecked());
    EXPECT_FALSE(clear->isChecked());
    EXPECT_TRUE(exact->isChecked());

    // The history menu lists the simple-search terms; choosing one fills the term only.
    auto* history = Part<QMenu>(*dialog, "popSimpleSearchMRU");
    EXPECT_EQ(Part<QToolButton>(*dialog, "btnSimpleSearchMRU")->menu(), history);
    emit history->aboutToShow();
    ASSERT_EQ(history->actions().size(), 3);
    QAction* pepper = history->actions()[1];
    EXPECT_EQ(pepper->toolTip(), "Salt & Pepper");
    pepper->trigger();
    EXPECT_EQ(term->text(), "Salt & Pepper") << "the term, not its menu caption";
    EXPECT_EQ(field->currentText(), "Title");

    // Delete asks; No keeps the entry, Yes takes it off the open list but not the file.
    dialogs.record.answers = {false, true};
    Part<QToolButton>(*dialog, "ToolButton5")->click();
    EXPECT_EQ(SavedNames(*dialog), QStringList{"Weekly"});
    Part<QToolButton>(*dialog, "ToolButton5")->click();
    EXPECT_EQ(dialogs.record.questions,
              (std::vector<std::string>{"Delete this item?", "Delete this item?"}));
    EXPECT_TRUE(SavedNames(*dialog).isEmpty());
    EXPECT_EQ(edits, 0);
    Part<QToolButton>(*dialog, "ToolButton5")->click(); // nothing chosen: nothing asked
    EXPECT_EQ(dialogs.record.questions.size(), 2u);
    EXPECT_EQ(SavedNames(*Open()), QStringList{"Weekly"}) << "the next dialog offers it again";

    // New clears all but the whole-field box and chooses no field: any field is searched.
    Part<QToolButton>(*dialog, "ToolButton1")->click();
    EXPECT_EQ(term->text(), "");
    EXPECT_EQ(field->currentIndex(), -1);
    EXPECT_FALSE(matchCase->isChecked());
    EXPECT_TRUE(clear->isChecked());
    EXPECT_TRUE(exact->isChecked());
    EXPECT_EQ(dialog->SearchType(), vlm::stAnyField);

    // OK hands back the search as asked.
    term->setText("The Hobbit");
    field->setCurrentIndex(1);
    matchCase->setChecked(true);
    QTimer::singleShot(0, dialog.get(), [&] {
        Part<QDialogButtonBox>(*dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(dialog->Term(), "The Hobbit");
    EXPECT_EQ(dialog->SearchType(), vlm::stTitle);
    EXPECT_FALSE(dialog->IgnoreCase());
    EXPECT_TRUE(dialog->ClearFirst());
    EXPECT_TRUE(dialog->WholeField());
}
