/*
 * Checks how a full document path becomes the key that a library lists it under, and how that key
 * is turned back into a path. The path mode is passed with each call, so Windows rules can be
 * tested on whatever platform runs the tests. The tables work on text alone; the round trip also
 * puts real files on disk, because a backslash in a Posix key can be a separator or part of a
 * name. The last test goes from full paths to rows whose file name cells hold such keys.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryRows.h"

using namespace vlm;

namespace {
struct KeyCase {
    const char* path;
    const char* key;
};
} // namespace

TEST(ItemKey, WindowsMode) {
    const char* library = "C:\\Data\\Library.vlmLIB";
    // Keys are relative to the folder holding the library file, here C:\Data\, so
    // C:\Texts\Book.vlm climbs one folder and becomes ..\Texts\Book.vlm. No relative route leads
    // to another drive or to a network share, so those keys stay full paths. Forward slashes come
    // out as backslashes.
    const KeyCase cases[] = {
        {"C:\\Data\\Book.vlm", "Book.vlm"},
        {"C:\\Data\\Novels\\Book.vlm", "Novels\\Book.vlm"},
        {"C:\\Texts\\Book.vlm", "..\\Texts\\Book.vlm"},
        {"D:\\Book.vlm", "D:\\Book.vlm"},
        {"C:\\Data\\A.vlm", "A.vlm"},
        {"C:\\Data\\Sub\\B.vlm", "Sub\\B.vlm"},
        {"C:\\Other\\C.stxt", "..\\Other\\C.stxt"},
        {"E:\\D.vlm", "E:\\D.vlm"},
        {"c:\\DATA\\novels\\Book.vlm", "novels\\Book.vlm"}, // drive and folders ignore case
        {"C:\\Book.vlm", "..\\Book.vlm"},
        {"C:/Data/Slashes/Book.vlm", "Slashes\\Book.vlm"},
        {"\\\\server\\share\\Book.vlm", "\\\\server\\share\\Book.vlm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemKey(c.path, library, PathMode::Windows), c.key) << c.path;

    // On a network path the server and share together play the part of the drive, and they too
    // compare without case. Sci lies beside Lib on the same share, which gives one step up.
    const char* shared = "\\\\Server\\Books\\Lib\\Library.vlmLIB";
    EXPECT_EQ(ItemKey("\\\\server\\books\\Sci\\X.vlm", shared, PathMode::Windows),
              "..\\Sci\\X.vlm");
    // The server is the same but the share is not, so the key has to stay a full path.
    EXPECT_EQ(ItemKey("\\\\server\\other\\X.vlm", shared, PathMode::Windows),
              "\\\\server\\other\\X.vlm");
    EXPECT_EQ(ItemKey("C:\\X.vlm", shared, PathMode::Windows), "C:\\X.vlm");
}

TEST(ItemKey, PosixMode) {
    const char* library = "/home/ann/Books/Library.vlmLIB";
    // Posix paths share one root, so a relative route always exists: /srv/Book.vlm first climbs
    // out of Books, ann and home, hence three steps up. A path that is already relative is
    // returned as it is.
    const KeyCase cases[] = {
        {"/home/ann/Books/Book.vlm", "Book.vlm"},
        {"/home/ann/Books/Novels/Book.vlm", "Novels/Book.vlm"},
        {"/home/ann/Texts/Book.vlm", "../Texts/Book.vlm"},
        {"/srv/Book.vlm", "../../../srv/Book.vlm"},
        {"/HOME/ANN/books/Book.vlm", "Book.vlm"}, // folders compare without case, as keys do
        {"relative/Book.vlm", "relative/Book.vlm"},
        {"/home/ann/Books/odd\\name.vlm", "odd\\name.vlm"}, // '\' is a file-name character
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemKey(c.path, library, PathMode::Posix), c.key) << c.path;
}

TEST(ItemKey, ExpandResolvesAgainstTheLibraryFolder) {
    struct Case {
        PathMode mode;
        const char* library;
        const char* key;
        const char* path;
    } cases[] = {
        {PathMode::Windows, "C:\\Data\\Library.vlmLIB", "Book.vlm", "C:\\Data\\Book.vlm"},
        {PathMode::Windows, "C:\\Data\\Library.vlmLIB", "..\\Texts\\Book.vlm",
         "C:\\Texts\\Book.vlm"},
        {PathMode::Windows, "C:\\Data\\Library.vlmLIB", "D:\\Book.vlm", "D:\\Book.vlm"},
        {PathMode::Windows, "C:\\Data\\Library.vlmLIB", "Sub/./B.vlm", "C:\\Data\\Sub\\B.vlm"},
        {PathMode::Windows, "C:\\Data\\Library.vlmLIB", "..\\..\\..\\X.vlm", "C:\\X.vlm"},
        {PathMode::Windows, "C:\\Data\\Library.vlmLIB", "\\Root.vlm", "C:\\Root.vlm"},
        {PathMode::Posix, "/data/Library.vlmLIB", "Book.vlm", "/data/Book.vlm"},
        {PathMode::Posix, "/data/Library.vlmLIB", "../texts/Book.vlm", "/texts/Book.vlm"},
        {PathMode::Posix, "/data/Library.vlmLIB", "/abs/Book.vlm", "/abs/Book.vlm"},
        // A library written on Windows: its relative keys still resolve.
        {PathMode::Posix, "/data/Library.vlmLIB", "..\\texts\\Book.vlm", "/texts/Book.vlm"},
        {PathMode::Posix, "/data/Library.vlmLIB", "Novels\\Book.vlm", "/data/Novels/Book.vlm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandItemKey(c.key, c.library, c.mode), c.path) << c.key;
}

TEST(ItemKey, KeysRoundTrip) {
    const char* windowsLibrary = "C:\\Data\\Library.vlmLIB";
    // Each path must come back letter for letter, so the list uses the form that expansion
    // produces. A path typed with forward slashes would return with backslashes.
    for (const char* path :
         {"C:\\Data\\A.vlm", "C:\\Data\\Sub\\B.vlm", "C:\\Other\\C.stxt", "E:\\D.vlm", "C:\\E.vlm"})
        EXPECT_EQ(ExpandItemKey(ItemKey(path, windowsLibrary, PathMode::Windows), windowsLibrary,
                                PathMode::Windows),
                  path);
    // The documents are real files: a key with a '\' is read back by what is on disk. The
    // twin "odd/name.vlm" shows that the name written here wins over the Windows reading.
    vlmtest::TempDir root;
    const std::string posixLibrary = root.File("a/b/Library.vlmLIB");
    const char* posixPaths[] = {
        "a/b/A.vlm",        "a/b/c/B.vlm",         "x/C.stxt",       "D.vlm", "a/b/odd\\name.vlm",
        "a/b/odd/name.vlm", "a/b/c/odd\\name.vlm", "x/odd\\name.vlm"};
    // This loop creates every file before the next one expands any key. Expansion depends on what
    // is on disk, so both twins must exist for the comparison to mean anything.
    for (const char* path : posixPaths) {
        std::filesystem::create_directories(std::filesystem::path(root.File(path)).parent_path());
        vlmtest::WriteFile(root.File(path), path);
    }
    for (const char* path : posixPaths)
        EXPECT_EQ(ExpandItemKey(ItemKey(root.File(path), posixLibrary, PathMode::Posix),
                                posixLibrary, PathMode::Posix),
                  root.File(path));
}

// Paths a Windows copy of the program wrote into a file are read here, in Windows mode,
// whatever the platform; a path written here is never read that way.
TEST(ItemKey, WindowsTextIsReadInWindowsMode) {
    // A drive letter or a leading double backslash marks a Windows path. The text that starts with
    // a single slash falls back to the native mode, even with a backslash further on.
    EXPECT_EQ(WrittenPathMode("C:\\Books\\Saga.VLM"), PathMode::Windows);
    EXPECT_EQ(WrittenPathMode("\\\\server\\share\\Saga.vlm"), PathMode::Windows);
    EXPECT_EQ(WrittenPathMode("/books/back\\slash.stxt"), NativePathMode());
    EXPECT_EQ(WrittenPathMode("odd\\name.vlm"), NativePathMode()); // not a full path there either
    EXPECT_EQ(LibraryFolder("C:\\Books\\Saga.VLM", PathMode::Windows), "C:\\Books\\");
    // No mode is passed here, and the upper-case extension still counts as a compressed document.
    EXPECT_EQ(ImageIndexFor("C:\\Books\\Saga.VLM"), kImageCompressedDocument);
    // A separator is added only when it is missing, and an empty folder stays empty instead of
    // turning into the root. In Posix mode the trailing backslash belongs to the name, so a slash
    // still follows it.
    EXPECT_EQ(IncludeTrailingSeparator("C:\\Books", PathMode::Windows), "C:\\Books\\");
    EXPECT_EQ(IncludeTrailingSeparator("C:\\Books\\", PathMode::Windows), "C:\\Books\\");
    EXPECT_EQ(IncludeTrailingSeparator("", PathMode::Windows), "");
    EXPECT_EQ(IncludeTrailingSeparator("/b/odd\\", PathMode::Posix), "/b/odd\\/");
}

TEST(ItemKey, LibraryIndexOfMatchesFullPathsWithoutCase) {
    std::vector<LibraryRow> rows(3);
    rows[0].SetCell(vlm::colFilename, "Sub\\B.vlm");
    rows[1].SetCell(vlm::colFilename, "A.vlm");
    rows[2].SetCell(vlm::colFilename, "..\\Other\\C.stxt");
    const char* library = "C:\\Data\\Library.vlmLIB";
    // The result is the row's position in the vector, with -1 for no match. The path differs in
    // case from both the library's folder and the key, yet finds row 1.
    EXPECT_EQ(LibraryIndexOf(rows, "c:\\data\\a.VLM", library, PathMode::Windows), 1);
    EXPECT_EQ(LibraryIndexOf(rows, "C:\\Other\\C.stxt", library, PathMode::Windows), 2);
    EXPECT_EQ(LibraryIndexOf(rows, "C:/Data/Sub/B.vlm", library, PathMode::Windows), 0);
    // Row 1 holds exactly this text as its key, but the search takes full paths only.
    EXPECT_EQ(LibraryIndexOf(rows, "A.vlm", library, PathMode::Windows), -1); // not expanded
    EXPECT_EQ(LibraryIndexOf(rows, "C:\\Data\\Z.vlm", library, PathMode::Windows), -1);

    // Row 0 now has forward slashes while row 2 keeps its backslashes. Both must be found in Posix
    // mode, so /Other/C.stxt still matches ..\Other\C.stxt as seen from /lib/.
    rows[0].SetCell(vlm::colFilename, "sub/b.vlm");
    EXPECT_EQ(LibraryIndexOf(rows, "/lib/Sub/B.vlm", "/lib/Library.vlmLIB", PathMode::Posix), 0);
    EXPECT_EQ(LibraryIndexOf(rows, "/lib/A.vlm", "/lib/Library.vlmLIB", PathMode::Posix), 1);
    EXPECT_EQ(LibraryIndexOf(rows, "/Other/C.stxt", "/lib/Library.vlmLIB", PathMode::Posix), 2);
    EXPECT_EQ(LibraryIndexOf(rows, "lib/A.vlm", "/lib/Library.vlmLIB", PathMode::Posix), -1);
}
