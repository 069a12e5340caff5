// The shell: the single-instance channel, files handed over by a second start, the
// status line and the command states.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtEndian>

#include "ReaderFixture.h"
#include "shell/SingleInstance.h"

using namespace vlmtest;
using vlmapp::SingleInstance;

TEST(SingleInstanceChannel, MessagesRoundTripAndForgeriesAreRefused) {
    const QStringList parameters{"/books/a.vlm", "/books/ünï code.stxt", ""};
    QStringList decoded;
    ASSERT_TRUE(SingleInstance::Decode(SingleInstance::Encode(parameters), decoded));
    EXPECT_EQ(decoded, parameters);

    const QByteArray good = SingleInstance::Encode({"x"});
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray hugeCount = good;
    const quint32 count = qToBigEndian<quint32>(100000);
    hugeCount.replace(8, 4, reinterpret_cast<const char*>(&count), 4);
    QByteArray longName = SingleInstance::Encode({QString(5000, 'a')});
    const QByteArray cases[] = {badMagic, good.left(good.size() - 1), good + "x", hugeCount,
                                longName, QByteArray("VLM1")};
    for (const QByteArray& message : cases) {
        QStringList out{"untouched"};
        EXPECT_FALSE(SingleInstance::Decode(message, out)) << message.toHex().toStdString();
        EXPECT_EQ(out, QStringList{"untouched"});
    }
}

TEST(SingleInstanceChannel, SecondStartHandsItsParametersOver) {
    TempDir dir;
    dir.BecomeHome();
    EXPECT_FALSE(SingleInstance::HandOver({"/a.vlm"})) << "nobody is listening yet";
    SingleInstance first;
    ASSERT_TRUE(first.Listen());
    const QString channel = SingleInstance::ChannelPath();
    EXPECT_TRUE(channel.startsWith(QString::fromStdString(dir.File("runtime/vlmreader/"))));
    EXPECT_TRUE(channel.endsWith("tuniqueinstance_25077600"));
    QSignalSpy spy(&first, &SingleInstance::OtherInstance);
    ASSERT_TRUE(SingleInstance::HandOver({"/books/a.vlm", "/books/b.vlm"}));
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(0).at(1).toStringList(), (QStringList{"/books/a.vlm", "/books/b.vlm"}));

    // A peer that sends rubbish is dropped without a signal.
    QLocalSocket rogue;
    rogue.connectToServer(channel);
    ASSERT_TRUE(rogue.waitForConnected(2000));
    rogue.write("GET / HTTP/1.0\r\n\r\n");
    rogue.waitForBytesWritten(2000);
    EXPECT_FALSE(spy.wait(500));
}

TEST_F(ReaderFixture, HandedOverFilesOpenOrGoToTheLibrary) {
    const std::string a = Book("A.vlm", BookText("A"));
    const std::string b = Book("B.stxt", BookText("B"));
    const std::string c = Book("C.vlm", BookText("C"));
    auto& w = StartWindow();
    w.sysUniqueOtherInstance(1, {QString::fromStdString(c)});
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [C.vlm]");
    const std::size_t listed = w.State().Library.rows.size();

    dialogs.record.answers.push_back(false); // do not copy them into the library folder
    w.sysUniqueOtherInstance(2, {QString::fromStdString(a), QString::fromStdString(b)});
    EXPECT_EQ(dialogs.record.questions.back(), "Copy these \"2\" files to library directory?");
    EXPECT_EQ(w.State().Library.rows.size(), listed + 2);
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [C.vlm]") << "added, not opened";
    EXPECT_NE(std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                        "Added \"2\" Files to Library. Failed to Add \"0\" files!"),
              dialogs.record.statuses.end());
    EXPECT_EQ(w.State().Options.CurrentDir, dir.File("books/"));
}

TEST_F(ReaderFixture, StatusLineShowsAndClears) {
    auto& w = StartWindow();
    w.State().Options.ShowFooter = false;
    w.pnlFooter->hide();
    w.ShowStatus("Hello there");
    EXPECT_TRUE(w.pnlFooter->isVisible());
    EXPECT_EQ(w.pnlFooterCaption->text(), "Hello there");
    EXPECT_FALSE(w.stFooterLeft->isVisible());
    w.ShowStatus("Second");
    EXPECT_EQ(w.pnlFooterCaption->text(), "Second");

    w.State().Busy = true;
    w.tmrClearTimer();
    EXPECT_EQ(w.pnlFooterCaption->text(), "Second") << "kept while the window is busy";
    w.State().Busy = false;
    w.tmrClearTimer();
    EXPECT_TRUE(w.pnlFooterCaption->text().isEmpty());
    EXPECT_FALSE(w.pnlFooter->isVisible()) << "the footer follows its option again";
    EXPECT_FALSE(w.tmrClear.isActive());
}

TEST_F(ReaderFixture, CommandStatesFollowTheReader) {
    const std::string a = Book("A.vlm", BookText("A"));
    auto& w = StartWindow();
    w.tmrEnableTimer();
    EXPECT_FALSE(w.actNavBack->isEnabled());
    EXPECT_FALSE(w.actNavForward->isEnabled());
    EXPECT_FALSE(w.pnlTOC->isEnabled());
    EXPECT_TRUE(w.actLibraryAdd->isVisible());

    w.LoadDocument(QString::fromStdString(a));
    w.tmrEnableTimer();
    EXPECT_FALSE(w.actNavBack->isEnabled()) << "first section";
    EXPECT_TRUE(w.actNavForward->isEnabled());
    EXPECT_TRUE(w.pnlTOC->isEnabled());
    w.actNavForward->trigger();
    w.actNavForward->trigger();
    w.tmrEnableTimer();
    EXPECT_TRUE(w.actNavBack->isEnabled());
    EXPECT_FALSE(w.actNavForward->isEnabled()) << "last section";
    EXPECT_FALSE(w.pcLibrary->tabBar()->isVisible()) << "no search results, no tabs";

    w.State().Options.AutoScroll = false;
    w.actFileAutoScrollToggle->trigger();
    EXPECT_TRUE(w.State().Options.AutoScroll);
    EXPECT_TRUE(w.tmrScroll.isActive());
    w.actFileAutoScrollToggle->trigger();
    EXPECT_FALSE(w.tmrScroll.isActive());
}

TEST_F(ReaderFixture, SearchHistoryMenuComesFromTheLibrary) {
    auto& w = StartWindow();
    {
        auto library = vlm::OpenIniFile(folders.libraryFile);
        (*library)->WriteList("SimpleSearchMRU", {"dragon", "winter"});
    }
    w.popSimpleSearchMRUPopup();
    ASSERT_EQ(w.popSimpleSearchMRU->actions().size(), 2);
    EXPECT_EQ(w.popSimpleSearchMRU->actions().at(1)->text(), "winter");
    w.popSimpleSearchMRU->actions().at(0)->trigger();
    EXPECT_EQ(w.txtSearch->text(), "dragon");

    w.State().Options.LibraryFile.clear();
    {
        auto library = vlm::OpenIniFile(folders.libraryFile);
        (*library)->WriteList("SimpleSearchMRU", {"other"});
    }
    w.popSimpleSearchMRUPopup();
    EXPECT_EQ(w.popSimpleSearchMRU->actions().size(), 2) << "left unchanged without a library";
}
