// The program's own message boxes, answered the way a user would: keys on the real
// dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "app/common/MessageDialogs.h"

namespace {
// Presses `key` on whatever modal dialog is open once the event loop runs.
void PressOnDialog(Qt::Key key, QString* seenText = nullptr) {
    // The timer has to be queued before the caller opens its dialog, because the modal call does
    // not return until the dialog closes; the dialog's own event loop then runs this lambda.
    // `seenText` is written at that point, so it must outlive the call.
    QTimer::singleShot(50, [key, seenText] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        if (seenText) {
            // A dialog with a memo gives only its text; one with a label gives title and text
            // joined by "|", so the expected strings of the tests differ in form.
            if (auto* memo = dialog->findChild<QPlainTextEdit*>("Memo1"))
                *seenText = memo->toPlainText();
            else if (auto* label = dialog->findChild<QLabel*>("lblMessage"))
                *seenText = dialog->windowTitle() + "|" + label->text();
        }
        QTest::keyClick(dialog, key);
    });
}
} // namespace

TEST(MessageDialogs, QuestionsAreYesOnlyOnYes) {
    vlmapp::QtAppDialogs dialogs;
    QString seen;
    PressOnDialog(Qt::Key_Return, &seen);
    EXPECT_TRUE(dialogs.AskQuestion("Would you like to reload last file?\n\r/books/a.vlm"));
    // The "\n\r" passed in comes back as a single "\n".
    EXPECT_EQ(seen, "Would you like to reload last file?\n/books/a.vlm");
    PressOnDialog(Qt::Key_Escape);
    EXPECT_FALSE(dialogs.AskQuestion("Are you sure?")) << "Escape is a refusal";
}

TEST(MessageDialogs, WarningShowsTitleAndMessage) {
    vlmapp::QtAppDialogs dialogs;
    QString seen;
    PressOnDialog(Qt::Key_Escape, &seen);
    dialogs.ShowWarning("VLMReader", "notes.txt\n\rUnsupported file!");
    EXPECT_EQ(seen, "VLMReader|notes.txt\nUnsupported file!");
}

TEST(MessageDialogs, ALongWarningIsShownWhole) {
    const QString shortText = "notes.txt\nUnsupported file!";
    QString longText = "Not saved in /media/books/a/very/long/path/Saga.vlm: reading position, "
                       "bookmarks and document text and properties.";
    for (int i = 0; i < 6; ++i)
        longText += "\nThe changes are kept in /home/reader/.local/share/Quillbox/Unsaved/"
                    "1765851234-4242-Saga.vlm.unsaved; the next start offers to apply them.";
    for (const QString& text : {shortText, longText}) {
        vlmapp::WarningDialog dialog("VLMReader", text);
        dialog.show();
        QApplication::processEvents();
        auto* label = dialog.findChild<QLabel*>("lblMessage");
        ASSERT_NE(label, nullptr);
        // heightForWidth is the height the wrapped text needs at the label's real width, which is
        // known only once the events above have laid the dialog out.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << "the message is cut off: " << text.size() << " characters";
        // The width is the same for both texts; a longer message may only add height, from 169 up.
        EXPECT_EQ(dialog.width(), 438);
        EXPECT_GE(dialog.height(), 169);
    }
}
