// A book whose saves fail until the reader closes (its disk is full): the close names what
// is not saved and offers another place; otherwise the changes are kept, and the next
// start offers to apply them to the book.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <random>

#include "ReaderFixture.h"
#include "core/document/Container.h"
#include "core/document/RecoveryFile.h"

using namespace vlmtest;

namespace {
// A full disk for files larger than `bytes`: the process may not write past that size, so
// a book's save fails the way it does on a full disk while the small library, settings and
// recovery files are still written.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { Lift(); }
    void Lift() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

// A book that compresses to some 100 KB: words drawn at random do not shrink much.
std::string LargeBook() {
    std::mt19937 random(5);
    std::string words;
    for (int i = 0; i < 30000; ++i)
        words += std::to_string(random()) + " ";
    return BookText("Saga", 3, words);
}

bool Asked(const ScriptedAppDialogs& dialogs, const std::string& part) {
    for (const auto& question : dialogs.record.questions)
        if (question.find(part) != std::string::npos) return true;
    return false;
}

std::string Said(const RecordingDialogs& record) {
    std::string all;
    for (const auto& question : record.questions)
        all += "asked: " + question + "\n";
    for (const auto& warning : record.warnings)
        all += "warned: " + warning.message + "\n";
    return all;
}
} // namespace

TEST_F(ReaderFixture, ChangesThatCannotBeSavedAtTheCloseAreSavedElsewhereOrKept) {
    const std::string original = vlm::DeflateDocument(LargeBook()).value();
    ASSERT_GT(original.size(), 64u * 1024);
    const std::string unsaved = folders.dataFolder + "Unsaved";
    const std::string copy = dir.File("Saga copy.vlm");
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "saved elsewhere" : "kept for the next start");
        const std::string book = Book(elsewhere ? "Saga.vlm" : "Kept.vlm", "");
        WriteFile(book, original);
        auto& w = StartWindow({QString::fromStdString(book)});
        w.FlushSaves(); // what the start wrote is on disk before the disk fills
        const std::string before = ReadFile(book);
        FileSizeLimit full(32 * 1024);
        Trigger("actNavForward");
        Trigger("actFavAdd");
        const std::string chapter = w.Book().State().CurrentSectionName();
        ASSERT_EQ(chapter, "Two");
        dialogs.record.questions.clear();
        if (elsewhere) {
            dialogs.record.answers.push_back(true);
            dialogs.files.push_back(QString::fromStdString(copy));
            dialogs.duringQuestion = [&] { full.Lift(); }; // the other place has room
        }
        CloseWindow();
        full.Lift();
        EXPECT_TRUE(Asked(dialogs, "Not saved: reading position and bookmarks"))
            << Said(dialogs.record);
        if (elsewhere) {
            EXPECT_EQ(DocumentValue(copy, "Options", "LastChapter"), chapter);
            EXPECT_EQ(DocumentValue(copy, "Favorites", "1"), chapter);
            EXPECT_TRUE(vlm::FindRecoveryFiles(unsaved).empty());
            continue;
        }
        EXPECT_TRUE(dialogs.Warned("next start offers to apply them")) << Said(dialogs.record);
        ASSERT_EQ(vlm::FindRecoveryFiles(unsaved).size(), 1u);
        EXPECT_TRUE(ReadFile(book) == before) << "nothing was half written";

        // Space is freed; the next start asks, and the book gets what was kept.
        dialogs.record.answers = {true};
        StartWindow();
        EXPECT_TRUE(Asked(dialogs, "could not be saved: reading position and bookmarks"))
            << Said(dialogs.record);
        CloseWindow();
        EXPECT_EQ(DocumentValue(book, "Options", "LastChapter"), chapter);
        EXPECT_EQ(DocumentValue(book, "Favorites", "1"), chapter);
        EXPECT_TRUE(vlm::FindRecoveryFiles(unsaved).empty());
    }
}
