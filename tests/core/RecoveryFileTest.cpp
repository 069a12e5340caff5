// Changes that could not be saved at a close, kept for the next start: kept exactly (a
// set, a delete, an erased section), named in words, and applied on the file as it is
// by then, so another program's change made meanwhile stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TempDir.h"
#include "core/document/Container.h"
#include "core/document/FileSession.h"
#include "core/document/RecoveryFile.h"
#include "core/ini/IniFile.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/FileIo.h"
#include "core/settings/UnsavedChanges.h"

using namespace vlm;
using vlmtest::ReadFile;
using vlmtest::TempDir;
using vlmtest::WriteFile;

namespace {
// Holds one value for each kind of edit below: LastChapter is overwritten, Favorite_One erased and
// Genre deleted. Rating is left alone by the session, so that the other program can change it.
const std::string kBook = "[Header]\r\nTitle=Saga\r\n\r\n[Options]\r\nLastChapter=One\r\n\r\n"
                          "[Favorites]\r\nCount=1\r\n1=One\r\n\r\n[Favorite_One]\r\nPos=3\r\n\r\n"
                          "[Properties]\r\nRating=2\r\nGenre=Saga\r\n\r\n";

// Reads the book straight from disk, past any session, so the checks see what was really written.
std::unique_ptr<IniFile> OnDisk(const std::string& path) {
    auto ini = std::make_unique<IniFile>();
    ini->LoadText(InflateDocument(ReadFile(path)).value());
    return ini;
}
} // namespace

TEST(RecoveryFile, KeptChangesAreAppliedOnTheFileAsItIsNow) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("shelf"));
    const std::string book = dir.File("shelf/Saga.vlm");
    // Lies outside the shelf folder, so it survives when the shelf is removed.
    const std::string folder = dir.File("data/Unsaved");
    WriteFile(book, DeflateDocument(kBook).value());
    {
        // Declared before the session and so destroyed after it. The enclosing block ends both,
        // which leaves the recovery file as the only carrier of the edits, as after a restart.
        BackgroundWriter closing; // the reader that closes without its changes on disk
        auto session = FileSession::Open(book, FileSession::Form::Compressed, closing);
        ASSERT_TRUE(session);
        (*session)->Edit([](IniFile& ini) {
            ini.WriteString("Options", "LastChapter", "Three\twith tab");
            ini.EraseSection("Favorite_One");
            ini.WriteString("Favorite_Two", "Pos", "40");
            ini.DeleteKey("Properties", "Genre");
        });
        // With its folder gone the book cannot be written, so Flush fails and the edits remain
        // listed as unsaved.
        std::filesystem::remove_all(dir.File("shelf")); // the drive went away
        EXPECT_FALSE((*session)->Flush());
        // Options gives the reading position, the two Favorite_ sections together give one
        // "bookmarks", and Properties gives the last kind.
        const auto kinds = KindsOfChange((*session)->UnsavedSections(), FileRole::Document);
        EXPECT_EQ(JoinKinds(kinds), "reading position, bookmarks and document text and properties");
        auto kept = KeepUnsavedChanges(**session, folder, kinds);
        ASSERT_TRUE(kept) << kept.error().message;
    }
    // The drive is back, and another program changed the book meanwhile.
    std::filesystem::create_directories(dir.File("shelf"));
    BackgroundWriter writer;
    // Meanwhile another program changed the book.
    IniFile other;
    // Starts from the original text, because the book on disk was deleted with its folder. Rating
    // goes from 2 to 5, a key that the kept changes do not mention.
    other.LoadText(kBook);
    other.WriteString("Properties", "Rating", "5");
    ASSERT_TRUE(WriteFileAtomically(book, DeflateDocument(other.ToText()).value()));
    WriteFile(folder + "/notes.unsaved", "not ours\n"); // a foreign file is passed over

    auto found = FindRecoveryFiles(folder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].target, book);
    EXPECT_EQ(found[0].kinds, (std::vector<std::string>{"reading position", "bookmarks",
                                                        "document text and properties"}));
    // The kept changes are applied key by key on the present file. Writing back the session's
    // whole document instead would return Rating to 2.
    ASSERT_TRUE(ApplyRecoveryFile(found[0], writer));
    const auto disk = OnDisk(book);
    const IniFile& after = *disk;
    EXPECT_EQ(after.ReadString("Options", "LastChapter", ""), "Three\twith tab");
    EXPECT_FALSE(after.SectionExists("Favorite_One"));
    EXPECT_EQ(after.ReadString("Favorite_Two", "Pos", ""), "40");
    // The fallback "gone" comes back only when the key is absent, so this tells a deleted key from
    // an emptied one.
    EXPECT_EQ(after.ReadString("Properties", "Genre", "gone"), "gone");
    EXPECT_EQ(after.ReadString("Properties", "Rating", ""), "5") << "the other change stays";
    EXPECT_EQ(FindRecoveryFiles(folder).size(), 0u) << "applied, so removed";
}

TEST(RecoveryFile, KindsOfChangeInWords) {
    struct Case {
        std::vector<std::string> sections;
        FileRole role;
        std::string said;
    };
    // Sections that mean the same are named once: Favorites and Favorite_Two give a single
    // "bookmarks". Kinds are joined by commas with "and" before the last, and no sections give an
    // empty text.
    const Case cases[] = {
        {{"Options"}, FileRole::Document, "reading position"},
        {{"Favorites", "Favorite_Two", "Options"},
         FileRole::Document,
         "bookmarks and reading position"},
        {{"Item_a.vlm", "Contents", "Columns"},
         FileRole::Library,
         "library entries and reading positions and library layout"},
        {{"VLMReader", "FileMRU", "FileFav"},
         FileRole::Configuration,
         "settings, recent files and favourite files"},
        {{}, FileRole::Library, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinKinds(KindsOfChange(c.sections, c.role)), c.said);
}
