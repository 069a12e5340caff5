/*
 * Runs the file-system helpers against real files, links, pipes and folders in a temporary
 * directory, and the path, GUID and date helpers against fixed values. The write and folder tests
 * build a state on disk, call a helper, then look at the disk again with stat, lstat or ReadFile,
 * so a success result alone does not pass. Some checks depend on the effective user, because root
 * ignores permission bits and can give files away. The private-folder tests steer
 * PrivateRuntimeFolder through process-wide environment variables, so these must be set before the
 * call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/platform/PrivateFolder.h"

using namespace vlm;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

TEST(FileIo, AtomicReplaceKeepsModeAndFollowsLinks) {
    TempDir dir;
    const std::string target = dir.File("book.stxt");
    WriteFile(target, "old");
    // With a umask of 022 a new file gets 0644, and mkstemp gives 0600; 0640 is neither, so the
    // check below shows the mode was taken over from the old file.
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadFile(target), "new");
    struct stat st {};
    stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const std::string link = dir.File("link.stxt");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The link has to be resolved before the replacement: a rename onto the link's own path would
    // turn it into a regular file and leave the target holding "new".
    ASSERT_TRUE(WriteFileAtomically(link, "through the link"));
    EXPECT_EQ(ReadFile(target), "through the link");
    struct stat lst {};
    // lstat describes the link itself, where stat would follow it and report the regular file
    // behind it.
    lstat(link.c_str(), &lst);
    EXPECT_TRUE(S_ISLNK(lst.st_mode)) << "the link itself stays a link";

    // Nothing but the target is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    // The two entries are book.stxt and link.stxt; a temporary file left by either write would
    // make it three.
    EXPECT_EQ(entries, 2);
}

namespace {
// The pid of a process that has ended.
long DeadPid() {
    const pid_t pid = fork();
    // The child leaves through _exit, so it runs none of the test runner's exit handlers and does
    // not flush its copied output buffers a second time.
    if (pid == 0) _exit(0);
    // Until it is waited for, an ended child remains as a zombie whose pid still counts as
    // existing; reaping it makes the pid really dead.
    waitpid(pid, nullptr, 0);
    return pid;
}
} // namespace

TEST(FileIo, ReplaceRemovesTempsOfDeadWritersOnly) {
    TempDir dir;
    const std::string target = dir.File("book.vlm");
    const std::string dead = std::to_string(DeadPid()), alive = std::to_string(getpid());
    // The order matters: only index 0 may be removed, and the loop after the write expects indexes
    // 1 to 3 to survive. The names differ in one respect each, the pid or the file they belong to.
    const std::string names[] = {"book.vlm.tmp-" + dead + "-0a1b2c3d",  // a killed writer's
                                 "book.vlm.tmp-" + alive + "-0a1b2c3d", // a live writer's
                                 "book.vlm.tmp-0a1b2c3d",               // no pid: not ours to judge
                                 "other.vlm.tmp-" + dead + "-0a1b2c3d"}; // another file's
    for (const auto& name : names)
        WriteFile(dir.File(name), "partial");
    // The target does not exist yet, so this also covers a first write, with the clean-up
    // happening as part of the same call.
    ASSERT_TRUE(WriteFileAtomically(target, "whole"));
    EXPECT_FALSE(std::filesystem::exists(dir.File(names[0])));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(dir.File(names[i]))) << names[i];
    EXPECT_EQ(ReadFile(target), "whole");
}

TEST(FileIo, ReplaceKeepsTheOwnerOrRefuses) {
    TempDir dir;
    const std::string target = dir.File("shared.stxt");
    WriteFile(target, "old");
    chmod(target.c_str(), 0640);
    // Root could write to a 0440 file, so the refusal is only tested for ordinary users. The
    // folder is writable, and a rename needs no more than that, so the refusal has to come from
    // looking at the target's own permissions.
    if (geteuid() != 0) {
        // Not ours to write in place: replacing it through the folder is refused too.
        chmod(target.c_str(), 0440);
        auto written = WriteFileAtomically(target, "new");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, ErrorCode::ReadOnly);
        EXPECT_EQ(ReadFile(target), "old");
        return;
    }
    // As root, another user's file stays theirs, with its mode.
    ASSERT_EQ(chown(target.c_str(), 4242, 4343), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    // The mask 07777 also covers the set-user-ID, set-group-ID and sticky bits, so none of them
    // may appear on the replaced file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(target), "new");
}

TEST(FileIo, ReadWholeFileErrors) {
    TempDir dir;
    EXPECT_EQ(ReadWholeFile(dir.File("none")).error().code, ErrorCode::NotFound);
    // 100000 bytes is more than one 64 KiB block, so a read that stopped after a single block of
    // that size would come back short.
    WriteFile(dir.File("x"), std::string(100000, 'q'));
    EXPECT_EQ(ReadWholeFile(dir.File("x")).value().size(), 100000u);
    EXPECT_TRUE(CheckRegularFile(dir.File("x")));
}

// Whatever is not a regular file is named for what it is, both by the check that does
// not open the path and by the read, which opens it without blocking: a pipe with no
// writer must not hang the reader, nor /dev/zero fill its memory.
TEST(FileIo, SpecialFilesAreNamedNeverRead) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.vlm").c_str(), 0600), 0);
    // The device is reached through a link, so the expected message shows that the path is judged
    // by what it leads to.
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.vlm"));
    std::filesystem::create_directory(dir.File("folder.vlm"));
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.File("pipe.vlm"), "this is a named pipe (FIFO), not a file"},
        {dir.File("zero.vlm"), "this is a device, not a file"},
        {"/dev/null", "this is a device, not a file"},
        {dir.File("folder.vlm"), "this is a folder, not a file"},
    };
    // The read, the check and the write must give the same message for a path, so the user is told
    // the same thing whichever comes first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto read = ReadWholeFile(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, ErrorCode::NotAFile);
        EXPECT_EQ(read.error().message, c.message);
        auto checked = CheckRegularFile(c.path);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, c.message);
        // Writing is refused as well: a rename would otherwise put a regular file in the pipe's
        // place.
        auto written = WriteFileAtomically(c.path, "x");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, c.message);
    }
}

TEST(PrivateFolder, CreatedPrivateAndRefusedWhenUnsafe) {
    TempDir dir;
    const std::string folder = dir.File("private");
    ASSERT_TRUE(EnsurePrivateFolder(folder));
    struct stat st {};
    stat(folder.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod(folder.c_str(), 0777);
    ASSERT_TRUE(EnsurePrivateFolder(folder)) << "an open folder of ours is closed again";
    stat(folder.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The link leads to a folder that has just passed as ours with mode 0700, so only the link
    // itself can be the reason for the refusal.
    const std::string link = dir.File("planted");
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
    EXPECT_FALSE(EnsurePrivateFolder(link)) << "a symlink is never trusted";

    // From here on the runtime folder is looked up under dir; the result carries a trailing slash,
    // so a file name can be appended directly.
    dir.BecomeHome();
    auto runtime = PrivateRuntimeFolder();
    ASSERT_TRUE(runtime);
    EXPECT_EQ(*runtime, dir.File("runtime/vlmreader/"));
}

// Without a runtime folder the private folder lives in the user's own home: a folder that
// another user made first in the shared temporary folder is never taken for ours.
TEST(PrivateFolder, WithoutARuntimeFolderAnotherUsersFolderIsNeverUsed) {
    TempDir dir;
    dir.BecomeHome();
    // With both variables gone, the only place left to derive the folder from is the home
    // directory.
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    const char* oldTemp = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string savedTemp = oldTemp ? oldTemp : "";
    const std::string temp = dir.File("tmp");
    mkdir(temp.c_str(), 01777);
    setenv("TMPDIR", temp.c_str(), 1);
    const std::string squatted = temp + "/vlmreader-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(squatted.c_str(), 0777), 0);
    // Only root can hand the folder to another user; otherwise this is false and the ownership
    // check further down is skipped. The expected home folder is the same in both cases.
    const bool canGiveAway = geteuid() == 0 && chown(squatted.c_str(), 65534, 65534) == 0;

    auto folder = PrivateRuntimeFolder();
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(*folder, dir.File("home/.cache/vlmreader/"));
    struct stat st {};
    ASSERT_EQ(lstat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A set cache folder takes precedence over .cache in the home directory.
    setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
    EXPECT_EQ(PrivateRuntimeFolder().value_or(""), dir.File("cache/vlmreader/"));
    if (canGiveAway) {
        auto refused = EnsurePrivateFolder(squatted);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().message.find("belongs to another user"), std::string::npos);
    }
    if (savedTemp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", savedTemp.c_str(), 1);
    dir.BecomeHome();
}

TEST(OsFacts, NamesSizesAndIdentities) {
    TempDir dir;
    WriteFile(dir.File("five"), "12345");
    EXPECT_EQ(FileSizeOf(dir.File("five")), 5);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(FileSizeOf(dir.File("none")), -1);
    EXPECT_TRUE(FileLastWriteTime(dir.File("five")).has_value());
    EXPECT_FALSE(FileLastWriteTime(dir.File("none")).has_value());
    EXPECT_LE(CurrentUserName().size(), 20u);
    EXPECT_LE(ComputerName().size(), 15u);
    EXPECT_EQ(TempFolder().back(), '/');

    // "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 upper-case hexadecimal digits "}".
    const auto isGuid = [](const std::string& text) {
        // Each X stands for one digit or letter A to F; the braces and dashes must match
        // literally. The shape is 38 characters long, and a lower-case letter fails.
        const std::string shape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
        if (text.size() != shape.size()) return false;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const char c = text[i];
            if (shape[i] != 'X' ? c != shape[i]
                                : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
                return false;
        }
        return true;
    };
    const std::string a = NewGuidText(), b = NewGuidText();
    EXPECT_TRUE(isGuid(a)) << a;
    EXPECT_NE(a, b);
}

TEST(OsFacts, PathPieces) {
    // The extension starts at the last dot of the file name, not of the path, so "/a.b/c" has
    // none, while ".stxt" is all extension. The folder loses its trailing slash except for the
    // root, where "/" is all there is.
    struct Case {
        const char *path, *name, *dir, *ext;
    } cases[] = {
        {"/books/Saga.vlm", "Saga.vlm", "/books", ".vlm"},
        {"/books/back\\slash.stxt", "back\\slash.stxt", "/books",
         ".stxt"}, // '\' names, never separates
        {"/books/.stxt", ".stxt", "/books", ".stxt"},
        {"noext", "noext", "", ""},
        {"/a.b/c", "c", "/a.b", ""},
        {"/top.stxt", "top.stxt", "/", ".stxt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // The old extension is replaced together with its dot; without one the new text is appended,
    // and an empty one strips it.
    EXPECT_EQ(ChangeFileExt("/b/Saga.vlm", ".~vlm"), "/b/Saga.~vlm");
    EXPECT_EQ(ChangeFileExt("/b/Saga", ".stxt"), "/b/Saga.stxt");
    EXPECT_EQ(ChangeFileExt("/b/odd\\name.vlm", ""), "/b/odd\\name");
    // A backslash does not count as a separator, so a slash is still added. An empty path stays
    // empty, since adding one would turn it into the root.
    EXPECT_EQ(IncludeTrailingSeparator("/b/odd\\"), "/b/odd\\/");
    EXPECT_EQ(IncludeTrailingSeparator("/b/"), "/b/");
    EXPECT_EQ(IncludeTrailingSeparator(""), "");
}

TEST(OsFacts, DateTimeLeavesOutMidnight) {
    // The test environment runs with TZ=UTC and the C locale.
    EXPECT_EQ(FormatDateTime(0), "01/01/70");
    // 3662 seconds are 1 hour, 1 minute and 2 seconds; at exactly midnight the time part is
    // dropped.
    EXPECT_EQ(FormatDateTime(3600 + 62), "01/01/70 01:01:02");
}
