/*
 * Checks the zlib container functions and the life of a working copy made from a document. The
 * Container tests stay in memory and take most of their input from zlib itself through Compress,
 * so the code under test is not only measured against its own output. The DocumentFiles tests use
 * real files: DecompressDocument unpacks a document into the fixture's work folder, the test may
 * edit that copy, and CompressDocument packs it back and removes it. A failed step must leave both
 * the document and any existing working copy in place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "RecordingDialogs.h"
#include "TempDir.h"
#include "core/document/Container.h"
#include "core/document/DocumentFiles.h"
#include "core/ini/IniFactory.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using vlmtest::ReadFile;
using vlmtest::RecordingDialogs;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
std::string Compress(const std::string& plain, int level = 9) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    // `size` goes in as the room in `out` and comes back as the number of bytes written. Without
    // the resize below, the unused part of the worst-case buffer would stay behind the stream as
    // zero bytes.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()),
              level);
    out.resize(size);
    return out;
}

// Member order matters: `files` is built from `dir` and `dialogs`, so both must be declared before
// it. The work folder is made in the constructor body, which runs after DocumentFiles has already
// been constructed with its path.
struct Fixture {
    TempDir dir;
    RecordingDialogs dialogs;
    DocumentFiles files{dir.File("work"), dialogs};
    Fixture() { EXPECT_EQ(mkdir(dir.File("work").c_str(), 0700), 0); }
};
} // namespace

TEST(Container, DeflateMatchesTheFormatAndRoundTrips) {
    const std::string plain = "[Header]\r\nTitle=Saga\r\n\r\n";
    auto packed = DeflateDocument(plain);
    ASSERT_TRUE(packed);
    // Six bytes are the zlib framing alone: a two-byte header and a four-byte Adler-32 checksum.
    // This also guards the indexing below.
    ASSERT_GE(packed->size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[1]), 0xDA);
    EXPECT_EQ(*packed, Compress(plain, 9)) << "same bytes as zlib's own level 9";
    EXPECT_EQ(InflateDocument(*packed).value(), plain);
}

// The second header byte depends on the level, so a reader that insisted on the 0xDA of level 9
// would fail here on the other levels.
TEST(Container, AcceptsEveryZlibLevelAndRefusesOtherFormats) {
    const std::string plain(5000, 'x');
    for (int level : {0, 1, 6, 9})
        EXPECT_EQ(InflateDocument(Compress(plain, level)).value(), plain);

    const std::string good = Compress(plain);
    // Cuts the framing off both ends: starting at 2 skips the header, and a length of size - 6
    // also leaves out the four checksum bytes.
    const std::string raw = good.substr(2, good.size() - 6);
    std::string gzip = "\x1F\x8B\x08";
    // The zeros are appended as a counted string because a zero byte inside the literal would end
    // it early.
    gzip += std::string(20, '\0');
    // NotZlib is for input that does not start with a zlib header. Damaged is for a stream that
    // starts properly but does not finish or fails its checksum, and also for empty input. The bad
    // checksum case flips the lowest bit of the final byte.
    struct Case {
        const char* name;
        std::string bytes;
        ErrorCode code;
    } cases[] = {
        {"empty", "", ErrorCode::Damaged},
        {"gzip", gzip, ErrorCode::NotZlib},
        {"raw deflate", raw, ErrorCode::NotZlib},
        {"plain text", "[Header]\r\n", ErrorCode::NotZlib},
        {"truncated", good.substr(0, good.size() / 2), ErrorCode::Damaged},
        {"header only", good.substr(0, 2), ErrorCode::Damaged},
        {"bad checksum", good.substr(0, good.size() - 1) + char(good.back() ^ 1),
         ErrorCode::Damaged},
    };
    for (const auto& c : cases) {
        auto result = InflateDocument(c.bytes);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().code, c.code) << c.name;
    }
}

TEST(Container, StopsAtTheSizeCap) {
    // A mebibyte of zeros packs about a thousandfold, so the length of the input gives no warning.
    // The cap has to apply to the bytes coming out.
    const std::string bomb = Compress(std::string(1 << 20, '\0'));
    auto result = InflateDocument(bomb, 1000);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::TooLarge);
    EXPECT_TRUE(InflateDocument(bomb, 1 << 20)) << "exactly at the cap is fine";
}

// The check before a book is replaced: only the exact text, from one whole stream, passes.
TEST(Container, VerifiesACompressedTextAgainstTheExactOriginal) {
    std::string book;
    for (int i = 0; book.size() < 700 * 1024; ++i)
        book += "[Section_" + std::to_string(i) + "]\r\n1=Line\r\n";
    const std::string compressed = DeflateDocument(book).value();
    std::string changed = book;
    // Offset 614400 lies inside the text of at least 716800 bytes. The length stays the same, so
    // only a comparison that reaches this far can notice the change.
    changed[600 * 1024] ^= 1;
    // Trailing bytes fail even though the stream before them gives the exact text. An empty text
    // still needs a real stream of its own, which is why the last case packs "" instead of passing
    // no bytes.
    const struct {
        const char* label;
        std::string compressed, expected;
        bool passes;
    } cases[] = {
        {"the same text, in several pieces", compressed, book, true},
        {"one byte differs late in the text", compressed, changed, false},
        {"the text is longer", compressed, book + "x", false},
        {"the text is shorter", compressed, book.substr(0, book.size() - 1), false},
        {"the stream is cut short", compressed.substr(0, compressed.size() - 10), book, false},
        {"bytes after the stream", compressed + "zz", book, false},
        {"no stream at all", "", book, false},
        {"an empty text", DeflateDocument("").value(), "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InflatesTo(c.compressed, c.expected), c.passes) << c.label;
}

TEST(Container, WorkingCopyLinesEndInCrLf) {
    // LF, a lone CR and CR LF each count as one line end, so the pair is not doubled, and an
    // unfinished last line gets an end. Empty lines are kept, and empty text stays empty.
    EXPECT_EQ(WithCrLfLines("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(WithCrLfLines("a\n\nb\n"), "a\r\n\r\nb\r\n");
    EXPECT_EQ(WithCrLfLines(""), "");
}

TEST(DocumentFiles, CompressedDocumentRoundTrip) {
    Fixture f;
    // The upper-case extension still has to be treated as a compressed document.
    const std::string doc = f.dir.File("Saga.VLM");
    WriteFile(doc, Compress("[Header]\nTitle=Saga\n[Sections]\nCount=0\n"));
    auto copy = f.files.DecompressDocument(doc);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->starts_with(f.dir.File("work/Saga-"))) << *copy;
    EXPECT_TRUE(copy->ends_with(".~vlm")) << *copy;
    EXPECT_EQ(ReadFile(*copy), "[Header]\r\nTitle=Saga\r\n[Sections]\r\nCount=0\r\n");
    {
        // The block ends the life of `ini` before CompressDocument reads the working copy. The new
        // section must then appear in the packed text.
        auto ini = OpenIniFile(*copy);
        (*ini)->WriteString("Options", "LastChapter", "One");
    }
    auto packed = f.files.CompressDocument(*copy, doc);
    ASSERT_TRUE(packed);
    EXPECT_EQ(*packed, doc);
    EXPECT_FALSE(FileExists(*copy)) << "the working copy is gone after a successful write";
    EXPECT_EQ(InflateDocument(ReadFile(doc)).value(),
              "[Header]\r\nTitle=Saga\r\n[Sections]\r\nCount=0\r\n"
              "[Options]\r\nLastChapter=One\r\n\r\n");
    EXPECT_TRUE(f.dialogs.warnings.empty());
}

TEST(DocumentFiles, PlainDocumentsAreTheirOwnWorkingCopy) {
    Fixture f;
    const std::string doc = f.dir.File("Notes.stxt");
    WriteFile(doc, "[Header]\nTitle=N\n");
    // For this kind of document both calls hand back the path they were given, and the bare LF
    // line ends survive. DiscardWorkingCopy must therefore recognise that the path is the document
    // itself and not delete it.
    EXPECT_EQ(f.files.DecompressDocument(doc).value(), doc);
    EXPECT_EQ(f.files.CompressDocument(doc, doc).value(), doc);
    f.files.DiscardWorkingCopy(doc);
    EXPECT_EQ(ReadFile(doc), "[Header]\nTitle=N\n") << "never touched or deleted";
    EXPECT_TRUE(std::filesystem::is_empty(f.dir.File("work")));
}

TEST(DocumentFiles, MissingAndForeignFiles) {
    Fixture f;
    const std::string missing = f.dir.File("gone.vlm");
    // A missing document is a successful result holding the same path, and only the warning tells
    // the user.
    EXPECT_EQ(f.files.DecompressDocument(missing).value(), missing);
    ASSERT_EQ(f.dialogs.warnings.size(), 1u);
    EXPECT_EQ(f.dialogs.warnings[0].title, "VLM Decompress");
    EXPECT_EQ(f.dialogs.warnings[0].message, "Unable to find file! - Save");

    const std::string text = f.dir.File("a.txt");
    WriteFile(text, "x");
    // An unsupported extension gives success with an empty path, so a caller has to look at the
    // value as well as the result.
    EXPECT_EQ(f.files.DecompressDocument(text).value(), "");

    // A working copy that vanished is a failure, never a success with nothing written.
    const auto result = f.files.CompressDocument(f.dir.File("work/none.~vlm"), missing);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::NotFound);
    EXPECT_EQ(result.error().message, "Unable to find file! - Compress");
    EXPECT_FALSE(FileExists(missing));
}

TEST(DocumentFiles, DamagedDocumentLeavesNoWorkingCopy) {
    Fixture f;
    const std::string doc = f.dir.File("Broken.vlm");
    WriteFile(doc, "this is not compressed");
    auto copy = f.files.DecompressDocument(doc);
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error().code, ErrorCode::NotZlib);
    // Unpacking fails on the content here, after the file was found, so nothing half-made may
    // remain in the work folder.
    EXPECT_TRUE(vlmtest::Leftovers(f.dir.File("work")).empty());
    EXPECT_EQ(ReadFile(doc), "this is not compressed");
}

TEST(DocumentFiles, FailedWriteKeepsDocumentAndWorkingCopy) {
    Fixture f;
    const std::string doc = f.dir.File("Kept.vlm");
    const std::string original = Compress("[Header]\r\nTitle=Old\r\n");
    WriteFile(doc, original);
    auto copy = f.files.DecompressDocument(doc);
    ASSERT_TRUE(copy);
    WriteFile(*copy, "[Header]\r\nTitle=New\r\n");

    // Only the file is read-only. Its folder stays writable, where a rename over the document
    // would still work, so the refusal has to come from the document's own mode.
    chmod(doc.c_str(), 0444); // read-only document
    auto packed = f.files.CompressDocument(*copy, doc);
    ASSERT_FALSE(packed);
    EXPECT_EQ(packed.error().code, ErrorCode::ReadOnly);
    EXPECT_EQ(ReadFile(doc), original);
    EXPECT_TRUE(FileExists(*copy));

    chmod(doc.c_str(), 0644);
    // The parent folders do not exist and are not created, which gives WriteFailed and not
    // ReadOnly.
    const std::string elsewhere = f.dir.File("no/folder/Kept.vlm");
    auto moved = f.files.CompressDocument(*copy, elsewhere);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().code, ErrorCode::WriteFailed);
    EXPECT_TRUE(FileExists(*copy)) << "the working copy survives a failed write";
    // After two failures the same working copy can still be packed, and the edit in it is not
    // lost.
    EXPECT_EQ(f.files.CompressDocument(*copy, doc).value(), doc);
    EXPECT_EQ(InflateDocument(ReadFile(doc)).value(), "[Header]\r\nTitle=New\r\n");
}

TEST(DocumentFiles, SameNamedDocumentsNeverShareAWorkingCopy) {
    Fixture f;
    std::filesystem::create_directories(f.dir.File("a"));
    std::filesystem::create_directories(f.dir.File("b"));
    WriteFile(f.dir.File("a/book.vlm"), Compress("[Header]\nTitle=A\n"));
    WriteFile(f.dir.File("b/book.vlm"), Compress("[Header]\nTitle=B\n"));
    auto a = f.files.DecompressDocument(f.dir.File("a/book.vlm"));
    auto b = f.files.DecompressDocument(f.dir.File("b/book.vlm"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // Packed in the opposite order to the unpacking, so each copy must carry its own text back
    // whichever was made last.
    ASSERT_TRUE(f.files.CompressDocument(*b, f.dir.File("b/book.vlm")));
    ASSERT_TRUE(f.files.CompressDocument(*a, f.dir.File("a/book.vlm")));
    EXPECT_EQ(*InflateDocument(ReadFile(f.dir.File("a/book.vlm"))), "[Header]\r\nTitle=A\r\n");
    EXPECT_EQ(*InflateDocument(ReadFile(f.dir.File("b/book.vlm"))), "[Header]\r\nTitle=B\r\n");
}

TEST(DocumentFiles, StaleWorkingCopiesOfEndedProcessesAreRemoved) {
    Fixture f;
    // The child only supplies a process id that is no longer in use. It leaves with _exit so that
    // it does not run the test program's exit handlers, and waitpid reaps it, since an unreaped
    // child would still hold its id.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    // The process id stands between the document's name and the last part, and decides whether a
    // copy is stale.
    const std::string dead = "Saga-" + std::to_string(child) + "-0a1b2c3d.~vlm";
    const std::string alive = "Saga-" + std::to_string(getpid()) + "-0a1b2c3d.~vlm";
    for (const char* name : {"Saga.~vlm", "notes.txt"})
        WriteFile(f.dir.File("work/") + name, "x");
    WriteFile(f.dir.File("work/" + dead), "x");
    WriteFile(f.dir.File("work/" + alive), "x");
    // "Saga.~vlm" carries no process id and counts as stale. The copy with this test's own id
    // stays, and so does notes.txt, which is not a working copy.
    EXPECT_EQ(f.files.RemoveStaleWorkingCopies(), 2) << "the dead process's and the old-style copy";
    EXPECT_TRUE(FileExists(f.dir.File("work/" + alive)));
    EXPECT_TRUE(FileExists(f.dir.File("work/notes.txt")));
}
