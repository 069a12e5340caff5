// The comforts a reader expects from the window: the exact place restored, the reading
// keys, the text size, find in the book, the progress items, the short contents menu of
// a long book and the window's place kept across starts.

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>

#include "ReaderFixture.h"
#include "app/settings/SettingsDialog.h"
#include "app/viewer/PagePanel.h"
#include "core/library/ItemKey.h"
#include "core/settings/FirstStart.h"

using namespace vlmtest;

namespace {
// A book of `sections` chapters "C1", "C2", ... each with `lines` numbered lines of
// `wordsPerLine` words (plus its heading).
std::string LongBook(int sections, int lines, int wordsPerLine = 8, const std::string& extra = "") {
    std::string text = "[Header]\r\nTitle=Long\r\n\r\n[Properties]\r\nAuthor=Tess "
                       "Oakes\r\n\r\n[Sections]\r\nCount=" +
                       std::to_string(sections) + "\r\n";
    for (int s = 1; s <= sections; ++s)
        text += std::to_string(s) + "=C" + std::to_string(s) + "\r\n";
    for (int s = 1; s <= sections; ++s) {
        text += "\r\n[Section_C" + std::to_string(s) +
                "]\r\nCount=" + std::to_string(lines + 1 + (extra.empty() ? 0 : 1)) +
                "\r\n1=[H1]C" + std::to_string(s) + "[/H1]\r\n";
        for (int l = 1; l <= lines; ++l) {
            std::string line = "Line" + std::to_string(l) + "of" + std::to_string(s);
            for (int w = 1; w < wordsPerLine; ++w)
                line += " text";
            text += std::to_string(l + 1) + "=" + line + "\r\n";
        }
        if (!extra.empty()) text += std::to_string(lines + 2) + "=" + extra + "\r\n";
    }
    return text;
}

// Runs `work` on the modal dialog that opens next, from the dialog's own loop.
template <class Dialog> void WithNextModal(std::function<void(Dialog&)> work) {
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
    });
}
template <class T> T* In(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}
} // namespace

class ReadingComforts : public ReaderFixture {
protected:
    vlmapp::PageView* View() { return Find<vlmapp::PageView>("htmPreview"); }
    // The line at the top of the page's view.
    QString TopLine() {
        auto* view = View();
        return view->cursorForPosition(QPoint(view->viewport()->width() / 2, 2)).block().text();
    }
    int Section() { return window->Book().State().CurrentSection; }
    int MaxScroll() { return View()->verticalScrollBar()->maximum(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(View(), Qt::Key(key), modifiers);
    }
    // A key as the reader types it anywhere in the window (the commands' shortcuts).
    void WindowKey(const QKeySequence& keys) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), keys);
    }
    // Ctrl++ or Ctrl+- until the text is `size` pixels.
    void SetTextSize(int size) {
        const auto& options = window->Settings().Options();
        for (int guard = 0; guard < 60 && options.FontSize != size; ++guard)
            WindowKey(QKeySequence(options.FontSize < size ? "Ctrl++" : "Ctrl+-"));
        ASSERT_EQ(options.FontSize, size);
    }
    void WriteConfig(const std::string& options) {
        std::filesystem::create_directories(folders.dataFolder);
        WriteFile(folders.configFile, "[Options]\r\n" + options);
    }
    std::string ConfigValue(const std::string& key) {
        vlm::IniFile ini(folders.configFile);
        return ini.ReadString("Options", key, "");
    }
};

TEST_F(ReadingComforts, TheSameLineComesBackAfterReopeningAndRestarting) {
    const std::string book = Book("Long.vlm", LongBook(3, 400));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    Trigger("actNavForward");
    View()->SetScrollPosition(1292);
    ASSERT_EQ(ScrollPosition(), 1292);
    const QString top = TopLine();
    ASSERT_TRUE(top.startsWith("Line")) << top.toStdString();
    CloseWindow();
    const std::string item =
        "Item_" + vlm::ItemKey(book, folders.libraryFile, vlm::NativePathMode());
    EXPECT_EQ(LibraryValue(item, "LastPos"), "1292");

    dialogs.record.answers.push_back(true); // "reload last file?"
    StartWindow();
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(ScrollPosition(), 1292);
    EXPECT_EQ(TopLine(), top);
    // Showing it again recorded the place shown, not the top of the chapter.
    EXPECT_EQ(LibraryValue(item, "LastPos"), "1292");
}

TEST_F(ReadingComforts, ReadingKeys) {
    const std::string book = Book("Long.stxt", LongBook(3, 200));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    View()->setFocus();
    const int line = View()->LineStep();
    const int screen = View()->viewport()->height() - line;
    ASSERT_GT(line, 10);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int section;  // after the key
        int position; // -1: the end of the chapter
    } steps[] = {
        {Qt::Key_Space, Qt::NoModifier, 0, screen},
        {Qt::Key_Down, Qt::NoModifier, 0, screen + 3 * line},
        {Qt::Key_Up, Qt::NoModifier, 0, screen},
        {Qt::Key_PageDown, Qt::NoModifier, 0, 2 * screen},
        {Qt::Key_PageUp, Qt::NoModifier, 0, screen},
        {Qt::Key_Home, Qt::NoModifier, 0, 0},
        {Qt::Key_PageUp, Qt::NoModifier, 0, 0}, // the first chapter's top: nowhere to go
        {Qt::Key_End, Qt::NoModifier, 0, -1},
        {Qt::Key_Space, Qt::NoModifier, 1, 0},     // past the end: the next chapter's top
        {Qt::Key_Space, Qt::ShiftModifier, 0, -1}, // past the top: the previous chapter's end
        {Qt::Key_Right, Qt::NoModifier, 1, 0},
        {Qt::Key_Right, Qt::NoModifier, 2, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 2, screen},
        {Qt::Key_Left, Qt::NoModifier, 1, 0},
        {Qt::Key_End, Qt::NoModifier, 1, -1},
        {Qt::Key_PageDown, Qt::NoModifier, 2, 0},
        {Qt::Key_End, Qt::NoModifier, 2, -1},
        {Qt::Key_Space, Qt::NoModifier, 2, -1}, // the last chapter's end stays
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        Key(step.key, step.modifiers);
        EXPECT_EQ(Section(), step.section) << "step " << i;
        EXPECT_EQ(ScrollPosition(), step.position < 0 ? MaxScroll() : step.position)
            << "step " << i;
        EXPECT_FALSE(View()->textCursor().hasSelection()) << "step " << i;
    }

    // The wheel moves the desktop's lines per notch, in lines of the page's text.
    View()->verticalScrollBar()->setValue(0);
    QWheelEvent wheel(QPointF(50, 50), View()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_EQ(ScrollPosition(), QApplication::wheelScrollLines() * line);

    // The commands' keys reach the window from anywhere in it.
    WindowKey(QKeySequence("Alt+Left"));
    EXPECT_EQ(Section(), 1);
    WindowKey(QKeySequence("Alt+Right"));
    EXPECT_EQ(Section(), 2);
    WindowKey(QKeySequence("B"));
    EXPECT_EQ(Section(), 1) << "the old Back key still works";
    WindowKey(QKeySequence("F11"));
    EXPECT_TRUE(w.isFullScreen());
    EXPECT_FALSE(Find<QWidget>("pnlTOC")->isVisible()) << "the reading area alone";
    EXPECT_FALSE(Find<QWidget>("ToolBar1")->isVisible());
    EXPECT_TRUE(View()->isVisible());
    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_FALSE(w.isFullScreen());
    EXPECT_TRUE(Find<QWidget>("pnlTOC")->isVisible());
    EXPECT_TRUE(Find<QWidget>("ToolBar1")->isVisible());
    WindowKey(QKeySequence("Ctrl+Q"));
    EXPECT_FALSE(w.isVisible());
}

// After a chapter or a bookmark is chosen in the panel, the keys page through it at once.
TEST_F(ReadingComforts, AChosenChapterTakesTheReadingKeys) {
    const std::string book = Book("Long.stxt", LongBook(3, 200));
    StartWindow({QString::fromStdString(book)}).resize(780, 560);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Trigger("actFavAdd"); // a bookmark on the first chapter
    for (const char* list : {"lvTOC", "lvFav"}) {
        Find<QListWidget>(list)->setFocus();
        ClickRow(list, list == std::string("lvTOC") ? 1 : 0);
        EXPECT_TRUE(View()->hasFocus()) << list;
        const int before = ScrollPosition();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_GT(ScrollPosition(), before) << list;
    }
}

TEST_F(ReadingComforts, AChapterTooCostlyToShowAtOnceIsReadPartByPart) {
    // 5,000 lines are more blocks than the page view lays out in a frame: the chapter
    // comes in parts, each reached by its links and by paging on, every line in one.
    const std::string book = Book("Long.stxt", LongBook(3, 5000, 2));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    WaitUntilOpened();
    View()->setFocus();
    Trigger("actNavForward");
    ASSERT_EQ(Section(), 1);
    const QRegularExpression count("Continue: part 2 of (\\d+)");
    const auto match = count.match(PageText());
    ASSERT_TRUE(match.hasMatch()) << PageText().left(200).toStdString();
    const int parts = match.captured(1).toInt();
    EXPECT_GT(parts, 1);
    EXPECT_FALSE(PageText().contains("Previous part"));

    Key(Qt::Key_End);
    Key(Qt::Key_Space); // past the end of the first part: the second, in the same chapter
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(ScrollPosition(), 0);
    EXPECT_TRUE(PageText().contains("Previous part (part 2 of"))
        << PageText().left(200).toStdString();
    Key(Qt::Key_Space, Qt::ShiftModifier); // past its top: the first part's end
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(ScrollPosition(), MaxScroll());
    EXPECT_TRUE(PageText().contains("Line1of2 "));

    QString all;
    for (int part = 0; part < parts; ++part) {
        ClickLink("part:" + QString::number(part));
        all += PageText();
    }
    for (int line = 1; line <= 5000; ++line)
        ASSERT_EQ(all.count("Line" + QString::number(line) + "of2 "), 1) << line;
    // A text size change keeps the part on show.
    Trigger("actTextBigger");
    EXPECT_TRUE(PageText().contains("Line5000of2 "));
    // The last part's end goes on to the next chapter.
    Key(Qt::Key_End);
    Key(Qt::Key_Space);
    EXPECT_EQ(Section(), 2);

    // A find hit in a later part: that part comes up with the hit marked.
    WindowKey(QKeySequence("Ctrl+Shift+F"));
    QTest::keyClicks(Find<QLineEdit>("findText"), "Line4999of2");
    QTRY_COMPARE(Text("findCount"), QString("1 hit"));
    QTest::keyClick(Find<QLineEdit>("findText"), Qt::Key_Return);
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(View()->HighlightedText(), "Line4999of2");
    EXPECT_TRUE(PageText().contains("Previous part"));
}

TEST_F(ReadingComforts, ALinkToAnAnchorInALaterPartShowsThatPart) {
    const std::string book =
        Book("Long.stxt", LongBook(3, 5000, 2, "<a name=\"deep\"></a>The deep end."));
    StartWindow({QString::fromStdString(book)}).resize(780, 560);
    WaitUntilOpened();
    ClickLink("chapter:C2#deep");
    EXPECT_EQ(Section(), 1);
    EXPECT_TRUE(PageText().contains("The deep end.")) << PageText().left(200).toStdString();
    EXPECT_GT(ScrollPosition(), 0);
}

TEST_F(ReadingComforts, TextSizeKeepsTheFaceTheLineAndIsSaved) {
    const std::string book = Book("Long.stxt", LongBook(3, 300));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    View()->SetScrollPosition(3000);
    const QString top = TopLine();
    const QString face = View()->document()->defaultFont().family();

    WindowKey(QKeySequence("Ctrl++"));
    EXPECT_EQ(w.Settings().Options().FontSize, 34);
    EXPECT_EQ(View()->document()->defaultFont().pixelSize(), 34);
    EXPECT_EQ(View()->document()->defaultFont().family(), face) << "the same face";
    EXPECT_EQ(TopLine(), top) << "the same line at the top";
    EXPECT_GT(ScrollPosition(), 3000);

    // Ctrl and the wheel, one notch up.
    QWheelEvent wheel(QPointF(50, 50), View()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_EQ(w.Settings().Options().FontSize, 36);
    EXPECT_EQ(TopLine(), top);

    // A narrower page (a panel shown beside it) keeps the line too.
    w.resize(640, 560);
    EXPECT_EQ(TopLine(), top);

    Trigger("actNavForward");
    EXPECT_EQ(View()->document()->defaultFont().pixelSize(), 36) << "kept for the next chapter";
    // Back to the size a first start chooses for this screen.
    WindowKey(QKeySequence("Ctrl+0"));
    const int fitting =
        vlm::FirstStartSizesFor(QGuiApplication::primaryScreen()->availableGeometry().height(),
                                Find("pnlLibrary")->minimumSizeHint().height())
            .fontSize;
    EXPECT_EQ(w.Settings().Options().FontSize, fitting);
    WindowKey(QKeySequence("Ctrl+-"));
    EXPECT_EQ(w.Settings().Options().FontSize, fitting - 2);
    CloseWindow();
    EXPECT_EQ(ConfigValue("FontSize"), std::to_string(fitting - 2));
}

TEST_F(ReadingComforts, FindInTheBook) {
    std::string text = BookText("Finds", 3);
    const auto put = [&](const std::string& section, const std::string& line) {
        const std::string key = "[Section_" + section + "]\r\nCount=2\r\n";
        text.replace(text.find(key), key.size(),
                     "[Section_" + section + "]\r\nCount=3\r\n3=" + line + "\r\n");
    };
    put("Two", "The storm broke; Storm lanterns swung.");
    put("Three", "A stormy night, then the storm passed.");
    const std::string book = Book("Finds.stxt", text);
    StartWindow({QString::fromStdString(book)});

    WindowKey(QKeySequence("Ctrl+Shift+F"));
    auto* bar = Find<QWidget>("findBar");
    auto* query = Find<QLineEdit>("findText");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(query->hasFocus());
    QTest::keyClicks(query, "storm");
    QTRY_COMPARE(Text("findCount"), QString("4 hits"));
    auto* hits = Find<QListWidget>("findResults");
    ASSERT_EQ(hits->count(), 4);
    // Each hit: the chapter, then the words around it.
    EXPECT_TRUE(hits->item(0)->text().startsWith("Two:  ")) << hits->item(0)->text().toStdString();
    EXPECT_TRUE(hits->item(0)->text().endsWith("The storm broke; Storm lanterns swung."));
    EXPECT_TRUE(hits->item(2)->text().startsWith("Three:  "));
    EXPECT_TRUE(hits->item(2)->text().contains("A stormy night"));

    QTest::keyClick(query, Qt::Key_Return);
    EXPECT_EQ(Section(), 1);
    auto highlighted = [&] { return View()->HighlightedText(); };
    EXPECT_EQ(highlighted(), "storm");
    WindowKey(QKeySequence("F3"));
    EXPECT_EQ(highlighted(), "Storm");
    WindowKey(QKeySequence("F3"));
    EXPECT_EQ(Section(), 2);
    EXPECT_EQ(highlighted(), "storm");
    EXPECT_TRUE(PageText().contains("stormy"));
    WindowKey(QKeySequence("Shift+F3"));
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(highlighted(), "Storm");

    Find<QCheckBox>("findWholeWords")->setChecked(true);
    QTRY_COMPARE(Text("findCount"), QString("3 hits"));
    Find<QCheckBox>("findMatchCase")->setChecked(true);
    QTRY_COMPARE(Text("findCount"), QString("2 hits"));
    // A click on a hit goes to it: the whole word in chapter Three, not "stormy".
    hits->setCurrentRow(1);
    hits->setFocus();
    emit hits->itemClicked(hits->item(1));
    EXPECT_EQ(Section(), 2);
    EXPECT_TRUE(View()->hasFocus()) << "the keys read on from the hit";
    const int marked = View()->extraSelections().first().cursor.selectionStart();
    EXPECT_EQ(View()->document()->toPlainText().mid(marked - 4, 10), "the storm ");

    query->clear();
    QTest::keyClicks(query, "nowhere");
    QTRY_COMPARE(Text("findCount"), QString("Not found"));
    QTest::keyClick(query, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ReadingComforts, ProgressItemsInTheBars) {
    WriteConfig("HeaderLeft=12\r\nFooterRight=13\r\n");
    // Three chapters of 2,500 words and their one-word headings: 7,503 words.
    const std::string book = Book("Progress.stxt", LongBook(3, 250, 10));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    Trigger("actNavForward");
    View()->setFocus();
    Key(Qt::Key_End);
    // Two chapters read of three; the rest at 250 words a minute until the reader's own
    // pace is known.
    QTRY_COMPARE(Text("stHeaderLeft"), QString("66.6%"));
    EXPECT_EQ(Text("stFooterRight"), "10 min left");
    Key(Qt::Key_Space);
    Key(Qt::Key_End);
    EXPECT_EQ(Text("stHeaderLeft"), "100.0%");
    EXPECT_EQ(Text("stFooterRight"), "finished");
}

TEST_F(ReadingComforts, ContentsMenuOfALongBookStaysShort) {
    const std::string book = Book("Many.stxt", LongBook(120, 1));
    StartWindow({QString::fromStdString(book)});
    ClickRow("lvTOC", 70);
    ASSERT_EQ(Section(), 70);
    Trigger("actnavTOC"); // the panel hidden
    emit Find<vlmapp::PagePanel>("pnlReader")->ContextMenuRequested(QPoint(20, 20));
    auto* reader = Find<QMenu>("popReader");
    auto* contents = Find<QMenu>("mnuTOC");
    QStringList captions;
    QString checked;
    for (QAction* item : contents->actions()) {
        if (item->isSeparator()) continue;
        captions << item->text();
        if (item->isChecked()) checked = item->text();
    }
    reader->close();
    ASSERT_EQ(captions.size(), 41);
    EXPECT_EQ(captions.first(), "C51");
    EXPECT_EQ(captions[39], "C90");
    EXPECT_EQ(checked, "C71");
    EXPECT_EQ(captions.last(), QString::fromUtf8("More\u2026"));

    Find<QAction>("mnuTOCMore")->trigger();
    auto* list = Find<QListWidget>("lvTOC");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentRow(), 70);
    QTRY_VERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(70)).center()),
                 "the current chapter in view");
}

TEST_F(ReadingComforts, TheWindowComesBackWhereItWasLeft) {
    auto& w = StartWindow();
    w.setGeometry(50, 40, 700, 500);
    CloseWindow();
    EXPECT_EQ(ConfigValue("WindowLeft"), "50");
    EXPECT_EQ(ConfigValue("WindowTop"), "40");
    EXPECT_EQ(ConfigValue("WindowWidth"), "700");
    EXPECT_EQ(ConfigValue("WindowHeight"), "500");
    EXPECT_EQ(ConfigValue("WindowMaximized"), "0");

    auto& again = StartWindow();
    EXPECT_EQ(again.geometry(), QRect(50, 40, 700, 500));
    again.showMaximized();
    QTRY_VERIFY(again.isMaximized());
    CloseWindow();
    EXPECT_EQ(ConfigValue("WindowMaximized"), "1");
    EXPECT_EQ(ConfigValue("WindowWidth"), "700") << "the size to come back to from maximised";
}

TEST_F(ReadingComforts, TheTextColumnHasAMaximumWidthAndMargins) {
    struct Case {
        const char* setting;
        int widest; // the column's most width; 0: the whole page less its margins
    };
    // A limit wider than the page still leaves a margin; one in pixels wider than about
    // seventy letters of a small text is held to those.
    for (const auto& [setting, widest] :
         {Case{"MaxTextWidth=400\r\nShowTOC=0\r\n", 400},
          Case{"MaxTextWidth=0\r\nShowTOC=0\r\n", 0}, Case{"MaxTextWidth=0\r\nShowTOC=1\r\n", 0},
          Case{"MaxTextWidth=1000\r\nFontSize=10\r\nShowTOC=0\r\n",
               vlmapp::PageView::kComfortableLineEms * 10}}) {
        SCOPED_TRACE(setting);
        WriteConfig(setting);
        const std::string book = Book("Wide.stxt", LongBook(1, 20, 30));
        auto& w = StartWindow({QString::fromStdString(book)});
        w.resize(780, 560);
        const QTextBlock paragraph = View()->document()->find("Line1of1").block();
        ASSERT_TRUE(paragraph.isValid());
        const QRectF box = View()->document()->documentLayout()->blockBoundingRect(paragraph);
        const int view = View()->viewport()->width();
        if (widest > 0) {
            ASSERT_GT(view, widest + 100);
            EXPECT_LE(box.width(), widest);
            EXPECT_NEAR(box.center().x(), view / 2.0, 20) << "centred";
        } else {
            EXPECT_GT(box.width(), view - 100) << "no limit: the whole width";
            EXPECT_GE(box.left(), 10) << "the text keeps off the page's edges";
            EXPECT_LE(box.right(), view - 10);
        }
        CloseWindow();
    }
}

TEST_F(ReadingComforts, ABookmarkKeepsItsParagraphAtTheTopAtEveryTextSize) {
    // Paragraphs that wrap: a new text size moves every line by a different amount.
    const std::string book = Book("Long.stxt", LongBook(3, 120, 40));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    WaitUntilOpened();
    const int sizes[] = {20, 26, 32, 44};
    for (const int made : sizes) {
        SetTextSize(made);
        Trigger("actNavForward");
        ASSERT_EQ(Section(), 1);
        View()->SetScrollPosition(MaxScroll() * 2 / 5);
        const QString top = TopLine();
        ASSERT_TRUE(top.startsWith("Line")) << top.toStdString();
        Trigger("actFavAdd"); // one bookmark for the chapter, made anew at each size
        EXPECT_FALSE(DocumentValue(book, "Favorite_C2", "Place").empty());
        EXPECT_EQ(DocumentValue(book, "Favorite_C2", "FontSize"), std::to_string(made));
        for (const int opened : sizes) {
            Trigger("actNavBack");
            SetTextSize(opened);
            ClickRow("lvFav", 0);
            EXPECT_EQ(Section(), 1);
            EXPECT_EQ(TopLine(), top) << "made at " << made << " px, opened at " << opened;
        }
        // Made at another place, the next would be a bookmark of its own: this one goes.
        Find<QListWidget>("lvFav")->item(0)->setSelected(true);
        Trigger("actFavDelete");
        Trigger("actNavBack");
    }
}

// Bookmarks made before places in the text were kept, or whose pixels a reader that
// knows only pixels changed since, open at their pixels.
TEST_F(ReadingComforts, ABookmarkWithoutAPlaceInTheTextOpensAtItsPixels) {
    const std::string book =
        Book("Long.stxt", LongBook(3, 300) +
                              "\r\n[Favorites]\r\nCount=2\r\n1=C2\r\n2=C3\r\n"
                              "\r\n[Favorite_C2]\r\nPos=1500\r\nFontSize=20\r\n"
                              "\r\n[Favorite_C3]\r\nPos=1700\r\nFontSize=32\r\nPlace=0,5,900\r\n");
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    WaitUntilOpened();
    ClickRow("lvFav", 0);
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(ScrollPosition(), 1500);
    ClickRow("lvFav", 1);
    EXPECT_EQ(Section(), 2);
    EXPECT_EQ(ScrollPosition(), 1700) << "a stale place is not taken";
}

TEST_F(ReadingComforts, TheLastPlaceComesBackAtAnotherTextSizeInItsPart) {
    // A chapter shown in parts: the place is in its second part.
    const std::string book = Book("Long.stxt", LongBook(3, 5000, 2));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    WaitUntilOpened();
    Trigger("actNavForward");
    ASSERT_EQ(Section(), 1);
    ClickLink("part:1");
    ASSERT_TRUE(PageText().contains("Previous part"));
    View()->SetScrollPosition(MaxScroll() / 2);
    const QString top = TopLine();
    ASSERT_TRUE(top.startsWith("Line")) << top.toStdString();
    CloseWindow();

    {
        vlm::IniFile config(folders.configFile);
        config.WriteString("Options", "FontSize", "22");
        ASSERT_TRUE(config.UpdateFile());
    }
    dialogs.record.answers.push_back(true); // "reload last file?"
    auto& again = StartWindow();
    WaitUntilOpened();
    ASSERT_EQ(again.Settings().Options().FontSize, 22);
    EXPECT_EQ(Section(), 1);
    EXPECT_TRUE(PageText().contains("Previous part")) << "the part holding the place";
    EXPECT_EQ(TopLine(), top);
}

TEST_F(ReadingComforts, AFirstStartSizesTheTextAndTheLibraryToTheScreen) {
    firstStart = true;
    const std::string book = Book("Long.stxt", LongBook(2, 200));
    auto& w = StartWindow({QString::fromStdString(book)});
    WaitUntilOpened();
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
    auto* library = Find("pnlLibrary");
    const auto sizes = vlm::FirstStartSizesFor(screen, library->minimumSizeHint().height());
    EXPECT_EQ(w.Settings().Options().FontSize, sizes.fontSize);
    w.ShowAsLastLeft(); // as the program shows it: maximised, as nothing says otherwise
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return w.isMaximized() && library->height() == sizes.libraryHeight;
    })) << library->height();
    EXPECT_LT(sizes.fontSize, 32) << "a screen of " << screen << " px is no tall one";
    Trigger("actTextBigger");
    CloseWindow();

    StartWindow({QString::fromStdString(book)});
    EXPECT_EQ(window->Settings().Options().FontSize, sizes.fontSize + 2) << "stored settings win";
}

TEST_F(ReadingComforts, AJustifiedHyphenatedPageCopiesAndFindsTheBooksOwnWords) {
    const QString verse = "Blessed are they that keep his testimonies, and remember his "
                          "everlasting commandments with understanding.";
    std::string text = BookText("Psalm", 2, verse.toStdString());
    text.replace(text.find("Author=Tess Oakes"), 17, "Author=Tess Oakes\r\nLanguage=en-US");
    const std::string book = Book("Psalm.stxt", text);
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    const QChar softHyphen(0x00AD);
    auto paragraph = [&] {
        for (QTextBlock block = View()->document()->begin(); block.isValid(); block = block.next())
            if (block.text().startsWith("Blessed")) return block;
        return QTextBlock();
    };
    ASSERT_TRUE(paragraph().isValid());
    EXPECT_TRUE(paragraph().text().contains(softHyphen)) << "hyphenated in the book's language";
    EXPECT_EQ(paragraph().blockFormat().alignment(), Qt::AlignJustify);

    // Copied: the book's words.
    View()->selectAll();
    View()->copy();
    EXPECT_FALSE(QApplication::clipboard()->text().contains(softHyphen));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(verse));
    // Found, and marked as the book spells it.
    WindowKey(QKeySequence("Ctrl+Shift+F"));
    QTest::keyClicks(Find<QLineEdit>("findText"), "everlasting");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text("findCount") == "2 hits"; }))
        << Text("findCount").toStdString();
    QTest::keyClick(Find<QLineEdit>("findText"), Qt::Key_Return);
    EXPECT_EQ(View()->HighlightedText(), "everlasting");
    // A place in the text counts the book's characters: the same with hyphens or without.
    const int place = View()->TextPositionOf(View()->document()->find("keep").position());

    // Off, with wider lines: the page as built.
    const int line = View()->LineStep();
    WithNextModal<vlmapp::SettingsDialog>([](vlmapp::SettingsDialog& d) {
        d.ShowPage(1);
        In<QCheckBox>(d, "chkJustify")->setChecked(false);
        In<QCheckBox>(d, "chkHyphenate")->setChecked(false);
        In<QSpinBox>(d, "seLineSpacing")->setValue(150);
        d.accept();
    });
    Trigger("actFileSettings");
    EXPECT_FALSE(View()->document()->toPlainText().contains(softHyphen));
    EXPECT_NE(paragraph().blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_EQ(View()->LineStep(), line * 3 / 2);
    EXPECT_EQ(View()->document()->find("keep").position(), place);
    CloseWindow();
    EXPECT_EQ(ConfigValue("JustifyText"), "0");
    EXPECT_EQ(ConfigValue("Hyphenate"), "0");
    EXPECT_EQ(ConfigValue("LineSpacing"), "150");
}

TEST_F(ReadingComforts, AutomaticScrollingMovesInSmallStepsOnIntoTheNextChapter) {
    // A fast pace, so the chapter passes quickly: 10 pixels a millisecond.
    WriteConfig("ScrollDist=10000\r\nASInterval=1000\r\n");
    const std::string book = Book("Long.stxt", LongBook(2, 60));
    auto& w = StartWindow({QString::fromStdString(book)});
    w.resize(780, 560);
    WaitUntilOpened();
    std::vector<int> moves;
    int last = 0;
    QObject::connect(View()->verticalScrollBar(), &QScrollBar::valueChanged, View(),
                     [&](int value) {
                         if (Section() == 0 && value > last) moves.push_back(value - last);
                         last = value;
                     });
    Trigger("actFileAutoScrollToggle");
    ASSERT_TRUE(w.IsAutoScrolling());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Section() == 1; }, 10000))
        << "on into the next chapter";
    ASSERT_GE(moves.size(), 3u);
    EXPECT_LT(*std::max_element(moves.begin(), moves.end()), 10000 / 2)
        << "small steps, not a scroll distance at a time";
    EXPECT_TRUE(w.IsAutoScrolling());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrollPosition() > 0; })) << "and it goes on there";

    // + and - on the page: a tenth faster or slower, kept.
    Key(Qt::Key_Plus);
    EXPECT_EQ(w.Settings().Options().ASInterval, 909);
    ASSERT_FALSE(dialogs.record.statuses.empty());
    EXPECT_EQ(dialogs.record.statuses.back(), "Scrolling at 11001 pixels a second");
    Key(Qt::Key_Minus);
    EXPECT_EQ(w.Settings().Options().ASInterval, 1000);
    Trigger("actFileAutoScrollToggle");
    EXPECT_FALSE(w.IsAutoScrolling());
    Key(Qt::Key_Minus);
    EXPECT_EQ(w.Settings().Options().ASInterval, 1000) << "only while scrolling";
}
