#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "ScriptedDialogs.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/document/DocumentAccess.h"
#include "core/document/DocumentLoader.h"
#include "core/ini/IniFile.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using vlmtest::ScriptedDialogs;

namespace {
const char* kBook = "[Sections]\nCount=3\n1=One\n2=Two\n3=Three\n"
                    "[Section_One]\nCount=1\n1=a\n[Section_Two]\nCount=1\n1=b\n"
                    "[Section_Three]\nCount=1\n1=c\n";

class BookmarksTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir.BecomeHome();
        path = dir.File(std::string("book") + GetParam());
    }
    // Opens the document as the reader does, with `section` on show, and holds it in a
    // session whose changes the window's bookmark commands make.
    DocumentState Open(std::int32_t section) {
        DocumentState state;
        EXPECT_TRUE(ReadDocumentIntoState(state, path, 0, files, dialogs));
        state.CurrentSection = section;
        auto opened = FileSession::Open(path, FileSession::FormOf(path), writer);
        EXPECT_TRUE(opened) << opened.error().message;
        if (opened) session = std::move(*opened);
        return state;
    }
    DocumentChanger Change() { return SessionChanger(*session); }
    // The document as it is on disk once the session's saves are done.
    std::unique_ptr<IniFile> StoredIni() {
        if (session) {
            EXPECT_TRUE(session->Flush());
        }
        auto ini = std::make_unique<IniFile>();
        ini->LoadText(vlmtest::DocumentText(path));
        return ini;
    }
    const IniFile& Stored() {
        stored = StoredIni();
        return *stored;
    }
    std::unique_ptr<IniFile> stored;
    std::vector<std::string> StoredList() {
        std::vector<std::string> list;
        Stored().ReadList("Favorites", list, "");
        return list;
    }
    vlmtest::TempDir dir;
    ScriptedDialogs dialogs;
    // The private folders must point into `dir` before the working-copy folder is taken,
    // or parallel test processes would share one.
    DocumentFiles files = (dir.BecomeHome(), vlmtest::MakeFiles(dialogs));
    std::string path;
    BackgroundWriter writer; // outlives the session
    std::unique_ptr<FileSession> session;
};
} // namespace

TEST_P(BookmarksTest, AddTwiceKeepsOneEntryAndRefreshesThePosition) {
    vlmtest::WriteDocument(path, kBook);
    DocumentState state = Open(1);
    EXPECT_EQ(*AddBookmark(state, Change(), 120, 32, dialogs), BookmarkChange::Added);
    EXPECT_EQ(dialogs.statuses.back(), "Bookmark added for (Two) At Position: (120)");
    EXPECT_EQ(*AddBookmark(state, Change(), 480, 20, dialogs), BookmarkChange::Refreshed);
    EXPECT_EQ(state.BookmarkList, std::vector<std::string>{"Two"});
    EXPECT_EQ(StoredList(), state.BookmarkList);
    EXPECT_EQ(Stored().ReadInteger("Favorite_Two", "Pos", -1), 480);
    EXPECT_EQ(Stored().ReadInteger("Favorite_Two", "FontSize", -1), 20);
    EXPECT_EQ(BookmarkPosition(Stored(), "two"), 480);
    EXPECT_EQ(BookmarkPosition(Stored(), "Three"), -1);
    EXPECT_EQ(state.DocumentPath, path);
    EXPECT_TRUE(vlmtest::Leftovers(*PrivateRuntimeFolder()).empty());
}

TEST_P(BookmarksTest, ThePlaceInTheTextIsKeptBesideThePixels) {
    vlmtest::WriteDocument(path, kBook);
    DocumentState state = Open(1);
    ASSERT_TRUE(AddBookmark(state, Change(), 120, 32, dialogs, {1, 345}));
    EXPECT_EQ(Stored().ReadInteger("Favorite_Two", "Pos", -1), 120) << "still read by all";
    EXPECT_EQ(BookmarkTextPlace(Stored(), "Two").part, 1);
    EXPECT_EQ(BookmarkTextPlace(Stored(), "Two").character, 345);

    // Pixels written by a reader that knows only them: the place no longer belongs.
    session->Change([](IniFile& ini) { ini.WriteInteger("Favorite_Two", "Pos", 480); });
    EXPECT_FALSE(BookmarkTextPlace(Stored(), "Two").Known());
    // Refreshed without a place: none is left behind.
    ASSERT_TRUE(AddBookmark(state, Change(), 120, 32, dialogs));
    EXPECT_EQ(Stored().ReadString("Favorite_Two", "Place", "none"), "none");
}

TEST_P(BookmarksTest, RemoveKeepsTheSectionForALaterAdd) {
    vlmtest::WriteDocument(path, kBook);
    DocumentState state = Open(0);
    ASSERT_TRUE(AddBookmark(state, Change(), 10, 32, dialogs));
    state.CurrentSection = 2;
    ASSERT_TRUE(AddBookmark(state, Change(), 30, 32, dialogs));

    // No row selected: the bookmark of the section on show goes.
    EXPECT_EQ(*RemoveBookmark(state, Change(), "", dialogs), BookmarkChange::Removed);
    EXPECT_EQ(dialogs.warnings.back().message, "Bookmark removed! For: Three");
    EXPECT_EQ(StoredList(), std::vector<std::string>{"One"});
    EXPECT_EQ(Stored().ReadInteger("Favorite_Three", "Pos", -1), 30) << "section kept";

    EXPECT_EQ(*AddBookmark(state, Change(), 99, 32, dialogs), BookmarkChange::Added);
    EXPECT_EQ(Stored().ReadInteger("Favorite_Three", "Pos", -1), 99);
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"One", "Three"}));

    // A selected row is removed whatever is on show; nothing selected, nothing on show:
    // nothing happens.
    state.CurrentSection = -1;
    EXPECT_EQ(*RemoveBookmark(state, Change(), "One", dialogs), BookmarkChange::Removed);
    EXPECT_EQ(dialogs.warnings.back().message, "Bookmark removed!");
    EXPECT_EQ(*RemoveBookmark(state, Change(), "", dialogs), BookmarkChange::Nothing);
    EXPECT_EQ(*AddBookmark(state, Change(), 5, 32, dialogs), BookmarkChange::Nothing);
    EXPECT_EQ(StoredList(), std::vector<std::string>{"Three"});
}

TEST_P(BookmarksTest, CheckDropsBookmarksOfVanishedSections) {
    vlmtest::WriteDocument(path, std::string(kBook) +
                                     "[Favorites]\nCount=3\n1=Two\n2=Old Name\n3=three\n"
                                     "[Favorite_Two]\nPos=5\n[Favorite_Old Name]\nPos=7\n");
    DocumentState state = Open(-1);
    EXPECT_EQ(*CheckBookmarks(state, Change()), BookmarkChange::Removed);
    EXPECT_EQ(state.BookmarkList, (std::vector<std::string>{"Two", "three"}));
    EXPECT_EQ(StoredList(), state.BookmarkList);
    EXPECT_FALSE(Stored().SectionExists("Favorite_Old Name"));
    EXPECT_TRUE(Stored().SectionExists("Favorite_Two"));
    EXPECT_EQ(*CheckBookmarks(state, Change()), BookmarkChange::Kept);

    DocumentState none;
    EXPECT_EQ(*CheckBookmarks(none, Change()), BookmarkChange::Nothing);
}

// Bookmarks at different places of one chapter are each their own entry; the first of the
// chapter stays where readers that know one bookmark per chapter look for it.
TEST_P(BookmarksTest, SeveralPlacesInOneChapterAreSeveralBookmarks) {
    vlmtest::WriteDocument(path, kBook);
    DocumentState state = Open(1);
    EXPECT_EQ(*AddBookmark(state, Change(), 100, 32, dialogs, {0, 10}), BookmarkChange::Added);
    EXPECT_EQ(*AddBookmark(state, Change(), 500, 32, dialogs, {0, 400}), BookmarkChange::Added);
    EXPECT_EQ(*AddBookmark(state, Change(), 900, 20, dialogs, {1, 7}), BookmarkChange::Added);
    // The same place again, at other pixels (another text size): refreshed, not doubled.
    EXPECT_EQ(*AddBookmark(state, Change(), 650, 40, dialogs, {0, 400}), BookmarkChange::Refreshed);
    EXPECT_EQ(state.BookmarkList, (std::vector<std::string>{"Two", "Two (2)", "Two (3)"}));

    // What an older reader reads: one entry for the chapter, at the first bookmark.
    EXPECT_EQ(StoredList(), std::vector<std::string>{"Two"});
    EXPECT_EQ(BookmarkPosition(Stored(), "Two"), 100);
    EXPECT_EQ(BookmarkTextPlace(Stored(), "Two").character, 10);
    std::vector<std::string> more;
    Stored().ReadList("MoreBookmarks", more, "");
    EXPECT_EQ(more, (std::vector<std::string>{"650,40,0,400,Two", "900,20,1,7,Two"}));

    // Read again as the reader opens it, each caption leads to its own place.
    DocumentState again;
    ASSERT_TRUE(ReadDocumentIntoState(again, path, 0, files, dialogs));
    EXPECT_EQ(again.BookmarkList, state.BookmarkList);
    const auto third = FindBookmark(Stored(), "Two (3)");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->section, "Two");
    EXPECT_EQ(third->pos, 900);
    EXPECT_EQ(third->place.part, 1);
    EXPECT_EQ(third->place.character, 7);
    EXPECT_FALSE(FindBookmark(Stored(), "Two (4)"));

    // Removing the first: the next takes the old keys; removing the one on show without a
    // selection takes the chapter's first.
    EXPECT_EQ(*RemoveBookmark(state, Change(), "Two", dialogs), BookmarkChange::Removed);
    EXPECT_EQ(state.BookmarkList, (std::vector<std::string>{"Two", "Two (2)"}));
    EXPECT_EQ(BookmarkPosition(Stored(), "Two"), 650);
    EXPECT_EQ(BookmarkTextPlace(Stored(), "Two").character, 400);
    EXPECT_EQ(Stored().ReadInteger("Favorite_Two", "FontSize", -1), 40);
    EXPECT_EQ(*RemoveBookmark(state, Change(), "", dialogs), BookmarkChange::Removed);
    EXPECT_EQ(state.BookmarkList, std::vector<std::string>{"Two"});
    EXPECT_EQ(BookmarkPosition(Stored(), "Two"), 900);
    EXPECT_FALSE(Stored().SectionExists("MoreBookmarks")) << "none left: no section";
}

// A [MoreBookmarks] list damaged by hand: a Count far beyond its entries, entries that are
// no bookmark, one of a section gone, one whose chapter has no [Favorites] entry.
TEST_P(BookmarksTest, DamagedFurtherBookmarksAreSkippedAndRepaired) {
    vlmtest::WriteDocument(path, std::string(kBook) +
                                     "[Favorites]\nCount=1\n1=Two\n[Favorite_Two]\nPos=5\n"
                                     "[MoreBookmarks]\nCount=2147483647\n1=x,1,0,5,Two\n"
                                     "2=40,32,0,7,Two\n3=50,32,0,9\n4=50,32,0,9,\n"
                                     "5=60,20,0,3,Three\n7=80,20,0,1,Gone\n9=70,20,1,2,One\n");
    DocumentState state = Open(-1);
    EXPECT_EQ(state.BookmarkList,
              (std::vector<std::string>{"Two", "Two (2)", "Three", "Gone", "One"}));
    EXPECT_EQ(*CheckBookmarks(state, Change()), BookmarkChange::Removed);
    EXPECT_EQ(state.BookmarkList, (std::vector<std::string>{"Two", "Two (2)", "Three", "One"}));
    EXPECT_EQ(StoredList(), (std::vector<std::string>{"Two", "Three", "One"}));
    EXPECT_EQ(BookmarkPosition(Stored(), "Three"), 60) << "takes the keys older readers read";
    EXPECT_EQ(BookmarkTextPlace(Stored(), "One").part, 1);
    EXPECT_EQ(BookmarkPosition(Stored(), "Two"), 5) << "untouched";
    std::vector<std::string> more;
    Stored().ReadList("MoreBookmarks", more, "");
    EXPECT_EQ(more, std::vector<std::string>{"40,32,0,7,Two"});
}

// A change that fails leaves the list and the path as they were. Written back through the
// document's working copy, as a change made in one go is, a vanished document fails the
// change and is never made again.
TEST_P(BookmarksTest, VanishedDocumentIsNeverRecreated) {
    vlmtest::WriteDocument(path, kBook);
    DocumentState state = Open(1);
    ASSERT_TRUE(RemoveFile(path));
    const DocumentChanger writeBack =
        [&](const std::function<void(IniFile&)>& change) -> Result<std::string> {
        auto editor = WorkingCopyEditor::Open(files, path);
        if (!editor) return std::unexpected(editor.error());
        change((*editor)->Ini());
        return (*editor)->WriteBack();
    };
    auto added = AddBookmark(state, writeBack, 1, 32, dialogs);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().code, ErrorCode::NotFound);
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(state.BookmarkList.empty());
    EXPECT_EQ(state.DocumentPath, path);
}

INSTANTIATE_TEST_SUITE_P(BothForms, BookmarksTest, ::testing::Values(".vlm", ".stxt"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(BookmarkTexts, MenuAndStatus) {
    DocumentState state;
    state.SectionList = {"One"};
    EXPECT_EQ(AddBookmarkCaption(state), "Add");
    state.CurrentSection = 0;
    EXPECT_EQ(AddBookmarkCaption(state), "Add: One");
    EXPECT_EQ(BookmarkLoadedMessage("One", -1), "Favorite Loaded (One) At positon: (-1)");
}

// Captions are unique even where a section's own name looks like a numbered caption.
TEST(BookmarkTexts, CaptionsNeverRepeat) {
    std::vector<StoredBookmark> bookmarks(5);
    const char* sections[] = {"A", "A", "A (2)", "a (2)", "B"};
    for (std::size_t i = 0; i < bookmarks.size(); ++i)
        bookmarks[i].section = sections[i];
    CaptionBookmarks(bookmarks);
    std::vector<std::string> captions;
    for (const auto& b : bookmarks)
        captions.push_back(b.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"A", "A (2)", "A (2) (2)", "a (2) (3)", "B"}));
}
