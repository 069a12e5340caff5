// Opening a book behind the window: the window answers while the book is read, a close
// at any moment leaves a consistent state, and a first start shows the book it was given.

#include <QTimer>

#include "ReaderFixture.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryLoad.h"

namespace vlmtest {
namespace {

// A book large enough that reading and counting it takes a good number of event-loop
// turns: `sections` chapters of a few hundred words each.
std::string LargeBook(int sections) {
    std::string text =
        "[Header]\r\nTitle=Large\r\n\r\n[Sections]\r\nCount=" + std::to_string(sections) + "\r\n";
    for (int i = 1; i <= sections; ++i)
        text += std::to_string(i) + "=C" + std::to_string(i) + "\r\n";
    text += "\r\n";
    std::string line;
    for (int w = 0; w < 60; ++w)
        line += "lantern road word ";
    for (int i = 1; i <= sections; ++i) {
        text += "[Section_C" + std::to_string(i) + "]\r\nCount=5\r\n";
        for (int l = 1; l <= 5; ++l)
            text += std::to_string(l) + "=" + line + "\r\n";
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> Said(const RecordingDialogs& record) {
    std::vector<std::string> said;
    for (const auto& warning : record.warnings)
        said.push_back(warning.message);
    for (const auto& question : record.questions)
        said.push_back(question);
    return said;
}

} // namespace

TEST_F(ReaderFixture, AFirstStartWithABookShowsTheBookWithNothingInFront) {
    const std::string saga = Book("Saga.vlm", BookText("Saga"));
    auto& w = StartWindow({QString::fromStdString(saga)});
    EXPECT_TRUE(dialogs.record.warnings.empty() && dialogs.record.questions.empty())
        << ::testing::PrintToString(Said(dialogs.record));
    EXPECT_EQ(w.Book().State().DocumentPath, saga);
    EXPECT_EQ(w.Book().State().CurrentSection, 0);
    EXPECT_TRUE(PageText().contains("word word"));
    // The empty library was said in the status line, not in a box.
    const auto& statuses = dialogs.record.statuses;
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), vlm::kEmptyLibraryMessage),
              statuses.end());
    w.FlushSaves();
    EXPECT_EQ(w.Library().rows.size(), 1u) << "the book was added to the library";
    EXPECT_TRUE(Find<QLabel>("lblLibraryEmpty")->isHidden());
}

TEST_F(ReaderFixture, AnEmptyLibrarySaysSoOverItsList) {
    StartWindow();
    EXPECT_TRUE(dialogs.record.warnings.empty()) << ::testing::PrintToString(Said(dialogs.record));
    auto* note = Find<QLabel>("lblLibraryEmpty");
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), vlm::kEmptyLibraryMessage);
}

TEST_F(ReaderFixture, ClosingWhileABookOpensKeepsAConsistentState) {
    const std::string small = Book("Small.stxt", BookText("Small"));
    const std::string large = Book("Large.vlm", LargeBook(600));
    // A close at many moments of the open: before the read, during the count, while the
    // book is installed, after it is shown.
    for (int delay : {0, 1, 2, 4, 8, 15, 30, 60, 120, 250}) {
        SCOPED_TRACE("close after " + std::to_string(delay) + " ms");
        std::filesystem::remove(folders.configFile);
        std::filesystem::remove(folders.libraryFile);
        auto& w = StartWindow({QString::fromStdString(small)});
        ASSERT_EQ(w.Book().State().DocumentPath, small);
        w.LoadDocument(QString::fromStdString(large));
        bool closed = false;
        QTimer::singleShot(delay, &w, [&] {
            w.close();
            closed = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
        EXPECT_FALSE(w.IsOpening()) << "the close ended the open";
        CloseWindow();

        auto config = vlm::LoadConfiguration(folders.configFile, folders);
        ASSERT_TRUE(config);
        const std::string last = config->options.LastFile;
        EXPECT_TRUE(last == small || last == large) << "LastFile=" << last;
        auto library = vlm::OpenIniFile(folders.libraryFile);
        ASSERT_TRUE(library);
        std::vector<std::string> keys;
        (*library)->ReadList("Contents", keys, "");
        const auto listed = [&](const std::string& path) {
            return std::find(keys.begin(), keys.end(), vlm::ItemKey(path, folders.libraryFile)) !=
                   keys.end();
        };
        EXPECT_TRUE(listed(small));
        if (last == large) {
            EXPECT_TRUE(listed(large)) << "a new last file comes with its library entry";
        }
    }
}

TEST_F(ReaderFixture, TheWindowAnswersWhileABookOpensAndANewerOpenReplacesIt) {
    const std::string small = Book("Small.stxt", BookText("Small"));
    const std::string large = Book("Large.vlm", LargeBook(600));
    auto& w = StartWindow({QString::fromStdString(small)});
    w.LoadDocument(QString::fromStdString(large));
    EXPECT_TRUE(w.IsOpening()) << "the read runs behind the window";
    EXPECT_EQ(w.Book().State().DocumentPath, small)
        << "the book on show stays until the new one is read";
    // A second open while the first still reads replaces it.
    w.LoadDocument(QString::fromStdString(small));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.IsOpening(); }, 10000));
    EXPECT_EQ(w.Book().State().DocumentPath, small);

    OpenBook(large);
    EXPECT_EQ(w.Book().State().DocumentPath, large);
    EXPECT_EQ(w.Book().State().SectionList.size(), 600u);
    EXPECT_EQ(w.Book().State().Properties.TotalCount, 600 * 5 * 180);
    EXPECT_EQ(w.windowTitle(), "VLM Reader - [Large.vlm]");
}

} // namespace vlmtest
