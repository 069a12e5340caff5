/*
 * Assembles one HTML text from a fixed table of keys, fixed paragraphs and three paths supplied by
 * the caller, and shows it in a dialog with a Close button. HelpHtml() only builds the string, and
 * the constructor calls it once, so an open help window does not follow later changes to the
 * paths.
 */
#include "app/shell/HelpDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vlmapp {

namespace {

// The shortcuts the main window's actions carry; a key changed there changes here too.
const char* const kKeys[][2] = {
    {"Space, Page Down", "Down a screen; at the end of a chapter, the next one"},
    {"Shift+Space, Page Up", "Up a screen; at the top of a chapter, the end of the previous one"},
    {"Down, Up", "Scroll a few lines"},
    {"Home, End", "Top or end of the chapter"},
    {"Left, Right", "Previous or next chapter (when no text is selected)"},
    {"B", "Previous chapter (also the Back link on the page)"},
    {"N", "Next chapter (also the Next link on the page)"},
    {"Alt+Left, Alt+Right", "Previous or next chapter"},
    {"Ctrl+Plus, Ctrl+Minus", "Larger or smaller text (also Ctrl and the mouse wheel)"},
    {"Ctrl+0", "Default text size"},
    {"Ctrl+Shift+F", "Find in the book"},
    {"F3, Shift+F3", "Next or previous place found"},
    {"H", "Highlight the selected text (or the place found); a right click on a highlight "
          "changes its colour or note"},
    {"F11", "Full screen (Escape leaves it)"},
    {"F2", "Show or hide the table of contents"},
    {"F5", "Show or hide the library"},
    {"Ctrl+Shift+T", "Search the text of all books in the library"},
    {"F8", "Start or stop automatic scrolling"},
    {"F10", "Settings: fonts, colours, bars, scrolling, files, themes"},
    {"Ctrl+O", "Open a document"},
    {"Ctrl+F", "Add a bookmark at the place shown (one more for each place in a chapter)"},
    {"Ctrl+R", "Remove the selected bookmark"},
    {"Ctrl+C", "Copy the selected text"},
    {"Ctrl+F3", "Show or hide the toolbar"},
    {"F6", "Favourites manager"},
    {"Ctrl+F1", "About VLM Reader"},
    {"F1", "This help"},
    {"Alt+F4, Ctrl+Q", "Exit"},
};

// The paths arrive as plain text and are escaped here, so callers must not escape them beforehand.
QString HelpHtml(const QString& configFile, const QString& libraryFile, const QString& workFolder) {
    QString html = "<h3>Keys</h3><table cellspacing=\"0\" cellpadding=\"3\">";
    // One table row for each entry, in the order of kKeys, with the key in bold. The texts go in
    // unescaped, so an entry containing an ampersand or angle bracket would have to be written as
    // HTML in the table.
    for (const auto& key : kKeys)
        html += QString("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(key[0], key[1]);
    html += "</table>"
            "<p>A right click on the page opens the reader's menu.</p>"
            "<p>The field \"Search text of all books\" beside the library's search box "
            "finds the chapters that hold some words: <tt>words</tt> (all of them), "
            "<tt>\"a phrase\"</tt>, <tt>prefix*</tt>, <tt>a OR b</tt>, <tt>-word</tt>. "
            "Letter case and accents do not matter. Enter or a double click on a hit opens "
            "its book at that chapter with the words found, and F3 goes on from there. The "
            "books are indexed behind the window; the status line shows how far.</p>"
            "<h3>Files</h3><table cellspacing=\"0\" cellpadding=\"3\">";
    const QString files[][2] = {
        {"Configuration", configFile},
        {"Library", libraryFile},
        {"Working copies", workFolder},
    };
    for (const auto& file : files) {
        // A folder name may contain characters that mean something in HTML. A path with "a&b" in
        // it is shown exactly so because the ampersand is escaped. Label and path are filled in by
        // one arg() call, so a "%1" or "%2" within a path is not taken for a placeholder.
        html += QString("<tr><td><b>%1</b></td><td><tt>%2</tt></td></tr>")
                    .arg(file[0], file[1].toHtmlEscaped());
    }
    html += "</table>"
            "<p>A .vlm book is changed through a working copy in that private folder and "
            "packed back over the book; copies a stopped reader left behind are removed.</p>"
            "<p>Starting the reader again while it runs hands the files to the running "
            "reader: one document is opened there, several are added to its library.</p>";
    return html;
}

} // namespace

HelpDialog::HelpDialog(const QString& configFile, const QString& libraryFile,
                       const QString& workFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("frmHelp");
    setWindowTitle("VLMReader Help");
    resize(520, 560);
    auto* text = new QTextBrowser(this);
    text->setObjectName("txtHelp");
    // The browser would otherwise follow a clicked link itself and replace the help text with the
    // target.
    text->setOpenLinks(false);
    text->setHtml(HelpHtml(configFile, libraryFile, workFolder));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this,
            &QDialog::accept);

    auto* outer = new QVBoxLayout(this);
    // The text takes all the extra height when the window grows, and the button row keeps its own.
    outer->addWidget(text, 1);
    outer->addWidget(buttons);
    // The text browser was created first and so comes first in the tab order. Giving Close the
    // focus lets the keyboard dismiss the help at once; scrolling by key needs the focus moved to
    // the text.
    buttons->button(QDialogButtonBox::Close)->setFocus();
}

} // namespace vlmapp
