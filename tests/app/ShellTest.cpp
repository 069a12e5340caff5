// The shell: the single-instance channel, files handed over by a second start, the
// status line and the command states.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "LibraryFileEdit.h"
#include "ReaderFixture.h"
#include "RunProcess.h"
#include "app/shell/CoreReports.h"
#include "app/shell/SingleInstance.h"
#include "app/viewer/PagePanel.h"
#include "core/library/LibraryRows.h"
#include <QTimer>

using namespace vlmtest;
using vlmapp::SingleInstance;

namespace {
// Runs `work` on another thread while this thread's event loop serves the instances that
// live here: a hand-over waits for their answer.
template <typename Work> auto OnAnotherThread(Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        15000));
    return result.get();
}

bool HandOverFromAnotherThread(const QStringList& parameters) {
    return OnAnotherThread([parameters] { return SingleInstance::HandOver(parameters); });
}

// Peers that connect and then say nothing.
std::vector<std::unique_ptr<QLocalSocket>> IdlePeers(int count) {
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < count; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(SingleInstance::ChannelPath());
        EXPECT_TRUE(peers.back()->waitForConnected(2000)) << i;
    }
    return peers;
}

int Closed(const std::vector<std::unique_ptr<QLocalSocket>>& peers) {
    return int(std::count_if(peers.begin(), peers.end(), [](const auto& peer) {
        return peer->state() == QLocalSocket::UnconnectedState;
    }));
}
} // namespace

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
    ASSERT_TRUE(HandOverFromAnotherThread({"/books/a.vlm", "/books/b.vlm"}));
    QTRY_COMPARE(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(0).at(1).toStringList(), (QStringList{"/books/a.vlm", "/books/b.vlm"}));

    // A peer that sends rubbish is dropped without a signal and without an answer.
    QLocalSocket rogue;
    rogue.connectToServer(channel);
    ASSERT_TRUE(rogue.waitForConnected(2000));
    rogue.write("GET / HTTP/1.0\r\n\r\n");
    rogue.waitForBytesWritten(2000);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rogue.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(rogue.bytesAvailable(), 0);
    EXPECT_EQ(spy.size(), 1);
}

// The second start has its answer before the running reader does anything with the files
// (which may take long or ask a question), and a start that sends again after waiting in
// vain has its files delivered once.
TEST(SingleInstanceChannel, TheAnswerComesFirstAndARepeatIsDeliveredOnce) {
    TempDir dir;
    dir.BecomeHome();
    SingleInstance first;
    ASSERT_TRUE(first.Listen());
    QLocalSocket peer;
    bool answeredFirst = false;
    QObject::connect(&first, &SingleInstance::OtherInstance, &first, [&] {
        // Blocks this thread: only an answer already sent can arrive.
        answeredFirst = peer.waitForReadyRead(2000) && peer.read(1) == "K";
    });
    QSignalSpy spy(&first, &SingleInstance::OtherInstance);
    peer.connectToServer(SingleInstance::ChannelPath());
    ASSERT_TRUE(peer.waitForConnected(2000));
    peer.write(SingleInstance::Encode({"/books/slow.vlm"}));
    QTRY_COMPARE(spy.size(), 1);
    EXPECT_TRUE(answeredFirst);

    EXPECT_TRUE(HandOverFromAnotherThread({"/books/slow.vlm"})) << "answered all the same";
    EXPECT_TRUE(HandOverFromAnotherThread({"/books/other.vlm"}));
    QTRY_COMPARE(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(1).toStringList(), QStringList{"/books/other.vlm"});
}

TEST(SingleInstanceChannel, ConnectionsBeyondTheCapAreClosedAtOnce) {
    TempDir dir;
    dir.BecomeHome();
    SingleInstance first;
    first.SetIdleTimeout(600000); // only the cap closes anything here
    ASSERT_TRUE(first.Listen());
    QSignalSpy spy(&first, &SingleInstance::OtherInstance);
    auto peers = IdlePeers(SingleInstance::kMaxConnections + 24);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Closed(peers) == 24; }, 5000)) << Closed(peers);
    EXPECT_EQ(first.ConnectionCount(), SingleInstance::kMaxConnections);
    EXPECT_FALSE(HandOverFromAnotherThread({"/books/turned-away.vlm"}))
        << "a start that finds every slot taken is told so, its files are not silently lost";
    EXPECT_EQ(Closed(peers), 24);

    peers.clear(); // the peers go away, and their slots come free
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.ConnectionCount() == 0; }, 5000));
    EXPECT_TRUE(HandOverFromAnotherThread({"/books/a.vlm"}));
    QTRY_COMPARE(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(1).toStringList(), QStringList{"/books/a.vlm"});
}

TEST(SingleInstanceChannel, SilentPeersTimeOutAndALaterStartStillHandsOver) {
    TempDir dir;
    dir.BecomeHome();
    SingleInstance first;
    first.SetIdleTimeout(300);
    ASSERT_TRUE(first.Listen());
    QSignalSpy spy(&first, &SingleInstance::OtherInstance);
    // One peer starts a message and never finishes it; the others say nothing at all.
    QLocalSocket slow;
    slow.connectToServer(SingleInstance::ChannelPath());
    ASSERT_TRUE(slow.waitForConnected(2000));
    slow.write(SingleInstance::Encode({"/books/never.vlm"}).chopped(1));
    ASSERT_TRUE(slow.waitForBytesWritten(2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.ConnectionCount() == 1; }, 5000));
    auto peers = IdlePeers(SingleInstance::kMaxConnections + 8);

    // A start now finds every slot taken; it keeps trying while the silent peers time out.
    const auto start = OnAnotherThread([] {
        SingleInstance second;
        return second.Begin({"/books/b.vlm"}, 8000);
    });
    EXPECT_EQ(start, SingleInstance::Start::HandedOver);
    QTRY_COMPARE(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(1).toStringList(), QStringList{"/books/b.vlm"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Closed(peers) == int(peers.size()) &&
                   slow.state() == QLocalSocket::UnconnectedState;
        },
        5000));
    EXPECT_EQ(first.ConnectionCount(), 0);
    EXPECT_EQ(spy.size(), 1) << "the unfinished message was never taken";
}

TEST(SingleInstanceChannel, OnlyTheLockHolderRunsTheChannel) {
    TempDir dir;
    dir.BecomeHome();
    using Lock = SingleInstance::Lock;
    using Start = SingleInstance::Start;
    auto holder = std::make_unique<SingleInstance>();
    ASSERT_EQ(holder->TakeLock(), Lock::Taken);
    const QString lockPath = SingleInstance::LockPath();
    EXPECT_TRUE(lockPath.endsWith("/tuniqueinstance_25077600.lock"));
    struct stat info {};
    ASSERT_EQ(lstat(lockPath.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // flock() locks belong to an open file: a second open conflicts in this process as in
    // any other.
    SingleInstance second;
    EXPECT_EQ(second.TakeLock(), Lock::HeldByOther);
    EXPECT_EQ(RunProcess("/usr/bin/flock", {"-n", lockPath.toStdString(), "true"}).exitCode, 1);

    // A channel file left by an instance that died: only the lock holder may replace it.
    const QString channel = SingleInstance::ChannelPath();
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, channel.toLocal8Bit().constData(),
                     sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(QFileInfo::exists(channel)) << "not removed by a start that lacks the lock";

    // The holder does not answer yet: a later start gives up instead of running beside it.
    EXPECT_EQ(second.Begin({"/books/a.vlm"}, 300), Start::NotAnswering);
    EXPECT_FALSE(second.HoldsLock());

    ASSERT_TRUE(holder->Listen());
    QSignalSpy spy(holder.get(), &SingleInstance::OtherInstance);
    EXPECT_EQ(OnAnotherThread([] { return SingleInstance().Begin({"/books/b.vlm"}, 300); }),
              Start::HandedOver);
    QTRY_COMPARE(spy.size(), 1);

    holder.reset(); // the first reader ends: its channel goes and the lock comes free
    EXPECT_FALSE(QFileInfo::exists(channel));
    EXPECT_EQ(RunProcess("/usr/bin/flock", {"-n", lockPath.toStdString(), "true"}).exitCode, 0);
    EXPECT_EQ(second.Begin({"/books/c.vlm"}, 300), Start::First);
    EXPECT_TRUE(second.HoldsLock());
    EXPECT_TRUE(second.Listen());
}

TEST(SingleInstanceChannel, WithoutAPrivateFolderTheReaderRunsUnguarded) {
    TempDir dir;
    dir.BecomeHome();
    WriteFile(dir.File("runtime/vlmreader"), "a file where the folder should be");
    SingleInstance instance;
    EXPECT_EQ(instance.Begin({"/books/a.vlm"}, 300), SingleInstance::Start::Unguarded);
    EXPECT_FALSE(instance.Listen());
}

TEST_F(ReaderFixture, HandedOverFilesOpenOrGoToTheLibrary) {
    const std::string a = Book("A.vlm", BookText("A"));
    const std::string b = Book("B.stxt", BookText("B"));
    const std::string c = Book("C.vlm", BookText("C"));
    auto& w = StartWindow();
    w.OnFilesHandedOver(1, {QString::fromStdString(c)});
    WaitUntilOpened();
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [C.vlm]");
    w.FlushSaves();
    const std::size_t listed = w.Library().rows.size();

    dialogs.record.answers.push_back(false); // do not copy them into the library folder
    w.OnFilesHandedOver(2, {QString::fromStdString(a), QString::fromStdString(b)});
    EXPECT_EQ(dialogs.record.questions.back(), "Copy these \"2\" files to library directory?");
    w.FlushSaves();
    EXPECT_EQ(w.Library().rows.size(), listed + 2);
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [C.vlm]") << "added, not opened";
    EXPECT_NE(std::find(dialogs.record.statuses.begin(), dialogs.record.statuses.end(),
                        "Added \"2\" Files to Library. Failed to Add \"0\" files!"),
              dialogs.record.statuses.end());
    EXPECT_EQ(w.Settings().Options().CurrentDir, dir.File("books/"));

    // A library handed over becomes the library in use; the book stays open.
    const std::string other = dir.File("books/Other.vlmLIB");
    WriteFile(other, "[Contents]\r\nCount=1\r\n1=A.vlm\r\n\r\n[Item_A.vlm]\r\nTitle=Listed\r\n");
    w.OnFilesHandedOver(1, {QString::fromStdString(other)});
    QTRY_COMPARE(QString::fromStdString(w.Library().libraryFile), QString::fromStdString(other));
    w.FlushSaves();
    ASSERT_EQ(w.Library().rows.size(), 1u);
    EXPECT_EQ(w.Library().rows[0].Cell(vlm::colTitle), "Listed");
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [C.vlm]");
    EXPECT_FALSE(dialogs.Warned("Unsupported file!"));
}

// Damaged files handed over by other starts, each start answered at once: the same file
// from two starts in a row is said once, and three files at once, two of them damaged, in
// one message.
TEST_F(ReaderFixture, HandedOverFailuresAreSaidOnceInOneMessage) {
    const std::string garbage = dir.File("books/Garbage.vlm");
    WriteFile(garbage, "not a zlib stream at all");
    const std::string cut = dir.File("books/Cut.vlm");
    WriteFile(cut, vlm::DeflateDocument(BookText("Cut")).value().substr(0, 24));
    const std::string good = Book("Good.vlm", BookText("Good"));
    const std::string more = Book("More.stxt", BookText("More"));
    auto& w = StartWindow();
    SingleInstance instance;
    ASSERT_TRUE(instance.Listen());
    w.SetSingleInstance(&instance);
    const auto warningsNaming = [&](const std::string& name) {
        return std::count_if(
            dialogs.record.warnings.begin(), dialogs.record.warnings.end(),
            [&](const auto& shown) { return shown.message.find(name) != std::string::npos; });
    };

    for (int start = 0; start < 2; ++start)
        EXPECT_TRUE(HandOverFromAnotherThread({QString::fromStdString(garbage)}));
    // A good book handed over after them opens once they were dealt with.
    EXPECT_TRUE(HandOverFromAnotherThread({QString::fromStdString(good)}));
    QTRY_COMPARE(w.windowTitle(), QString("VLM Reader - [Good.vlm]"));
    EXPECT_EQ(warningsNaming("Garbage.vlm"), 1);
    EXPECT_EQ(dialogs.record.warnings.size(), 1u);

    dialogs.record.answers.push_back(false); // not copied into the library folder
    EXPECT_TRUE(
        HandOverFromAnotherThread({QString::fromStdString(garbage), QString::fromStdString(cut),
                                   QString::fromStdString(more)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.record.warnings.size() == 2u; }, 10000));
    w.FlushSaves();
    EXPECT_EQ(dialogs.record.warnings.size(), 2u);
    const std::string& together = dialogs.record.warnings.back().message;
    EXPECT_NE(together.find("Garbage.vlm"), std::string::npos) << together;
    EXPECT_NE(together.find("Cut.vlm"), std::string::npos) << together;
    EXPECT_GE(w.Library().rows.size(), 1u);
    EXPECT_NE(vlm::LibraryIndexOf(w.Library().rows, more, w.Library().libraryFile), -1);
}

// One box at a time: warnings that come while one is on screen (the box runs the event
// loop) are held and said together in one more box after it, from the event loop.
TEST(CoreReports, WarningsWhileABoxIsUpJoinTheNextBox) {
    struct Nesting : ScriptedAppDialogs {
        std::function<void()> duringWarning;
        void ShowWarning(const std::string& title, const std::string& message) override {
            ScriptedAppDialogs::ShowWarning(title, message);
            if (duringWarning) std::exchange(duringWarning, nullptr)();
        }
    } dialogs;
    vlmapp::CoreReports reports(dialogs);
    dialogs.duringWarning = [&] {
        reports.ShowWarning("VLMReader", "B.vlm\n\rdamaged");
        reports.ShowWarning("Library", "C.vlm: gone");
        EXPECT_EQ(dialogs.record.warnings.size(), 1u) << "held while the first is up";
    };
    reports.ShowWarning("VLMReader", "A.vlm\n\rdamaged");
    EXPECT_EQ(dialogs.record.warnings.size(), 1u);
    QTRY_COMPARE(dialogs.record.warnings.size(), std::size_t(2));
    EXPECT_EQ(dialogs.record.warnings[1].title, "VLMReader");
    EXPECT_EQ(dialogs.record.warnings[1].message, "B.vlm\n\rdamaged\n\r\n\rC.vlm: gone");
    reports.ShowWarning("Library", "D.vlm: gone");
    EXPECT_EQ(dialogs.record.warnings.size(), 3u) << "a box at a time, not one at all";
}

TEST_F(ReaderFixture, StatusLineShowsAndClears) {
    StartWindow();
    auto* page = Find<vlmapp::PagePanel>("pnlReader");
    page->SetFooterWanted(false);
    // Showing a status paints it and nothing else: no other event runs meanwhile.
    bool otherEventRan = false;
    QTimer::singleShot(0, page, [&] { otherEventRan = true; });
    page->ShowStatus("Hello there");
    EXPECT_FALSE(otherEventRan);
    EXPECT_TRUE(Find<QWidget>("pnlFooter")->isVisible());
    EXPECT_EQ(Text("pnlFooterCaption"), "Hello there");
    EXPECT_FALSE(Find<QLabel>("stFooterLeft")->isVisible());
    page->ShowStatus("Second");
    EXPECT_EQ(Text("pnlFooterCaption"), "Second");
    // Its time runs out: it clears, and the footer follows its option again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text("pnlFooterCaption").isEmpty(); }, 6000));
    EXPECT_FALSE(Find<QWidget>("pnlFooter")->isVisible());
}

TEST_F(ReaderFixture, AStatusIsKeptWhileTheReaderIsBusy) {
    const std::string a = Book("A.vlm", BookText("A"));
    auto& w = StartWindow({QString::fromStdString(a)});
    auto* page = Find<vlmapp::PagePanel>("pnlReader");
    w.FlushSaves(); // then another program changes the library
    ASSERT_TRUE(vlmtest::SetLibraryItem(a, "OpenCount", "24", folders.libraryFile));
    bool keptWhileBusy = false;
    dialogs.duringQuestion = [&] {
        page->ShowStatus("Working");
        emit page->StatusExpired();
        QApplication::processEvents(); // the question's own event loop
        keptWhileBusy = Text("pnlFooterCaption") == "Working";
    };
    dialogs.record.answers.push_back(false);
    OpenBook(a);
    EXPECT_TRUE(keptWhileBusy);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text("pnlFooterCaption").isEmpty(); }, 5000))
        << "cleared once the open was over";
}

TEST_F(ReaderFixture, CommandStatesFollowTheReader) {
    const std::string a = Book("A.vlm", BookText("A"));
    auto& w = StartWindow();
    w.UpdateCommandStates();
    EXPECT_FALSE(Find<QAction>("actNavBack")->isEnabled());
    EXPECT_FALSE(Find<QAction>("actNavForward")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("pnlTOC")->isEnabled());
    EXPECT_TRUE(Find<QAction>("actLibraryAdd")->isVisible());

    OpenBook(a);
    w.UpdateCommandStates();
    EXPECT_FALSE(Find<QAction>("actNavBack")->isEnabled()) << "first section";
    EXPECT_TRUE(Find<QAction>("actNavForward")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("pnlTOC")->isEnabled());
    Trigger("actNavForward");
    Trigger("actNavForward");
    w.UpdateCommandStates();
    EXPECT_TRUE(Find<QAction>("actNavBack")->isEnabled());
    EXPECT_FALSE(Find<QAction>("actNavForward")->isEnabled()) << "last section";
    EXPECT_FALSE(Find<QTabWidget>("pcLibrary")->tabBar()->isVisible())
        << "no search results, no tabs";

    w.Settings().ChangeOptions([](vlm::ReaderOptions& o) { o.AutoScroll = false; });
    Trigger("actFileAutoScrollToggle");
    EXPECT_TRUE(w.Settings().Options().AutoScroll);
    EXPECT_TRUE(w.IsAutoScrolling());
    Trigger("actFileAutoScrollToggle");
    EXPECT_FALSE(w.IsAutoScrolling());
}

TEST_F(ReaderFixture, SearchHistoryMenuComesFromTheLibrary) {
    StartWindow();
    {
        auto library = vlm::OpenIniFile(folders.libraryFile);
        (*library)->WriteList("SimpleSearchMRU", {"dragon", "winter"});
    }
    auto* menu = Find<QMenu>("popSimpleSearchMRU");
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), "winter");
    // Choosing a term searches for it again, as Enter in the box would.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(Text("stResults"), "Results: 0 for Search Type: Any Field On Search(dragon)");
    EXPECT_TRUE(Find<QLineEdit>("txtSearch")->text().isEmpty());
}
