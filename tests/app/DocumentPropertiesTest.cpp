// The document properties dialog opened through the window's command: the document's
// properties, its word counts and what the library knows of it.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include "ReaderFixture.h"
#include "app/reading/DocumentPropertiesDialog.h"

using namespace vlmtest;

namespace {

// Ten sections: the first of 1,239 words, the others of 1,234 each, 12,345 in all.
std::string TenSectionBook() {
    std::string text =
        "[Header]\r\nGUIID={0E2B6A52-8D44-4C61-9A53-7B1F0C3E9D21}\r\n\r\n"
        "[Properties]\r\nTitle=Long Road\r\nAuthor=Tess "
        "Oakes\r\nWebsite=https://example.org/road\r\nEMail=tess@example.org\r\n"
        "Subject=Travel\r\nCategory=Novel\r\nSummary=A walk\r\nGenre=Fantasy\r\nRating=T\r\n"
        "Tags=road, trip\r\n\r\n"
        "[Properties_Notes]\r\nCount=2\r\n1=First note\r\n2=Second note\r\n\r\n"
        "[Sections]\r\nCount=10\r\n";
    for (int i = 1; i <= 10; ++i)
        text += std::to_string(i) + "=S" + std::to_string(i) + "\r\n";
    text += "\r\n";
    for (int i = 1; i <= 10; ++i) {
        std::string words = "word";
        // One word is already in the string, so counting starts at 1: the first section gets 1 +
        // 1,238 words, the others 1 + 1,233. With 1,239 + 9 × 1,234 the total is 12,345, and the
        // average of 1,234.5 tells rounding down from rounding up.
        for (int w = 1; w < (i == 1 ? 1239 : 1234); ++w)
            words += " word";
        text += "[Section_S" + std::to_string(i) + "]\r\nCount=1\r\n1=" + words + "\r\n\r\n";
    }
    return text;
}

class DocumentPropertiesWindowTest : public ReaderFixture {
protected:
    // The starting values are ones the tests reject: page -1 is no tab, and auto scrolling counts
    // as on until the dialog has been seen with it off.
    struct Shown {
        QString title;
        int page = -1;
        bool autoScrolling = true;
        std::map<std::string, QString> fields; // object name -> text
    };

    // Runs the command and reads the dialog it opens, then closes it.
    Shown ShowProperties() {
        // The command blocks while its dialog is open, so the reading is queued first and runs
        // inside the dialog's event loop. That is also why the lambda may hold `shown` and
        // `opened` by reference: both are still alive when it runs.
        Shown shown;
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog =
                qobject_cast<vlmapp::DocumentPropertiesDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only the lambda, not the test; `opened` then stays false and
            // the check after the command reports it.
            ASSERT_NE(dialog, nullptr);
            opened = true;
            shown.title = dialog->windowTitle();
            shown.page = dialog->findChild<QTabWidget*>("pcProperties")->currentIndex();
            shown.autoScrolling = window->IsAutoScrolling();
            // The search goes through all levels of the dialog, so it can also meet line edits
            // that belong to other widgets. Those without a name are skipped, or they would
            // overwrite one another under the empty key.
            for (auto* line : dialog->findChildren<QLineEdit*>())
                if (!line->objectName().isEmpty())
                    shown.fields[line->objectName().toStdString()] = line->text();
            for (auto* combo : dialog->findChildren<QComboBox*>()) {
                // For an editable combo box this is the text in its edit field, so a value that is
                // missing from the list is still read.
                shown.fields[combo->objectName().toStdString()] = combo->currentText();
                EXPECT_TRUE(combo->isEnabled() && combo->isEditable());
            }
            auto* notes = dialog->findChild<QPlainTextEdit*>("memNotes");
            shown.fields["memNotes"] = notes->toPlainText();
            EXPECT_TRUE(notes->isReadOnly());
            // What a reader may correct is editable; the rest is shown only.
            EXPECT_FALSE(dialog->findChild<QLineEdit*>("txtTitle")->isReadOnly());
            EXPECT_TRUE(dialog->findChild<QLineEdit*>("txtGUIID")->isReadOnly());
            EXPECT_TRUE(dialog->findChild<QLineEdit*>("txtWordCount")->isReadOnly());
            // Rejecting ends the modal call, and nothing read here is saved back.
            dialog->reject();
        });
        Trigger("actFileProperties");
        EXPECT_TRUE(opened);
        return shown;
    }
};

} // namespace

TEST_F(DocumentPropertiesWindowTest, ShowsPropertiesCountsAndTheLibraryItem) {
    const std::string path = Book("Road.vlm", TenSectionBook());
    auto& w = StartWindow({QString::fromStdString(path)});
    // The start with the path on the command line is the first open, and the two calls here make
    // the count of 3 expected below.
    OpenBook(path);
    OpenBook(path); // the third open
    w.FlushSaves(); // the automatic add reads the document behind the window
    ASSERT_EQ(w.Library().rows.size(), 1u);
    // Going forward and back leaves the first section on show, so the current chapter has 1,239
    // words. The session count expected below is 1,239 as well: the second section, only passed
    // through, adds nothing to it.
    Trigger("actNavForward");
    Trigger("actNavBack"); // the first section, 1,239 words, read this session
    // Scrolling is switched on so that its pause under the dialog and its return afterwards can
    // both be seen.
    Trigger("actFileAutoScrollToggle");
    ASSERT_TRUE(w.IsAutoScrolling());

    const Shown shown = ShowProperties();
    EXPECT_EQ(shown.title, "VLM/STXT File Properties");
    EXPECT_EQ(shown.page, 0) << "opens on General";
    EXPECT_FALSE(shown.autoScrolling) << "no scrolling under the dialog";
    EXPECT_TRUE(w.IsAutoScrolling()) << "and again after it";

    // The library keeps each book under "Item_" and the key of its row. The dates are compared
    // with what is stored there, since their values depend on when the test runs.
    const std::string item = "Item_" + std::string(w.Library().rows[0].Key());
    const std::map<std::string, QString> expected = {
        {"txtTitle", "Long Road"},
        {"txtAuthor", "Tess Oakes"},
        {"txtWebsite", "https://example.org/road"},
        {"txtEmail", "tess@example.org"},
        {"txtSubject", "Travel"},
        {"txtCategory", "Novel"},
        {"txtSummary", "A walk"},
        {"cboGenre", "Fantasy"}, // shown even though it is not one of the list's entries
        {"cboRating", "T"},
        {"txtTags", "road, trip"},
        {"txtGUIID", "{0E2B6A52-8D44-4C61-9A53-7B1F0C3E9D21}"},
        {"memNotes", "First note\nSecond note\n"},
        {"txtWordCount", "12,345"},
        {"txtCurrentChapterWC", "1,239"},
        {"txtAVGChapterWC", "1,234"},
        {"txtTotalChapters", "10"},
        {"txtSessionWC", "1,239"},
        {"txtOpenCount", "3"},
        {"txtLastRead", QString::fromStdString(LibraryValue(item, "LastRead"))},
        {"txtAddedToLibrary", QString::fromStdString(LibraryValue(item, "DateAdded"))},
        {"txtLastModified",
         QString::fromStdString(std::string(w.Library().rows[0].Cell(vlm::colLastRead)))},
    };
    for (const auto& [name, text] : expected) {
        // The name is checked first because at() throws on a missing key, which would end the test
        // without saying which field was absent.
        ASSERT_TRUE(shown.fields.contains(name)) << name;
        EXPECT_EQ(shown.fields.at(name).toStdString(), text.toStdString()) << name;
    }
    // Two empty strings would have passed the comparison above, so the dates are also required to
    // hold something.
    EXPECT_FALSE(shown.fields.at("txtLastRead").isEmpty());
    EXPECT_FALSE(shown.fields.at("txtAddedToLibrary").isEmpty());
}

TEST_F(DocumentPropertiesWindowTest, AnUnlistedDocumentShowsItIsNotInTheLibrary) {
    // The option has to be in the file before the window starts, and the folder has to exist
    // before the file can be written. With the automatic add off, opening a book leaves the
    // library empty.
    std::filesystem::create_directories(std::filesystem::path(folders.configFile).parent_path());
    WriteFile(folders.configFile, "[Options]\r\nLibraryAutoAdd=0\r\n\r\n");
    auto& w = StartWindow();
    // No document: the command is off, and nothing opens.
    w.UpdateCommandStates();
    EXPECT_FALSE(Find<QAction>("actFileProperties")->isEnabled());

    const std::string path = Book("Saga.stxt", BookText("Saga"));
    OpenBook(path);
    ASSERT_TRUE(w.Library().rows.empty());
    // The command states are brought up to date by hand before each look at the action, so the
    // result does not depend on when the window would do it.
    w.UpdateCommandStates();
    EXPECT_TRUE(Find<QAction>("actFileProperties")->isEnabled());

    const Shown shown = ShowProperties();
    // These three values come from the library's record, so without one they all show the same
    // text. The counts below come from elsewhere and are still filled in.
    for (const char* field : {"txtLastRead", "txtAddedToLibrary", "txtLastModified"})
        EXPECT_EQ(shown.fields.at(field), "Unknown - Not Found In Library") << field;
    EXPECT_EQ(shown.fields.at("txtOpenCount"), "1")
        << "opening counts in the item even when unlisted";
    EXPECT_EQ(shown.fields.at("txtTotalChapters"), "3");
}

// Edited and saved: into the book's file, the library's record and row, the index tree
// and the header; Close changes nothing.
TEST_F(DocumentPropertiesWindowTest, EditedPropertiesReachTheBookTheLibraryAndTheBars) {
    const std::string path = Book("Road.vlm", TenSectionBook());
    auto& w = StartWindow({QString::fromStdString(path)});
    w.FlushSaves();
    ASSERT_EQ(w.Library().rows.size(), 1u);
    // The key is taken before the edit, and the record is looked up by it afterwards: changing the
    // title must not move the book to another record.
    const std::string item = "Item_" + std::string(w.Library().rows[0].Key());
    // Both runs type the same values and differ only in how the dialog is closed. The inner lambda
    // holds `save` by reference, which works because the command does not return before the dialog
    // is closed.
    auto edit = [&](bool save) {
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog =
                qobject_cast<vlmapp::DocumentPropertiesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("txtTitle")->setText("Sea Road");
            dialog->findChild<QLineEdit*>("txtTags")->setText("sea, trip");
            dialog->findChild<QComboBox*>("cboRating")->setEditText("MA");
            save ? dialog->accept() : dialog->reject();
        });
        Trigger("actFileProperties");
    };
    // The refused edit comes first, while the file still holds the old title; after a saved one,
    // "Sea Road" in the file would prove nothing about Close.
    edit(false);
    EXPECT_EQ(DocumentValue(path, "Properties", "Title"), "Long Road");

    // From here on the same new values are looked for in each place that keeps its own copy: the
    // file, the open book's state, the library row and the library's record.
    edit(true);
    EXPECT_EQ(DocumentValue(path, "Properties", "Title"), "Sea Road");
    EXPECT_EQ(DocumentValue(path, "Properties", "Tags"), "sea, trip");
    EXPECT_EQ(DocumentValue(path, "Properties", "Rating"), "MA");
    // A property the dialog was not asked to change must survive the rewriting of the file.
    EXPECT_EQ(DocumentValue(path, "Properties", "Author"), "Tess Oakes") << "left as it was";
    EXPECT_EQ(w.Book().State().Properties.Title, "Sea Road");
    EXPECT_EQ(w.Library().rows[0].Cell(vlm::colTitle), "Sea Road");
    EXPECT_EQ(w.Library().rows[0].Cell(vlm::colRating), "MA");
    EXPECT_EQ(LibraryValue(item, "Title"), "Sea Road");
    // The tree may be rebuilt after the command has returned, so the check is repeated until it
    // holds or times out. Letter case is ignored, as the tree may write a tag differently from the
    // document.
    QTRY_VERIFY(std::ranges::any_of(w.Library().cloudTree[4].children, [](const std::string& tag) {
        return QString::fromStdString(tag).compare("sea", Qt::CaseInsensitive) == 0;
    }));
    EXPECT_EQ(Text("stHeaderCenter"), "Sea Road");
}
