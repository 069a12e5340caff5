// The change lock between processes: a second writer waits, a lock held too long is a
// clear Busy, and a waiter that wakes after the holder replaced the file locks the new one.
// Readers never take it: a read of a file another program is changing answers at once.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "DocumentFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "core/document/DocumentAccess.h"
#include "core/document/FileSession.h"
#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/FileIo.h"
#include "core/platform/FileLock.h"
#include "core/settings/Configuration.h"

using namespace vlm;
using namespace std::chrono_literals;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
// Runs `body` in a child process and returns its pid; the child ends with body's result.
template <class Body> pid_t InChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when `path` could be locked within `wait`, 1 when Busy, 2 for anything else.
int TryLockInChild(const std::string& path, std::chrono::milliseconds wait) {
    return ExitCodeOf(InChild([&] {
        auto lock = LockFileForChange(path, wait);
        if (lock) return 0;
        return lock.error().code == ErrorCode::Busy ? 1 : 2;
    }));
}
} // namespace

TEST(FileLock, SecondWriterWaitsThenLocksTheReplacedFile) {
    TempDir dir;
    const std::string path = dir.File("book.stxt");
    WriteFile(path, "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = InChild([&] {
        auto lock = LockFileForChange(path);
        if (!lock) return 3;
        (void)!write(ready[1], "x", 1);
        std::this_thread::sleep_for(300ms);
        return WriteFileAtomically(path, "new") ? 0 : 4; // a new inode, then release
    });
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    auto impatient = LockFileForChange(path, 20ms);
    ASSERT_FALSE(impatient);
    EXPECT_EQ(impatient.error().code, ErrorCode::Busy);

    auto patient = LockFileForChange(path, 10s);
    ASSERT_TRUE(patient) << patient.error().message;
    EXPECT_EQ(ReadFile(path), "new") << "the waiter reads what the holder wrote";
    EXPECT_EQ(ExitCodeOf(holder), 0);
    // What we hold is the file now at the path, not the one the holder replaced.
    EXPECT_EQ(TryLockInChild(path, 20ms), 1);
    patient->Release();
    EXPECT_EQ(TryLockInChild(path, 20ms), 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(FileLock, NestedUseInOneProcessSharesTheLock) {
    TempDir dir;
    const std::string path = dir.File("Library.vlmLIB");
    WriteFile(path, "[Contents]\r\nCount=0\r\n");
    auto outer = LockFileForChange(path);
    ASSERT_TRUE(outer);
    auto inner = LockFileForChange(path, 0ms);
    ASSERT_TRUE(inner) << "a nested user in the same process does not wait for itself";
    inner->Release();
    EXPECT_EQ(TryLockInChild(path, 20ms), 1) << "the outer user still holds it";
    outer->Release();
    EXPECT_EQ(TryLockInChild(path, 20ms), 0);
}

TEST(FileLock, AFileNotYetThereLocksItsFolderAndPipesAreRefused) {
    TempDir dir;
    const std::string path = dir.File("VLMReader.cfg");
    auto lock = LockFileForChange(path);
    ASSERT_TRUE(lock);
    EXPECT_EQ(TryLockInChild(path, 20ms), 1) << "two first writers of one file are ordered too";
    lock->Release();

    ASSERT_EQ(mkfifo(dir.File("pipe.cfg").c_str(), 0600), 0);
    auto pipe = LockFileForChange(dir.File("pipe.cfg"), 20ms);
    ASSERT_FALSE(pipe);
    EXPECT_EQ(pipe.error().code, ErrorCode::NotAFile);
}

// Every read the program makes (the configuration, a document, the library, a session's
// first read) goes past a change lock another process holds. Were any of them to wait for
// it, it would fail as Busy after ten seconds instead of answering.
TEST(FileLock, ReadsOfAFileAnotherProcessHoldsForChangeAnswerAtOnce) {
    TempDir dir;
    dir.BecomeHome();
    const std::string config = dir.File("VLMReader.cfg"), plain = dir.File("Saga.stxt"),
                      packed = dir.File("Saga.vlm"), library = dir.File("Library.vlmLIB");
    WriteFile(config, "[Options]\r\nFontSize=20\r\n\r\n[FileMRU]\r\nCount=1\r\n1=/books/a.vlm\r\n");
    const std::string book = "[Header]\r\nTitle=Saga\r\n\r\n[Sections]\r\nCount=1\r\n1=One\r\n";
    vlmtest::WriteDocument(plain, book);
    vlmtest::WriteDocument(packed, book);
    WriteFile(library,
              "[Contents]\r\nCount=1\r\n1=Saga.vlm\r\n\r\n[Item_Saga.vlm]\r\nAuthor=Tess\r\n");

    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = InChild([&] {
        close(done[1]); // so that the parent's close is the end of the pipe
        std::vector<FileLock> held;
        for (const std::string& path : {config, plain, packed, library}) {
            auto lock = LockFileForChange(path);
            if (!lock) return 3;
            held.push_back(std::move(*lock));
        }
        (void)!write(ready[1], "x", 1);
        char byte = 0;
        (void)!read(done[0], &byte, 1); // held until the reader says it is done
        return 0;
    });
    close(done[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    for (const std::string& path : {config, plain, packed, library})
        ASSERT_EQ(TryLockInChild(path, 20ms), 1) << path << " is held for change";

    auto ini = ReadIniFile(config);
    ASSERT_TRUE(ini) << ini.error().message;
    EXPECT_EQ((*ini)->ReadString("Options", "FontSize", ""), "20");
    auto configuration = LoadConfiguration(config, LocateDataFolders(dir.Path(), ""));
    ASSERT_TRUE(configuration) << configuration.error().message;
    EXPECT_EQ(configuration->options.FontSize, 20);

    vlmtest::ScriptedDialogs dialogs;
    const DocumentFiles files = vlmtest::MakeFiles(dialogs);
    for (const std::string& path : {plain, packed}) {
        std::string title;
        auto read = ReadDocumentStore(files, path, [&](const IniFile& document) {
            title = document.ReadString("Header", "Title", "");
        });
        ASSERT_TRUE(read) << path << ": " << read.error().message;
        EXPECT_EQ(title, "Saga") << path;
        auto content = ReadContentOf(path);
        ASSERT_TRUE(content) << path << ": " << content.error().message;
        EXPECT_EQ((*content)->ReadString("Sections", "1", ""), "One") << path;
    }
    LibraryState state;
    auto loaded = LoadLibrary(state, library, dialogs);
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(state.rows.size(), 1u);

    BackgroundWriter writer;
    auto librarySession = FileSession::Open(library, FileSession::Form::Plain, writer);
    ASSERT_TRUE(librarySession) << librarySession.error().message;
    EXPECT_EQ(LibraryItemValue((*librarySession)->Store(), packed, "Author", library), "Tess");
    auto session = FileSession::Open(packed, FileSession::Form::Compressed, writer);
    ASSERT_TRUE(session) << session.error().message;
    EXPECT_EQ((*session)->Store().ReadString("Header", "Title", ""), "Saga");

    close(done[1]);
    EXPECT_EQ(ExitCodeOf(holder), 0);
    close(ready[0]);
    close(ready[1]);
}
