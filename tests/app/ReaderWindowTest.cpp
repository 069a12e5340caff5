// The reader window as a user meets it: opening documents, turning pages, links, the
// reading position in the document and the library, and what is saved at close.

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QTreeView>
#include <sys/stat.h>

#include "LibraryFileEdit.h"
#include "ReaderFixture.h"
#include "RunProcess.h"
#include "app/viewer/ViewerController.h"
#include "core/library/LibraryRows.h"
#include "core/text/ShownText.h"

using namespace vlmtest;

// The first document arrives as a start parameter and the second through the Open command, so both
// ways in and both file kinds are covered by one window.
TEST_F(ReaderFixture, OpensCompressedAndPlainDocuments) {
    const std::string vlm = Book("Saga.vlm", BookText("Saga"));
    const std::string stxt = Book("Notes.stxt", BookText("Notes", 2));
    // Kept to compare with the file at the end: showing a document is expected to write to it.
    const std::string stxtBefore = ReadFile(stxt);
    auto& w = StartWindow({QString::fromStdString(vlm)});
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [Saga.vlm]");
    EXPECT_EQ(Find<QListWidget>("lvTOC")->count(), 3);
    EXPECT_EQ(w.Book().State().CurrentSection, 0);
    EXPECT_TRUE(PageText().contains("word word"));
    EXPECT_EQ(Text("stHeaderCenter"), "Saga");
    EXPECT_EQ(Text("stHeaderRight"), "1 / 3");

    // The scripted chooser hands out the front of this queue, so the path has to be there before
    // the command runs; with an empty queue the chooser answers as if the user had cancelled.
    dialogs.files.push_back(QString::fromStdString(stxt));
    Trigger("actFileOpen");
    WaitUntilOpened();
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [Notes.stxt]");
    EXPECT_EQ(Find<QListWidget>("lvTOC")->count(), 2);
    // The folder is kept with its closing slash.
    EXPECT_EQ(w.Settings().Options().CurrentDir, dir.File("books/"));
    // DocumentValue flushes the pending saves before it reads, so the two checks after this one
    // also see the finished state on disk.
    EXPECT_EQ(DocumentValue(stxt, "Options", "LastChapter"), "One");
    EXPECT_NE(ReadFile(stxt), stxtBefore) << "reading records the chapter in the document";
    EXPECT_TRUE(vlmtest::Leftovers(dir.File("runtime/vlmreader")).empty())
        << "no working copy is left behind";
}

// Words are counted for a chapter when the reader leaves it forwards or by a jump, so each total
// below is the sum of the chapters left so far.
TEST_F(ReaderFixture, NavigationCountsWhatWasRead) {
    const std::string vlm = Book("Saga.vlm", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(vlm)});
    auto& document = w.Book().State();
    // Section words: One has 3 (heading + 2), Two 4, Three 5.
    EXPECT_EQ(document.Properties.ChapterWords, 3);
    Trigger("actNavForward");
    EXPECT_EQ(document.CurrentSection, 1);
    EXPECT_EQ(DocumentValue(vlm, "Options", "LastChapter"), "Two");
    ClickLink("next://");
    EXPECT_EQ(document.CurrentSection, 2);
    EXPECT_EQ(DocumentValue(vlm, "Options", "LastChapter"), "Three");
    // Leaving One added 3 and leaving Two added 4, which makes 7. Three is on screen and has not
    // been left, so its 5 words are missing from the sum.
    EXPECT_EQ(document.Properties.CollectedCount, 3 + 4);
    Trigger("actNavForward"); // on the last section: nothing
    EXPECT_EQ(document.CurrentSection, 2);

    Trigger("actNavBack");
    EXPECT_EQ(document.CurrentSection, 1);
    // The total is still 7 after both the extra step forward on the last section and the step back
    // from Three.
    EXPECT_EQ(document.Properties.CollectedCount, 3 + 4) << "going back counts nothing";
    ClickLink("back://");
    EXPECT_EQ(document.CurrentSection, 0);
    Trigger("actNavBack"); // on the first section: nothing
    EXPECT_EQ(document.CurrentSection, 0);

    // Rows count from zero, so this jumps from One straight to Three; Two is passed over and adds
    // nothing.
    ClickRow("lvTOC", 2);
    EXPECT_EQ(document.CurrentSection, 2);
    // One is left for the second time and its 3 words are added again: 7 + 3 = 10.
    EXPECT_EQ(document.Properties.CollectedCount, 3 + 4 + 3)
        << "a table-of-contents jump counts the section left";
    EXPECT_EQ(DocumentValue(vlm, "Options", "LastChapter"), "Three");
}

// Two runs share one data folder: the first leaves its traces in the library and the
// configuration, the second has to find its way back from them.
TEST_F(ReaderFixture, LibraryRemembersWhereTheReaderStopped) {
    const std::string vlm = Book("Saga.vlm", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(vlm)});
    w.FlushSaves(); // the add reads the document behind the window
    ASSERT_EQ(w.Library().rows.size(), 1u) << "opened documents are added to the library";
    // The section name is copied into a string of its own because it is used after CloseWindow has
    // destroyed the window together with its rows.
    const std::string item = "Item_" + std::string(w.Library().rows[0].Key());
    EXPECT_EQ(LibraryValue(item, "OpenCount"), "1");
    Trigger("actNavForward");
    // The flush inside LibraryValue makes the file current. After CloseWindow there is no window
    // to flush, so the same check further down shows what closing itself left on disk.
    EXPECT_EQ(LibraryValue(item, "LastChapter"), "Two");
    EXPECT_FALSE(LibraryValue(item, "LastRead").empty());
    EXPECT_EQ(w.Library().rows[0].Cell(vlm::colLastChapter), "Two");
    CloseWindow();
    EXPECT_EQ(LibraryValue(item, "LastChapter"), "Two");
    EXPECT_EQ(LibraryValue(item, "LastFontSize"), "32");
    EXPECT_FALSE(LibraryValue(item, "LastPos").empty());

    // The next start offers the document again and reopens it at the chapter left.
    dialogs.record.answers.push_back(true);
    // Without a parameter the document can only come from the remembered last file. The question
    // is asked during start-up, which is why its answer was queued before this call.
    auto& again = StartWindow();
    ASSERT_FALSE(dialogs.record.questions.empty());
    EXPECT_EQ(dialogs.record.questions.back(), "Would you like to reload last file?\n\r" + vlm);
    EXPECT_EQ(again.Book().State().CurrentSection, 1);
    // Reopening at start counts like any other open, so the count goes from 1 to 2.
    EXPECT_EQ(LibraryValue(item, "OpenCount"), "2");

    // The recent-files list holds it.
    again.FlushSaves();
    auto config = vlm::OpenIniFile(folders.configFile);
    std::vector<std::string> recent;
    (*config)->ReadList("FileMRU", recent, "");
    // The book was opened in both runs and is still listed once.
    EXPECT_EQ(recent, std::vector<std::string>{vlm});
}

TEST_F(ReaderFixture, NoReloadQuestionWithoutALastFile) {
    auto& w = StartWindow();
    EXPECT_TRUE(dialogs.record.questions.empty());
    EXPECT_FALSE(w.Book().State().HasDocument());
    EXPECT_TRUE(PageText().contains("Welcome to VLMReader"));
    CloseWindow();
    // Answering No leaves no document open, so the next start asks nothing.
    auto config = vlm::OpenIniFile(folders.configFile);
    // The default "x" tells an empty value from a missing key: if the key had not been written,
    // "x" would come back and the check would fail.
    EXPECT_EQ((*config)->ReadString("Options", "LastFile", "x"), "");
}

TEST_F(ReaderFixture, OffersFavouriteOnTheTwentyFifthOpen) {
    const std::string vlm = Book("Saga.vlm", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(vlm)});
    // The pending writes have to be out first, or the window's own save could land on top of the
    // count set below.
    w.FlushSaves(); // then another program changes the library
    ASSERT_EQ(w.Library().rows.size(), 1u);
    // The window has counted one open itself. With 24 in the file the next open makes 25, so the
    // question proves that the count is taken from the file and not from what the window
    // remembered.
    ASSERT_TRUE(vlmtest::SetLibraryItem(vlm, "OpenCount", "24", folders.libraryFile));
    dialogs.record.answers.push_back(true);
    OpenBook(vlm);
    ASSERT_FALSE(dialogs.record.questions.empty());
    EXPECT_EQ(dialogs.record.questions.back(),
              "You have now opened this document 25 times.\n\rWould you like to add it to your "
              "favorites?");
    // First the list the window holds, then the file it is saved to.
    EXPECT_EQ(w.Settings().FavoriteFiles(), std::vector<std::string>{vlm});
    EXPECT_EQ(ConfigValue("FileFav", "1"), vlm);
}

// No document is opened and one option is changed, so the other keys must be written from their
// starting values.
TEST_F(ReaderFixture, ConfigurationIsWrittenAtCloseWithEveryKey) {
    StartWindow();
    Trigger("actToolbar"); // hide the toolbar: the option follows
    CloseWindow();
    auto config = vlm::OpenIniFile(folders.configFile);
    ASSERT_TRUE(config);
    std::vector<std::string> keys;
    (*config)->ReadSection("Options", keys);
    // Only the presence of these keys is checked here; a key that is left out of the file at close
    // is named in the failure message.
    for (const char* key :
         {"FontFace",    "TypeFace",       "FontSize",    "ScrollDist",    "BG",
          "Fore",        "Link",           "ALink",       "VLink",         "UnderLineLinks",
          "HeaderLeft",  "HeaderCenter",   "HeaderRight", "FooterLeft",    "FooterCenter",
          "FooterRight", "AutoScroll",     "ASInterval",  "ShowHeader",    "ShowFooter",
          "AutoCull",    "CullCount",      "LastFile",    "CurrentDir",    "LibraryFile",
          "LibraryDir",  "LibraryAutoAdd", "AskToMove",   "LibraryHeight", "TOCWidth",
          "ShowToolbar", "ShowTOC",        "ShowLibrary", "QuickWidth"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    EXPECT_EQ((*config)->ReadString("Options", "ShowToolbar", ""), "0");
    // An empty favourites list still writes its count.
    EXPECT_EQ((*config)->ReadString("FileFav", "Count", ""), "0");
    EXPECT_EQ((*config)->ReadString("Options", "LibraryFile", ""), folders.libraryFile);
}

// Three kinds of trouble in one window: a picture that is not there, a file that cannot be
// inflated and a file of an unsupported kind. After each the good book must still be open.
TEST_F(ReaderFixture, DamagedDocumentsAndMissingPicturesLeaveTheReaderUsable) {
    const std::string good = Book("Good.vlm", BookText("Good", 2, "<img src=\"img/missing.png\">"));
    const std::string broken = dir.File("books/Broken.vlm");
    // Written directly, because Book() would compress the text of a ".vlm" file and so make it
    // valid.
    WriteFile(broken, "definitely not zlib");
    auto& w = StartWindow({QString::fromStdString(good)});
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [Good.vlm]") << "a missing picture is simply left out";
    EXPECT_EQ(w.Book().State().CurrentSection, 0);

    OpenBook(broken);
    EXPECT_TRUE(dialogs.Warned("Broken.vlm")) << "the user is told which file failed";
    // The title and the path still name the good book: a failed open must not replace the state of
    // the document on screen.
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [Good.vlm]");
    EXPECT_EQ(w.Book().State().DocumentPath, good);
    EXPECT_FALSE(w.Busy().IsBusy());
    Trigger("actNavForward");
    EXPECT_EQ(w.Book().State().CurrentSection, 1) << "the open document still reads";
    EXPECT_EQ(ReadFile(broken), "definitely not zlib");

    // Counting from here makes sure that the refusal gives exactly one warning, apart from those
    // of the damaged file.
    const std::size_t before = dialogs.record.warnings.size();
    // This file is not created. The message speaks of its kind, not of a missing file, so the kind
    // is judged first.
    OpenBook(dir.File("books/notes.odt"));
    ASSERT_EQ(dialogs.record.warnings.size(), before + 1);
    EXPECT_EQ(dialogs.record.warnings.back().message, "notes.odt\n\rUnsupported file!");
}

// The reading position cannot be written back here, which must cost the user one warning and
// nothing else.
TEST_F(ReaderFixture, ReadOnlyDocumentIsReadButNotChanged) {
    const std::string vlm = Book("Locked.vlm", BookText("Locked"));
    chmod(vlm.c_str(), 0444);
    const std::string before = ReadFile(vlm);
    auto& w = StartWindow({QString::fromStdString(vlm)});
    EXPECT_TRUE(PageText().contains("word word"));
    w.FlushSaves();
    // The warning may come in through the event loop after the flush has returned, so events are
    // processed for up to five seconds until it shows.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dialogs.Warned("reading position cannot be saved"); }, 5000));
    const std::size_t warnings = dialogs.record.warnings.size();
    Trigger("actNavForward");
    EXPECT_EQ(w.Book().State().CurrentSection, 1);
    w.FlushSaves();
    // Gives a second warning, if one were waiting in the event queue, the chance to arrive before
    // the count is compared.
    QApplication::processEvents();
    EXPECT_EQ(dialogs.record.warnings.size(), warnings) << "one warning per document, not per page";
    EXPECT_EQ(ReadFile(vlm), before);
}

TEST_F(ReaderFixture, PageLinksAndPictures) {
    // BookText puts this extra line into each section, so the link and the picture are on the
    // first page shown.
    const std::string stxt =
        Book("Linked.stxt",
             BookText("Linked", 2, "<a href=\"toc:\">contents</a> <img src=\"img/map.png\">"));
    // The picture has to exist before the window starts, because the page is laid out and its
    // pictures are asked for during start-up.
    std::filesystem::create_directories(dir.File("books/img"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromStdString(dir.File("books/img/map.png")));
    auto& w = StartWindow({QString::fromStdString(stxt)});
    const std::string path = w.Book().State().DocumentPath;
    EXPECT_EQ(vlmapp::PageImagePath("img/map.png", path).toStdString(),
              dir.File("books/img/map.png"));
    // Backslashes in a page's picture name are taken as folder separators, so both spellings lead
    // to the same file.
    EXPECT_EQ(vlmapp::PageImagePath("img\\map.png", path).toStdString(),
              dir.File("books/img/map.png"));
    // A name without a file behind it gives an empty path, not a path that would fail later.
    EXPECT_TRUE(vlmapp::PageImagePath("img/none.png", path).isEmpty());
    const QVariant loaded = Find<QTextBrowser>("htmPreview")
                                ->document()
                                ->resource(QTextDocument::ImageResource, QUrl("img/map.png"));
    EXPECT_EQ(loaded.value<QImage>().size(), QSize(4, 4))
        << "the page's picture was loaded from beside the document";

    // The contents start out shown, so a single click on the link hides them; the action's check
    // mark and the stored option both have to follow.
    EXPECT_TRUE(Find<QAction>("actnavTOC")->isChecked());
    ClickLink("toc:");
    EXPECT_FALSE(Find<QAction>("actnavTOC")->isChecked());
    EXPECT_FALSE(w.Settings().Options().ShowTOC);
    ClickLink("unknown:thing"); // nothing happens
    ClickLink("chapter2");
    // Covers both clicks above: neither an unknown scheme nor a bare word without one moves the
    // reader.
    EXPECT_EQ(w.Book().State().CurrentSection, 0);

    // The offscreen desktop opens no web or mail address: the reader says so.
    for (const std::string target : {"https://example.org/page", "mailto:tess@example.org"}) {
        ClickLink(QString::fromStdString(target));
        ASSERT_FALSE(dialogs.record.statuses.empty());
        EXPECT_EQ(dialogs.record.statuses.back(), vlmapp::LinkNotOpenedMessage(target));
    }
    // The mail address comes second in the loop, so the last status is the one about mail.
    EXPECT_NE(dialogs.record.statuses.back().find("no mail program"), std::string::npos);
}

// The permission belongs to the document and not to the window, so it is tested by changing
// documents inside one window.
TEST_F(ReaderFixture, SelectionFollowsTheDocument) {
    std::string text = BookText("Locked");
    // 12 is the length of "Title=Locked"; the replacement repeats that line and adds CanSelect
    // below it, still inside the header section.
    text.replace(text.find("Title=Locked"), 12, "Title=Locked\r\nCanSelect=0");
    const std::string locked = Book("Locked.stxt", text);
    const std::string open = Book("Open.stxt", BookText("Open"));
    StartWindow({QString::fromStdString(locked)});
    EXPECT_FALSE(Find<QTextBrowser>("htmPreview")->textInteractionFlags() &
                 Qt::TextSelectableByMouse);
    // The second book says nothing about selection. Opening it has to switch selection on again,
    // not keep what the locked book had set.
    OpenBook(open);
    EXPECT_TRUE(Find<QTextBrowser>("htmPreview")->textInteractionFlags() &
                Qt::TextSelectableByMouse);
}

// A parameter with this ending is taken as the library to use and not as a document, so the
// welcome page stays.
TEST_F(ReaderFixture, StartsWithALibraryNamedOnTheCommandLine) {
    const std::string other = dir.File("books/Other.VLMLIB");
    auto& w = StartWindow({QString::fromStdString(other)});
    EXPECT_EQ(w.Library().libraryFile, other);
    EXPECT_TRUE(std::filesystem::exists(other)) << "a missing library is created";
    EXPECT_FALSE(w.Book().State().HasDocument());
    EXPECT_TRUE(PageText().contains("Welcome to VLMReader"));
    CloseWindow();
    // The library in use is the one the configuration keeps for the next start.
    EXPECT_EQ((*vlm::OpenIniFile(folders.configFile))->ReadString("Options", "LibraryFile", ""),
              other);
}

TEST_F(ReaderFixture, TheScrollPositionIsRestoredOnALongChapter) {
    std::string longLine;
    for (int i = 0; i < 400; ++i)
        longLine += "Line " + std::to_string(i) + "[BR]";
    // The 400 lines are separated by [BR] inside one entry, which makes a chapter far taller than
    // the 600-pixel window.
    const std::string vlm = Book("Long.vlm", BookText("Long", 2, longLine));
    auto& w = StartWindow({QString::fromStdString(vlm)});
    // The size comes first because the range of the scroll position depends on it; a later resize
    // could move the position.
    w.resize(800, 600);
    Find<vlmapp::PageView>("htmPreview")->SetScrollPosition(1292);
    // An assertion, since the rest means nothing if the page was too short to reach this position.
    ASSERT_EQ(ScrollPosition(), 1292);
    CloseWindow();
    // The window and its rows are gone by now, so the key is worked out from the paths in place of
    // asking a row for it.
    const std::string item =
        "Item_" + vlm::ItemKey(vlm, folders.libraryFile, vlm::NativePathMode());
    EXPECT_EQ(LibraryValue(item, "LastPos"), "1292");

    dialogs.record.answers.push_back(true);
    StartWindow();
    EXPECT_EQ(ScrollPosition(), 1292) << "the same place, not the top of the chapter";
}

// Something that arrives while the reader is in the middle of opening a document (here:
// a second start hands over a file while the favourite question waits for an answer)
// runs after the open, never inside it.
TEST_F(ReaderFixture, AHandOverDuringAnOpenWaitsForIt) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    const std::string notes = Book("Notes.stxt", BookText("Notes", 2));
    auto& w = StartWindow({QString::fromStdString(saga)});
    w.FlushSaves(); // then another program changes the library
    // The open below becomes the 25th and so brings up the favourite question, which is the moment
    // at which the scripted user runs duringQuestion.
    ASSERT_TRUE(vlmtest::SetLibraryItem(saga, "OpenCount", "24", folders.libraryFile));
    std::string openDuringQuestion;
    // It runs once: the dialogs clear it before calling it, so a further question would not hand
    // the file over again.
    dialogs.duringQuestion = [&] {
        w.OnFilesHandedOver(1, {QString::fromStdString(notes)});
        openDuringQuestion = w.Book().State().DocumentPath;
    };
    dialogs.record.answers.push_back(false);
    OpenBook(saga);
    // The path was noted right after the hand-over returned; had the file been opened on the spot,
    // it would name Notes here.
    EXPECT_EQ(openDuringQuestion, saga) << "the hand-over did not run inside the open";
    EXPECT_EQ(w.Book().State().DocumentPath, saga);
    // The waiting file is opened from the event loop, which this wait keeps running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Book().State().DocumentPath == notes; }, 5000))
        << "it ran once the open was over";
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [Notes.stxt]");
}

TEST_F(ReaderFixture, NoPrivateFolderIsSaidOnceAndReadingGoesOn) {
    // A file where the private folder should be: no working copies can be made.
    vlmtest::WriteFile(dir.File("runtime/vlmreader"), "in the way");
    const std::string vlm = Book("Saga.vlm", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(vlm)});
    // The library needs the private folder to add a document, so it is the adding that fails,
    // while opening the book does not.
    EXPECT_TRUE(dialogs.Warned("Documents cannot be added to the library"))
        << "the user is told why";
    EXPECT_TRUE(PageText().contains("word word")) << "the book is still read";
    Trigger("actNavForward");
    EXPECT_EQ(w.Book().State().CurrentSection, 1);
    CloseWindow();
    // With the window closed nothing is flushed here, so this reads the file as the close left it:
    // the chapter is stored in the book without a private folder.
    EXPECT_EQ(DocumentValue(vlm, "Options", "LastChapter"), "Two") << "and its place kept";
}

// The library shows its rows at once; the documents' dates and sizes, which take a look
// at every file, arrive behind them.
TEST_F(ReaderFixture, LibraryRowsComeFirstTheirFileFactsBehind) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    const std::string gone = Book("Gone.stxt", BookText("Gone", 2));
    // No window has been started yet that could have made the data folder, and the tool is about
    // to write the library into it.
    std::filesystem::create_directories(folders.dataFolder);
    ASSERT_EQ(
        vlmtest::RunProcess(VLMTOOL_FOR_TESTS, {"library", "add", folders.libraryFile, saga, gone})
            .exitCode,
        0);
    // Deleted after it was listed, which leaves a row whose file is gone.
    std::filesystem::remove(gone);
    auto& w = StartWindow();
    const auto& rows = w.Library().rows;
    // Checked before any waiting: the rows must be there when start-up is done, whether or not
    // their dates and sizes have arrived.
    ASSERT_EQ(rows.size(), 2u);
    // The wait ends for the deleted book too, because its cell is filled with "Missing!" and does
    // not stay empty.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !rows[0].Cell(vlm::colModified).empty() &&
                   !rows[1].Cell(vlm::colModified).empty();
        },
        5000));
    for (const auto& row : rows) {
        // Rows are told apart by their key, so the test does not depend on their order.
        if (row.Key().find("Saga") != std::string::npos) {
            EXPECT_EQ(row.Cell(vlm::colSize), std::to_string(std::filesystem::file_size(saga)));
        } else {
            EXPECT_EQ(row.Cell(vlm::colModified), "Missing!");
            EXPECT_EQ(row.Cell(vlm::colSize), "-1");
        }
    }
}

// The library is read behind the painted window; a document named on the command line is
// opened only once it is there, so the document's place in the library is found.
TEST_F(ReaderFixture, TheStartUpDocumentWaitsForTheLibraryReadBehindTheWindow) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    std::filesystem::create_directories(folders.dataFolder);
    ASSERT_EQ(vlmtest::RunProcess(VLMTOOL_FOR_TESTS, {"library", "add", folders.libraryFile, saga})
                  .exitCode,
              0);
    // The book's own text holds no last chapter, so the place can come from the library alone.
    ASSERT_TRUE(vlmtest::SetLibraryItem(saga, "LastChapter", "Three", folders.libraryFile));
    auto& w = StartWindow({QString::fromStdString(saga)});
    w.FlushSaves();
    EXPECT_EQ(w.Library().rows.size(), 1u) << "listed once, not added again";
    // Three is index 2. Had the book been opened before the library was read, it would have
    // started at 0.
    EXPECT_EQ(w.Book().State().CurrentSection, 2) << "opened where the library says it was left";
}

// Another program rewrites the open book (a new title, a chapter's text, one chapter
// more): the next chapter shown is read from the new book, and the header and the table
// of contents follow.
TEST_F(ReaderFixture, ABookChangedByAnotherProgramIsReadAgainBeforeTheNextChapter) {
    const std::string book = Book("Saga.stxt", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(book)});
    ASSERT_EQ(Find<QListWidget>("lvTOC")->count(), 3);
    // Gets the reader's own writes to the book out of the way, so that none of them lands on the
    // revised text.
    w.FlushSaves();
    // Four sections in place of three, and the extra line becomes a third entry in each of them.
    std::string revised = BookText("Saga", 4, "written elsewhere");
    // Replacing zero characters inserts the line in front of Author, so the new title stands among
    // the properties while the header section still says "Saga". The page header is expected to
    // show the one from the properties.
    revised.replace(revised.find("Author="), 0, "Title=Saga Revised\r\n");
    WriteFile(book, revised);
    Trigger("actNavForward");
    EXPECT_EQ(w.Book().State().CurrentSection, 1);
    EXPECT_TRUE(PageText().contains("written elsewhere")) << PageText().toStdString();
    EXPECT_EQ(Text("stHeaderCenter"), "Saga Revised");
    // The position moved on by one and the total came from the new file: "1 / 3" has become "2 /
    // 4".
    EXPECT_EQ(Text("stHeaderRight"), "2 / 4");
    EXPECT_EQ(Find<QListWidget>("lvTOC")->count(), 4);
}

TEST_F(ReaderFixture, ChapterLinksShowTheChapterAtTheAnchor) {
    // As an imported book links a note: the chapter's name percent-encoded, an anchor.
    std::string text = "[Header]\nTitle=Linked\n[Sections]\nCount=2\n1=One\n2=Notes & More\n"
                       "[Section_One]\nCount=1\n1=See <a href=\"chapter:Notes%20%26%20More#n1\">"
                       "the note</a>.\n[Section_Notes & More]\nCount=401\n";
    // These 400 lines push the anchor far below the first screen; with the note itself the section
    // has the 401 entries its count announces.
    for (int i = 1; i <= 400; ++i)
        text += std::to_string(i) + "=Filler line " + std::to_string(i) + "\n";
    text += "401=<a name=\"n1\"></a>The note itself.\n";
    const std::string vlm = Book("Linked.vlm", text);
    auto& w = StartWindow({QString::fromStdString(vlm)});
    w.resize(800, 600);
    ClickLink("chapter:Nowhere#n1"); // no such chapter: nothing happens
    EXPECT_EQ(w.Book().State().CurrentSection, 0);
    // %20 stands for a space and %26 for an ampersand, so the name decodes to "Notes & More"; what
    // follows the # is the anchor within that chapter.
    ClickLink("chapter:Notes%20%26%20More#n1");
    EXPECT_EQ(w.Book().State().CurrentSection, 1);
    // A lower bound is enough, because the exact position depends on the font and the layout.
    EXPECT_GT(ScrollPosition(), 1000) << "scrolled down to the note";
}

TEST_F(ReaderFixture, LongNamesAreShownShortAndActOnTheWholeName) {
    // A title and a chapter name of a megabyte each: stored whole, shown shortened.
    const std::string title(1 << 20, 'T');
    const std::string chapter = "Fish & " + std::string(1 << 20, 'n');
    std::string text = BookText(title);
    text.replace(text.find("Author="), 0, "Title=" + title + "\r\n");
    // 5 and 13 are the lengths of "2=Two" and "[Section_Two]". Both places must get the same long
    // name, as the list entry is what leads to the section.
    text.replace(text.find("2=Two"), 5, "2=" + chapter);
    text.replace(text.find("[Section_Two]"), 13, "[Section_" + chapter + "]");
    const std::string book = Book("Long Names.stxt", text);
    auto& w = StartWindow({QString::fromStdString(book)});
    WaitUntilOpened();
    auto* contents = Find<QListWidget>("lvTOC");
    ASSERT_EQ(contents->count(), 3);
    const QString shown = contents->item(1)->text();
    // The limit includes the ellipsis at the end, so a shortened name is exactly this long.
    EXPECT_EQ(shown.size(), qsizetype(vlm::kShownNameChars));
    EXPECT_TRUE(shown.startsWith("Fish & nnn") && shown.endsWith(QChar(0x2026)));
    ClickRow("lvTOC", 1);
    EXPECT_EQ(w.Book().State().CurrentSection, 1);
    // Section Two has three words. Finding them shows that the click used the whole name, since
    // the shortened one matches no section.
    EXPECT_TRUE(PageText().contains("word word word"));
    EXPECT_LE(Text("stHeaderCenter").size(), qsizetype(vlm::kShownNameChars));
    // The frame "VLM Reader - [" and "]" takes 15 characters, so 20 leaves a little room beyond
    // the shortened name.
    EXPECT_LE(w.windowTitle().size(), qsizetype(vlm::kShownNameChars) + 20);

    // The library row shows the title short; the library keeps it whole.
    w.FlushSaves();
    auto* library = Find<QTreeView>("lvLibrary");
    ASSERT_EQ(library->model()->rowCount(), 1);
    const QModelIndex cell = library->model()->index(0, vlm::colTitle);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString().size(), qsizetype(vlm::kShownNameChars));
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().size(), qsizetype(vlm::kShownValueChars));
    // Compared as a plain truth value, so a failure does not print two strings of a megabyte each.
    EXPECT_TRUE(LibraryValue("Item_" + std::string(w.Library().rows[0].Key()), "Title") == title);
}

TEST_F(ReaderFixture, AChapterWhosePageEndedTheLastRunIsNotOpenedAgain) {
    const std::string book = Book("Saga.stxt", BookText("Saga", 4));
    const std::string marker = dir.File("runtime/vlmreader/showing");
    const struct {
        const char* marked;
        int opened; // the chapter before it, or the first
        const char* openedName;
    } cases[] = {{"Three", 1, "Two"}, {"One", 0, "One"}};
    for (const auto& c : cases) {
        auto& w = StartWindow({QString::fromStdString(book)});
        WaitUntilOpened();
        // Brings each round to the same place, whatever chapter the round before has left
        // recorded.
        ClickRow("lvTOC", 2);
        ASSERT_EQ(w.Book().State().CurrentSection, 2);
        EXPECT_FALSE(std::filesystem::exists(marker)) << "removed once the page is shown";
        // Closing records Three as the place to return to, so opening anywhere else afterwards is
        // the work of the marker written next.
        CloseWindow();
        // What a run that ended inside the page view leaves behind.
        WriteFile(marker, book + '\0' + c.marked + '\0');
        // Without this the message of an earlier start could satisfy the search below.
        dialogs.record.statuses.clear();
        auto& again = StartWindow({QString::fromStdString(book)});
        WaitUntilOpened();
        EXPECT_EQ(again.Book().State().CurrentSection, c.opened) << c.marked;
        const std::string said = std::string("VLMReader ended while showing \"") + c.marked +
                                 "\" last time: opened at \"" + c.openedName + "\" instead.";
        // The whole list is searched, because other status messages may come after this one.
        EXPECT_NE(std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(), said),
                  dialogs.record.statuses.end())
            << c.marked;
        // The marker must be used up by this start, or the next one would avoid the chapter again.
        EXPECT_FALSE(std::filesystem::exists(marker));
        CloseWindow();
    }
}
