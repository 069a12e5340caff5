// A document held in memory while it is read: changes are visible at once, reach the disk
// behind the caller's back (the newest only), and survive another program's change.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "TempDir.h"
#include "core/document/Container.h"
#include "core/document/FileSession.h"
#include "core/ini/IniFactory.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/FileIo.h"

using namespace vlm;
using namespace std::chrono_literals;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
const std::string kBook =
    "[Header]\r\nTitle=Saga\r\n\r\n[Sections]\r\nCount=2\r\n1=One\r\n2=Two\r\n\r\n"
    "[Section_One]\r\nCount=1\r\n1=It begins.\r\n\r\n";

std::string Plain(const std::string& path) {
    const std::string bytes = ReadFile(path);
    return FileSession::FormOf(path) == FileSession::Form::Compressed
               ? InflateDocument(bytes).value()
               : bytes;
}

std::string ValueOnDisk(const std::string& path, const char* section, const char* key) {
    IniFile ini;
    ini.LoadText(Plain(path));
    return ini.ReadString(section, key, "");
}
} // namespace

TEST(BackgroundWriter, RunsOnlyTheNewestJobOfAKeyAndFlushWaits) {
    std::atomic<int> last{0};
    std::atomic<int> bookRuns{0};
    std::atomic<int> otherRuns{0};
    BackgroundWriter writer;
    for (int i = 1; i <= 50; ++i)
        writer.Submit(
            "book",
            [&last, &bookRuns, i]() -> Result<void> {
                last = i;
                ++bookRuns;
                return {};
            },
            10s);
    writer.Submit("other", [&otherRuns]() -> Result<void> {
        ++otherRuns;
        return Fail(ErrorCode::WriteFailed, "x");
    });
    writer.Flush(); // runs the book's job now, ten seconds early
    EXPECT_EQ(last, 50);
    EXPECT_EQ(bookRuns, 1);
    // The failing job may have run on a worker before the flush, which then tries it once
    // more; either way the flush returns and never waits for the retry's back-off.
    EXPECT_GE(otherRuns, 1);
    EXPECT_LE(otherRuns, 2);
}

TEST(BackgroundWriter, TheDestructorRunsWhatStillWaits) {
    std::atomic<bool> ran{false};
    {
        BackgroundWriter writer;
        writer.Submit(
            "book",
            [&]() -> Result<void> {
                ran = true;
                return {};
            },
            60s);
    }
    EXPECT_TRUE(ran);
}

namespace {
// Waits for `done`, with a bound that only a fault reaches.
template <class Condition> bool Eventually(Condition done) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > 30s) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}
} // namespace

TEST(BackgroundWriter, ChangesThatKeepComingNeverPushTheSaveBack) {
    std::atomic<int> last{0};
    std::atomic<bool> release{false}, started{false};
    BackgroundWriter writer;
    auto job = [&last](int i) {
        return [&last, i]() -> Result<void> {
            last = i;
            return {};
        };
    };
    // The file is being written: what comes meanwhile waits for that save to end.
    writer.Submit("book", [&]() -> Result<void> {
        started = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        return {};
    });
    ASSERT_TRUE(Eventually([&] { return started.load(); }));
    writer.Submit("book", job(1), 20ms);
    // Each later change of the file asks for an hour's delay: the save still comes once
    // the first one's time is up, with the newest state.
    for (int i = 2; i <= 20; ++i)
        writer.Submit("book", job(i), 1h);
    release = true;
    EXPECT_TRUE(Eventually([&] { return last == 20; }));
    writer.Flush();
    EXPECT_EQ(writer.JobsRun(), 2u) << "the twenty changes in one save";
}

TEST(BackgroundWriter, AnotherFilesSaveDoesNotWaitBehindALongOne) {
    std::atomic<bool> release{false}, bookStarted{false}, libraryDone{false};
    BackgroundWriter writer;
    writer.Submit("book", [&]() -> Result<void> {
        bookStarted = true;
        while (!release)
            std::this_thread::sleep_for(1ms); // a book being compressed
        return {};
    });
    ASSERT_TRUE(Eventually([&] { return bookStarted.load(); }));
    writer.Submit("library", [&]() -> Result<void> {
        libraryDone = true;
        return {};
    });
    EXPECT_TRUE(Eventually([&] { return libraryDone.load(); }));
    release = true;
    writer.Flush();
}

TEST(BackgroundWriter, AFailedJobIsTriedAgainUntilItSucceeds) {
    std::atomic<bool> full{true};
    std::atomic<int> attempts{0}, failures{0};
    std::atomic<bool> written{false};
    std::atomic<int> landed{0}; // saves told as landed
    BackgroundWriter writer([&](const std::string&, const Error&) { ++failures; }, 2, 5ms);
    writer.OnWritten([&](const std::string& key) { landed += key == "book" ? 1 : 100; });
    writer.Submit("book", [&]() -> Result<void> {
        ++attempts;
        if (full) return Fail(ErrorCode::WriteFailed, "No space left on device");
        written = true;
        return {};
    });
    writer.Flush(); // one attempt, which fails: the flush does not wait for the retries
    EXPECT_GE(attempts, 1);
    EXPECT_TRUE(Eventually([&] { return attempts >= 3; })) << "tried again without being asked";
    EXPECT_EQ(landed, 0) << "a failed attempt is no landed save";
    full = false; // space freed: nobody submits or flushes, the retry saves it
    EXPECT_TRUE(Eventually([&] { return written.load(); }));
    EXPECT_TRUE(Eventually([&] { return landed == 1; })) << landed;
    const int done = attempts;
    writer.Flush();
    EXPECT_EQ(attempts, done) << "nothing is tried again after it succeeded";
    EXPECT_EQ(failures, done - 1);
}

TEST(BackgroundWriter, ClosingDropsRetriesAfterOneLastAttempt) {
    std::atomic<int> attempts{0};
    int tried = 0;
    {
        BackgroundWriter writer({}, 2, 1h);
        writer.Submit("book", [&]() -> Result<void> {
            ++attempts;
            return Fail(ErrorCode::WriteFailed, "No space left on device");
        });
        writer.Flush(); // once, or twice when it had failed before the flush began
        tried = attempts;
        EXPECT_GE(tried, 1);
    } // the retry waits an hour: the destructor tries it once more and does not hang
    EXPECT_EQ(attempts, tried + 1);
}

class FileSessionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        path = dir.File(std::string("Saga") + GetParam());
        if (FileSession::FormOf(path) == FileSession::Form::Compressed)
            WriteFile(path, DeflateDocument(kBook).value());
        else
            WriteFile(path, kBook);
    }
    TempDir dir;
    std::string path;
    BackgroundWriter writer;
};

TEST_P(FileSessionTest, ChangesAreSeenAtOnceAndSavedBehindTheCaller) {
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session) << session.error().message;
    const std::string before = ReadFile(path);
    for (int turn = 1; turn <= 20; ++turn)
        (*session)->Change([&](IniFile& ini) { ini.WriteInteger("Options", "Turn", turn); }, 60s);
    EXPECT_EQ((*session)->Store().ReadInteger("Options", "Turn", 0), 20);
    EXPECT_EQ(ReadFile(path), before) << "nothing written yet: the save waits";
    ASSERT_TRUE((*session)->Flush());
    EXPECT_EQ(writer.JobsRun(), 1u) << "twenty changes, one write";
    EXPECT_EQ(ValueOnDisk(path, "Options", "Turn"), "20");
    EXPECT_EQ(ValueOnDisk(path, "Section_One", "1"), "It begins.") << "the rest is whole";
    if (FileSession::FormOf(path) == FileSession::Form::Compressed) {
        EXPECT_EQ(ReadFile(path).substr(0, 2), "\x78\xDA");
    }
    EXPECT_TRUE(vlmtest::Leftovers(dir.Path()).empty());
}

TEST_P(FileSessionTest, AnotherProgramsChangeAndOursBothSurvive) {
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session);
    (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "One"); }, 0ms);
    ASSERT_TRUE((*session)->Flush());

    // Another program changes the file behind the session's back...
    IniFile other;
    other.LoadText(Plain(path));
    other.WriteString("Properties", "Rating", "5");
    other.EraseSection("Section_One");
    const std::string text = other.ToText();
    std::this_thread::sleep_for(20ms); // a different modification time on coarse clocks
    ASSERT_TRUE(WriteFileAtomically(path, FileSession::FormOf(path) == FileSession::Form::Compressed
                                              ? DeflateDocument(text).value()
                                              : text));
    // ...then the session changes its own key.
    (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); }, 0ms);
    ASSERT_TRUE((*session)->Flush());
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "Two");
    EXPECT_EQ(ValueOnDisk(path, "Properties", "Rating"), "5") << "the other program's change stays";
    EXPECT_EQ(ValueOnDisk(path, "Section_One", "1"), "") << "and so does its erasure";

    EXPECT_TRUE((*session)->AdoptExternalChanges());
    EXPECT_EQ((*session)->Store().ReadString("Properties", "Rating", ""), "5");
    EXPECT_EQ((*session)->Store().ReadString("Options", "LastChapter", ""), "Two");
}

TEST_P(FileSessionTest, AFailedSaveIsReportedAndTheFileKept) {
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session);
    const std::string before = ReadFile(path);
    chmod(path.c_str(), 0444);
    (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); }, 0ms);
    auto flushed = (*session)->Flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().code, ErrorCode::ReadOnly);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ((*session)->Store().ReadString("Options", "LastChapter", ""), "Two")
        << "the reader goes on with what it changed";
    // Once the file can be written again, the next flush saves what failed.
    chmod(path.c_str(), 0644);
    ASSERT_TRUE((*session)->Flush());
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "Two");
}

TEST_P(FileSessionTest, ClosingTheSessionSavesWhatWaits) {
    {
        auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
        ASSERT_TRUE(session);
        (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); },
                           60s);
    }
    // Closed: the save is due at once, not in a minute.
    const auto start = std::chrono::steady_clock::now();
    while (ValueOnDisk(path, "Options", "LastChapter") != "Two" &&
           std::chrono::steady_clock::now() - start < 30s)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "Two");
}

// Edits gathered and saved together: nothing goes to the writer until Save (or Flush,
// or closing the session), and then one snapshot carries them all.
TEST_P(FileSessionTest, EditsWaitForASaveThatCarriesThemAll) {
    {
        auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
        ASSERT_TRUE(session);
        for (int turn = 1; turn <= 5; ++turn)
            (*session)->Edit([&](IniFile& ini) { ini.WriteInteger("Options", "Turn", turn); });
        EXPECT_TRUE((*session)->HasUnsavedEdits());
        writer.Flush();
        EXPECT_EQ(writer.JobsRun(), 0u);
        ASSERT_TRUE((*session)->Flush());
        EXPECT_FALSE((*session)->HasUnsavedEdits());
        EXPECT_EQ(ValueOnDisk(path, "Options", "Turn"), "5");
        (*session)->Edit([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); });
    }
    writer.Flush();
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "Two") << "closing saved the last edit";
    EXPECT_EQ(writer.JobsRun(), 2u);
}

namespace {
void ChangeBehindTheSession(const std::string& path, const char* section, const char* key,
                            const char* value) {
    IniFile other;
    other.LoadText(Plain(path));
    other.WriteString(section, key, value);
    const std::string text = other.ToText();
    std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(WriteFileAtomically(path, FileSession::FormOf(path) == FileSession::Form::Compressed
                                              ? DeflateDocument(text).value()
                                              : text));
}
} // namespace

// Once our change of a key is on disk, another program's later change of that key is
// the newer one: it is not overwritten by making our old change again.
TEST_P(FileSessionTest, AnotherProgramsLaterChangeOfOurKeyWinsOnceOursWasSaved) {
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session);
    (*session)->Change([](IniFile& ini) { ini.WriteString("Properties", "Rating", "3"); }, 0ms);
    ASSERT_TRUE((*session)->Flush());
    ChangeBehindTheSession(path, "Properties", "Rating", "5");
    (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); }, 0ms);
    ASSERT_TRUE((*session)->Flush());
    EXPECT_EQ(ValueOnDisk(path, "Properties", "Rating"), "5");
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "Two");
}

TEST_P(FileSessionTest, AReaderSeesAnotherProgramsChangeWithItsOwnOnTop) {
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session);
    EXPECT_FALSE((*session)->ReloadIfChangedOnDisk()) << "nothing changed yet";
    (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); }, 60s);
    ChangeBehindTheSession(path, "Properties", "Rating", "5");
    EXPECT_TRUE((*session)->ReloadIfChangedOnDisk());
    EXPECT_EQ((*session)->Store().ReadString("Properties", "Rating", ""), "5");
    EXPECT_EQ((*session)->Store().ReadString("Options", "LastChapter", ""), "Two")
        << "ours, not saved yet";
    EXPECT_FALSE((*session)->ReloadIfChangedOnDisk()) << "read once";
    ASSERT_TRUE((*session)->Flush());
    EXPECT_EQ(ValueOnDisk(path, "Properties", "Rating"), "5");
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "Two");
}

TEST(FileSession, ASaveWhileReadingIsFastAndTheFlushMakesTheBookCompactAgain) {
    TempDir dir;
    const std::string path = dir.File("Saga.vlm");
    WriteFile(path, DeflateDocument(kBook).value());
    BackgroundWriter writer;
    {
        auto session = FileSession::Open(path, FileSession::Form::Compressed, writer);
        ASSERT_TRUE(session);
        (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "Two"); },
                           1ms);
        ASSERT_TRUE(
            Eventually([&] { return ValueOnDisk(path, "Options", "LastChapter") == "Two"; }));
        EXPECT_EQ(ReadFile(path).substr(0, 2), "\x78\x01") << "the fast level, read the same";
        ASSERT_TRUE((*session)->Flush());
        EXPECT_EQ(ReadFile(path).substr(0, 2), "\x78\xDA");
        (*session)->Change([](IniFile& ini) { ini.WriteString("Options", "LastChapter", "One"); },
                           1ms);
        ASSERT_TRUE(
            Eventually([&] { return ValueOnDisk(path, "Options", "LastChapter") == "One"; }));
    } // closed after a fast save: written compact once more
    writer.Flush();
    EXPECT_EQ(ReadFile(path).substr(0, 2), "\x78\xDA");
    EXPECT_EQ(ValueOnDisk(path, "Options", "LastChapter"), "One");

    // A reader killed after a fast save of a large book (stored, not compressed) left it
    // as it was: the next session closing it, even unchanged, writes it compact.
    std::string large = kBook + "[Section_Two]\r\nCount=40000\r\n";
    for (int line = 1; line <= 40000; ++line)
        large += std::to_string(line) + "=Line " + std::to_string(line * 7919) + " of two.\r\n";
    const std::string stored = DeflateDocument(large, FastLevelFor(large.size())).value();
    EXPECT_GT(stored.size(), large.size()) << "stored blocks";
    WriteFile(path, stored);
    FileSession::Open(path, FileSession::Form::Compressed, writer).value().reset();
    writer.Flush();
    EXPECT_EQ(ReadFile(path).substr(0, 2), "\x78\xDA");
    EXPECT_LT(ReadFile(path).size(), stored.size() / 3);
    EXPECT_EQ(ValueOnDisk(path, "Section_Two", "40000"), "Line 316760000 of two.");
}

namespace {
void EditBehindTheSession(const std::string& path, const std::function<void(IniFile&)>& edit) {
    IniFile other;
    other.LoadText(Plain(path));
    edit(other);
    const std::string text = other.ToText();
    std::this_thread::sleep_for(5ms); // a different modification time on coarse clocks
    ASSERT_TRUE(WriteFileAtomically(path, FileSession::FormOf(path) == FileSession::Form::Compressed
                                              ? DeflateDocument(text).value()
                                              : text));
}

std::vector<std::string> ListOnDisk(const std::string& path, const char* section) {
    IniFile ini;
    ini.LoadText(Plain(path));
    std::vector<std::string> list;
    ini.ReadList(section, list, "?");
    return list;
}
} // namespace

// Lists (bookmarks, favourites, a library's contents) are merged entry by entry with
// another program's change of the same list: its additions stay, its removals hold, and
// ours are made on top. Each row: the list on disk, what the other program makes of it,
// what we make of it meanwhile, and the list that must be on disk afterwards.
TEST_P(FileSessionTest, ListsAreMergedEntryByEntry) {
    using List = std::vector<std::string>;
    const struct {
        const char* label;
        List start, theirs, ours, merged;
    } cases[] = {
        {"both add", {"a"}, {"a", "theirs"}, {"a", "ours"}, {"a", "theirs", "ours"}},
        {"they remove, we add", {"a", "b"}, {"b"}, {"a", "b", "ours"}, {"b", "ours"}},
        {"we remove, they add", {"a", "b"}, {"a", "b", "c"}, {"b"}, {"b", "c"}},
        {"both add the same", {"a"}, {"a", "x"}, {"a", "x"}, {"a", "x"}},
        {"they reorder, we remove", {"a", "b", "c"}, {"c", "b", "a"}, {"a", "c"}, {"c", "a"}},
        {"nobody else changed it: ours exactly", {"a", "b"}, {"a", "b"}, {"b", "a"}, {"b", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EditBehindTheSession(path, [&](IniFile& ini) { ini.WriteList("Favorites", c.start); });
        auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
        ASSERT_TRUE(session);
        EditBehindTheSession(path, [&](IniFile& ini) { ini.WriteList("Favorites", c.theirs); });
        (*session)->Change([&](IniFile& ini) { ini.WriteList("Favorites", c.ours); }, 0ms);
        ASSERT_TRUE((*session)->Flush());
        EXPECT_EQ(ListOnDisk(path, "Favorites"), c.merged);
    }

    // An entry appended (an add to the library) goes after the other program's own.
    EditBehindTheSession(path, [](IniFile& ini) { ini.WriteList("Contents", {"first"}); });
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session);
    EditBehindTheSession(path, [](IniFile& ini) { ini.AppendToList("Contents", 2, "theirs"); });
    (*session)->Change([](IniFile& ini) { ini.AppendToList("Contents", 2, "ours"); }, 0ms);
    ASSERT_TRUE((*session)->Flush());
    EXPECT_EQ(ListOnDisk(path, "Contents"), (List{"first", "theirs", "ours"}));
    EXPECT_TRUE((*session)->AdoptExternalChanges());
    List held;
    (*session)->Store().ReadList("Contents", held, "?");
    EXPECT_EQ(held, (List{"first", "theirs", "ours"}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, FileSessionTest, ::testing::Values(".vlm", ".stxt"));

// A configuration on a first start: no file yet, so the session starts empty and its
// first save creates the file. One that could not be read (here a folder stands at its
// path) is never replaced by what the session made of nothing.
TEST(FileSession, AnEmptySessionCreatesItsFileButNeverReplacesOneItCouldNotRead) {
    TempDir dir;
    BackgroundWriter writer;
    const std::string path = dir.File("VLMReader.cfg");
    auto session = FileSession::StartEmpty(path, FileSession::Form::Plain, writer);
    session->Change([](IniFile& ini) { ini.WriteString("Options", "FontSize", "20"); }, 0ms);
    ASSERT_TRUE(session->Flush());
    EXPECT_EQ(ReadFile(path), "[Options]\r\nFontSize=20\r\n\r\n");

    const std::string folder = dir.File("Folder.cfg");
    std::filesystem::create_directory(folder);
    ASSERT_FALSE(FileSession::Open(folder, FileSession::Form::Plain, writer));
    auto unread = FileSession::StartEmpty(folder, FileSession::Form::Plain, writer);
    unread->Change([](IniFile& ini) { ini.WriteString("Options", "FontSize", "20"); }, 0ms);
    auto flushed = unread->Flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().code, ErrorCode::NotAFile);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A close writes every option whether or not it changed: a change that leaves every line
// as it was is not made and not saved, so the file is not even replaced.
TEST(FileSession, AChangeThatChangesNothingIsNotSaved) {
    TempDir dir;
    BackgroundWriter writer;
    const std::string path = dir.File("VLMReader.cfg");
    WriteFile(path, "[Options]\r\nFontSize=20\r\n\r\n");
    auto session = FileSession::Open(path, FileSession::Form::Plain, writer).value();
    struct stat before {};
    stat(path.c_str(), &before);
    EXPECT_FALSE(session->ChangeIfDifferent(
        [](IniFile& ini) { ini.WriteString("Options", "FontSize", "20"); }));
    ASSERT_TRUE(session->Flush());
    EXPECT_EQ(writer.JobsRun(), 0u);
    struct stat after {};
    stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";

    EXPECT_TRUE(session->ChangeIfDifferent(
        [](IniFile& ini) { ini.WriteString("Options", "FontSize", "24"); }));
    EXPECT_EQ(session->Store().ReadString("Options", "FontSize", ""), "24");
    ASSERT_TRUE(session->Flush());
    EXPECT_EQ(ReadFile(path), "[Options]\r\nFontSize=24\r\n\r\n");
}
