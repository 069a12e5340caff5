// Highlights and notes in the window: made from a find hit or a selection with H, drawn
// in the page under the find mark, changed from their menu, listed in their tab, kept
// across a restart and exported.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <map>

#include "ReaderFixture.h"
#include "core/document/SectionText.h"
#include "core/highlights/HighlightExport.h"
#include "core/highlights/Highlights.h"

using namespace vlmtest;

namespace {
std::string StormBook() {
    std::string text = BookText("Storms", 3);
    const std::string key = "[Section_Two]\r\nCount=2\r\n";
    text.replace(text.find(key), key.size(),
                 "[Section_Two]\r\nCount=3\r\n3=The storm broke; Storm lanterns swung.\r\n");
    return text;
}
} // namespace

class HighlightsWindow : public ReaderFixture {
protected:
    vlmapp::PageView* View() { return Find<vlmapp::PageView>("htmPreview"); }
    // Shortcuts reach only an active window, hence the wait. A failed ASSERT here returns from
    // this helper alone, and the calling test goes on.
    void WindowKey(const QKeySequence& keys) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), keys);
    }
    // The text under each of the page's highlight marks.
    QStringList Marks() {
        // Marks are positions in the page's document, so the text returned is what the page holds,
        // including any soft hyphens inside a word.
        QStringList marks;
        for (const vlmapp::PageMark& mark : View()->Marks()) {
            QTextCursor at(View()->document());
            at.setPosition(mark.start);
            at.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
            marks << at.selectedText();
        }
        return marks;
    }
    // How the first mark is painted: its commonest colour (the tinted background) and the
    // lightness of its lightest and darkest pixels (the text on it).
    struct Painted {
        QColor common;
        int lightest = 0;
        int darkest = 255;
    };
    // Counting works because the plain background covers more pixels than any single shade of the
    // smoothed letters. At least one mark must exist, since front() is taken without a check.
    Painted PaintedMark() {
        Painted painted;
        const QImage image = View()->viewport()->grab().toImage();
        std::map<QRgb, int> counts;
        for (const QRect& rect : View()->MarkRects(View()->Marks().front()))
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    // A mark can reach beyond the visible part of the page; those pixels are not
                    // in the image and are left out.
                    if (!image.rect().contains(x, y)) continue;
                    const QColor c = image.pixelColor(x, y);
                    ++counts[c.rgb()];
                    painted.lightest = std::max(painted.lightest, c.lightness());
                    painted.darkest = std::min(painted.darkest, c.lightness());
                }
        // If no pixel of the mark was visible, the colour stays invalid and the two lightness
        // values keep their starting values.
        if (!counts.empty())
            painted.common =
                QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first);
        return painted;
    }
    QListWidget* List() { return Find<QListWidget>("lvHighlights"); }
    // A right-click on the page's text `text` and the highlight menu it brings up.
    QMenu* RightClickOn(const QString& text) {
        // The search starts at the top of the document and ignores case, so `text` should be a
        // word whose first occurrence is the one meant.
        QTextCursor at = View()->document()->find(text);
        EXPECT_FALSE(at.isNull()) << text.toStdString();
        // One character past the start puts the position inside the word and not on its edge, and
        // drops the selection that find() made.
        at.setPosition(at.selectionStart() + 1);
        // The signal is emitted directly at the place of that character, so no real mouse event is
        // needed to bring the menu up.
        emit View()->customContextMenuRequested(View()->cursorRect(at).center());
        auto* menu = Find<QMenu>("mnuHighlight");
        EXPECT_TRUE(menu->isVisible());
        return menu;
    }
    // The action is triggered directly rather than clicked, so the open menu has to be hidden by
    // hand first.
    void Choose(QMenu* menu, const char* action) {
        QAction* item = menu->findChild<QAction*>(action);
        ASSERT_NE(item, nullptr) << action;
        menu->hide();
        item->trigger();
    }
    // Pending saves are written out and the file is parsed afresh, so the result is what a restart
    // would find and not what the window has in memory.
    std::vector<vlm::Highlight> Stored(const std::string& path) {
        window->FlushSaves();
        vlm::IniFile ini;
        ini.LoadText(ReadFile(path));
        return vlm::ReadHighlights(ini);
    }
};

TEST_F(HighlightsWindow, AFindHitHighlightedWithHIsListedAndDrawnAfterARestart) {
    const std::string book = Book("Storms.stxt", StormBook());
    StartWindow({QString::fromStdString(book)});
    WindowKey(QKeySequence("Ctrl+Shift+F"));
    auto* query = Find<QLineEdit>("findText");
    QTest::keyClicks(query, "storm");
    QTRY_COMPARE(Text("findCount"), QString("2 hits"));
    QTest::keyClick(query, Qt::Key_Down); // the second hit: "Storm"
    QTest::keyClick(query, Qt::Key_Return);
    ASSERT_EQ(View()->HighlightedText(), "Storm");
    // The focus must leave the find field, or H would be typed into it as a letter.
    View()->setFocus();
    WindowKey(QKeySequence("H"));

    EXPECT_EQ(Marks(), QStringList{"Storm"});
    EXPECT_EQ(View()->HighlightedText(), "Storm") << "the find mark stays";
    ASSERT_EQ(List()->count(), 1);
    EXPECT_TRUE(List()->item(0)->text().startsWith("Two: "))
        << List()->item(0)->text().toStdString();
    const auto stored = Stored(book);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].quote, "Storm");
    // The planted line starts at offset 19 of the chapter and "The storm broke; " takes 17
    // characters, which gives 36. The first hit would have given 23.
    EXPECT_EQ(stored[0].start, 36) << "the second hit, in the chapter's text";
    EXPECT_EQ(stored[0].colour, vlm::HighlightColour::Yellow);

    CloseWindow();
    StartWindow({QString::fromStdString(book)});
    WaitUntilOpened();
    // The window comes back to the chapter it was closed in, so the mark can be checked without
    // going there first.
    ASSERT_EQ(window->Book().State().CurrentSectionName(), "Two");
    EXPECT_EQ(Marks(), QStringList{"Storm"});
    EXPECT_EQ(List()->count(), 1);

    // The contents panel's caption names the page on show.
    auto* tabs = Find<QTabWidget>("pcTOC");
    tabs->setCurrentIndex(tabs->indexOf(List()));
    EXPECT_EQ(Text("Panel2"), "Highlights");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Text("Panel2"), "Bookmarks");
    tabs->setCurrentIndex(0);
    EXPECT_EQ(Text("Panel2"), "Table of Contents");
}

TEST_F(HighlightsWindow, ASelectionIsHighlightedChangedFromItsMenuExportedAndRemoved) {
    const std::string book = Book("Storms.stxt", StormBook());
    StartWindow({QString::fromStdString(book)});
    WaitUntilOpened();
    // Rows count from 0, so this is chapter Two, which holds the planted line.
    ClickRow("lvTOC", 1);
    QTextCursor select = View()->document()->find("lanterns");
    View()->setTextCursor(select);
    View()->setFocus();
    WindowKey(QKeySequence("H"));
    ASSERT_EQ(Marks(), QStringList{"lanterns"});
    // The selection has to be gone before the colours are measured, as it would be painted over
    // the mark.
    EXPECT_FALSE(View()->textCursor().hasSelection());
    const QColor white = View()->palette().color(QPalette::Base);
    // Lightness runs from 0 to 255: the tint must differ from the page and stay above 150, while
    // the darkest letter pixels stay below 100, so the text remains readable on it.
    Painted light = PaintedMark();
    EXPECT_NE(light.common, white);
    EXPECT_GT(light.common.lightness(), 150);
    EXPECT_LT(light.darkest, 100) << "dark text stays dark on a light page";

    // Another text size and another theme build the page again: the mark comes back.
    Trigger("actTextBigger");
    EXPECT_EQ(Marks(), QStringList{"lanterns"});
    // The menu is never really opened here, so its aboutToShow signal is sent by hand; entries
    // filled in on that signal are then there to be read.
    auto* themes = Find<QMenu>("popTheme");
    emit themes->aboutToShow();
    for (QAction* theme : themes->actions())
        if (theme->text() == "Night") theme->trigger();
    // If no entry were called "Night", the loop would do nothing; stopping here keeps the colour
    // checks below from judging the light theme.
    ASSERT_LT(View()->palette().color(QPalette::Base).lightness(), 40) << "Night is on";
    ASSERT_EQ(Marks(), QStringList{"lanterns"});
    // The limits are turned round for a dark page: the tint must stay below 128 and the lightest
    // letter pixels above 170.
    Painted night = PaintedMark();
    EXPECT_NE(night.common, View()->palette().color(QPalette::Base));
    EXPECT_LT(night.common.lightness(), 128);
    EXPECT_GT(night.lightest, 170) << "light text stays light on a night page";

    Choose(RightClickOn("lanterns"), "actHighlightGreen");
    // The note has something awkward for each format it passes through: tags and an ampersand for
    // HTML, quotes and a line break for JSON, and a line that looks like a key or a section for
    // the book's own file.
    const std::string note = "a <b>bold</b> & \"quoted\" thought\nkey=[value]";
    // The answer is queued before the menu entry is chosen, because the prompt takes it while the
    // action runs.
    dialogs.inputs.push_back(QString::fromStdString(note));
    Choose(RightClickOn("lanterns"), "actHighlightNote");
    auto stored = Stored(book);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].colour, vlm::HighlightColour::Green);
    EXPECT_EQ(stored[0].note, note);
    EXPECT_TRUE(List()->item(0)->text().contains("a <b>bold</b>"));

    // The exports, each read back by a real parser.
    dialogs.files = {QString::fromStdString(dir.File("out.json")),
                     QString::fromStdString(dir.File("out.html"))};
    // The two calls take the queued file names in turn, the JSON one first. Nothing but the name
    // differs between them.
    Trigger("actFileExportHighlights");
    Trigger("actFileExportHighlights");
    // Written behind the window, each in one piece under its name.
    QTRY_VERIFY(!dialogs.record.statuses.empty() &&
                dialogs.record.statuses.back().ends_with("exported to " + dir.File("out.html")));
    // The wait above was for the status of the second export only, so reading out.json here relies
    // on the exports finishing in the order they were asked for.
    QJsonParseError error;
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(dir.File("out.json"))), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(json["title"].toString(), "Storms");
    const QJsonObject first = json["highlights"].toArray().at(0).toObject();
    EXPECT_EQ(first["chapter"].toString(), "Two");
    EXPECT_EQ(first["quote"].toString(), "lanterns");
    EXPECT_EQ(first["note"].toString().toStdString(), note);
    EXPECT_EQ(first["colour"].toString(), "green");
    // "lanterns" comes right after "Storm ", so it starts six characters beyond offset 36.
    EXPECT_EQ(first["start"].toInt(), 42);
    EXPECT_TRUE(first["found"].toBool());
    // Had the note gone into the page unescaped, the parser would have taken <b> as markup and the
    // tags would be missing from the plain text.
    QTextDocument html;
    html.setHtml(QString::fromStdString(ReadFile(dir.File("out.html"))));
    EXPECT_TRUE(html.toPlainText().contains("a <b>bold</b> & \"quoted\" thought\nkey=[value]"))
        << html.toPlainText().toStdString();

    Choose(RightClickOn("lanterns"), "actHighlightRemove");
    EXPECT_TRUE(Marks().isEmpty());
    EXPECT_EQ(List()->count(), 0);
    EXPECT_TRUE(Stored(book).empty());

    // The colour chosen last is the one H uses, also after a restart.
    CloseWindow();
    // The setting is read after the window has closed. "1" is how Green is stored, and the new
    // highlight below must take it up without the menu being used.
    EXPECT_EQ(ConfigValue("Options", "HighlightColour"), "1");
    StartWindow({QString::fromStdString(book)});
    WaitUntilOpened();
    View()->setTextCursor(View()->document()->find("lanterns"));
    View()->setFocus();
    WindowKey(QKeySequence("H"));
    ASSERT_EQ(Stored(book).size(), 1u);
    EXPECT_EQ(Stored(book)[0].colour, vlm::HighlightColour::Green);
}

TEST_F(HighlightsWindow, AJsonExportOfEveryKindOfCharacterParsesBack) {
    // The exporter is called directly with a highlight built by hand, so control characters can be
    // tried without first getting them into a book.
    vlm::PlacedHighlight item;
    item.highlight.chapter = "Ch \"1\"\\";
    // The space after each \x escape is needed: such an escape takes in every hex digit that
    // follows, so "\x01" directly before "bell" would swallow the letters b and e.
    item.highlight.quote = std::string("tab\there \x01 bell\x07 ünï \U0001F600");
    item.highlight.note = "line\r\nbreak / slash";
    const std::string text = vlm::ExportHighlights(vlm::ExportFormat::Json, "T\"", {item});
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    const QJsonObject back = json["highlights"].toArray().at(0).toObject();
    EXPECT_EQ(back["chapter"].toString().toStdString(), item.highlight.chapter);
    EXPECT_EQ(back["quote"].toString().toStdString(), item.highlight.quote);
    EXPECT_EQ(back["note"].toString().toStdString(), item.highlight.note);
    // The item was never placed in a text, and the export has to say so instead of leaving the
    // field true.
    EXPECT_FALSE(back["found"].toBool());
}

TEST_F(HighlightsWindow, InAChapterShownInPartsAHighlightIsDrawnAndReachedInItsPart) {
    // 5,000 lines: the chapter comes in parts (see ReadingComforts).
    std::string text =
        "[Header]\r\nTitle=Long\r\n\r\n[Sections]\r\nCount=2\r\n1=C1\r\n2=C2\r\n"
        "\r\n[Section_C1]\r\nCount=1\r\n1=Short.\r\n\r\n[Section_C2]\r\nCount=5000\r\n";
    // The "of2" ending makes each quote unique: "Line1" alone would also match Line10, Line100 and
    // many more, while "Line1of2" stands in one line only.
    for (int l = 1; l <= 5000; ++l)
        text += std::to_string(l) + "=Line" + std::to_string(l) + "of2 text\r\n";
    vlm::IniFile ini;
    ini.LoadText(text);
    // The highlights are made from the chapter's text as the program itself builds it, so their
    // offsets agree with what it looks up on opening.
    const std::string chapter = vlm::SectionText(ini, "C2");
    std::vector<vlm::Highlight> highlights;
    // The later line is put in first, so a list that merely kept the stored order would fail the
    // check below.
    for (const char* quote : {"Line4999of2", "Line1of2"})
        highlights.push_back(
            *vlm::MakeHighlight(chapter, "C2", quote, 0, vlm::HighlightColour::Blue, 1767225600));
    vlm::WriteHighlights(ini, highlights);
    const std::string book = Book("Long.stxt", ini.ToText());
    StartWindow({QString::fromStdString(book)}).resize(780, 560);
    WaitUntilOpened();

    ASSERT_EQ(List()->count(), 2);
    EXPECT_TRUE(List()->item(1)->text().contains("Line4999of2")) << "reading order";
    // Setting the row does not send itemClicked, which is what a user's click would do, so the
    // signal is emitted separately.
    List()->setCurrentRow(1);
    emit List()->itemClicked(List()->item(1));
    ASSERT_EQ(window->Book().State().CurrentSectionName(), "C2");
    EXPECT_TRUE(PageText().contains("Previous part")) << "a later part came up";
    // Both highlights lie in this chapter, but only the one in the part on show may be marked. A
    // position counted from the start of the chapter has to be turned into one within the part.
    EXPECT_EQ(Marks(), QStringList{"Line4999of2"});
    EXPECT_GT(ScrollPosition(), 0);

    ClickLink("part:0");
    EXPECT_EQ(Marks(), QStringList{"Line1of2"});
}

TEST_F(HighlightsWindow, OnAHyphenatedPageTheBooksOwnWordsAreHighlightedAndDrawn) {
    // The page shows soft hyphens inside long words; the highlight is made of, stored as
    // and drawn over the book's own characters, before and after the hyphenated word.
    const std::string verse = "Blessed are they that keep his testimonies, and remember his "
                              "everlasting commandments with understanding.";
    std::string text = BookText("Psalm", 2, verse);
    // The language is added to the book because hyphenation depends on it; 17 is the length of the
    // text being replaced.
    text.replace(text.find("Author=Tess Oakes"), 17, "Author=Tess Oakes\r\nLanguage=en-US");
    const std::string book = Book("Psalm.stxt", text);
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    // Without soft hyphens on the page the rest of the test would pass without showing anything,
    // so it stops here if there are none.
    ASSERT_TRUE(View()->document()->toPlainText().contains(QChar(0x00AD))) << "hyphenated";
    for (const char* word : {"commandments", "understanding"}) {
        WindowKey(QKeySequence("Ctrl+Shift+F"));
        auto* query = Find<QLineEdit>("findText");
        // On the second round the field may still hold the first word, and typing would add to it.
        query->clear();
        QTest::keyClicks(query, word);
        QTRY_COMPARE(Text("findCount"), QString("2 hits")); // the verse is in both chapters
        QTest::keyClick(query, Qt::Key_Return);
        // As H is an ordinary letter in the find field, the page needs the focus again in each
        // round.
        View()->setFocus();
        WindowKey(QKeySequence("H"));
    }
    QStringList marks = Marks();
    // The marks are read from the page, where a long word can contain soft hyphens; they are taken
    // out to compare the words themselves. The stored quotes below are compared as they are, since
    // they must never contain any.
    for (QString& mark : marks)
        mark.remove(QChar(0x00AD));
    EXPECT_EQ(marks, (QStringList{"commandments", "understanding"}));
    const auto stored = Stored(book);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].quote, "commandments");
    EXPECT_EQ(stored[1].quote, "understanding");
    // In the verse "understanding" starts 18 characters after "commandments". A soft hyphen
    // counted inside the first word would make the stored distance larger.
    EXPECT_EQ(stored[1].start - stored[0].start,
              std::int64_t(verse.find("understanding") - verse.find("commandments")));
}
