/*
 * Runs the recent-files, favourites and list-manager functions on real files in a temporary
 * folder, since much of what they do depends on whether a listed path still exists. Recent lists
 * make a round trip through an in-memory IniFile, while favourites and manager entries are plain
 * lists that the functions change in place. ScriptedDialogs stands in for the user: a test loads
 * its answers before the call that asks, then reads back the recorded questions and warnings.
 */
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "core/ini/IniFile.h"
#include "core/settings/FileLists.h"

using namespace vlm;
using vlmtest::ScriptedDialogs;

namespace {
// googletest builds a new fixture for each test, so neither the folder nor the stored lists carry
// over from one test to the next.
class FileListsTest : public ::testing::Test {
protected:
    void SetUp() override { dir.BecomeHome(); }
    // Creates `count` documents and returns their paths.
    FileList MakeDocuments(int count, const std::string& prefix = "doc") {
        // Index i of the result is the file named prefix plus i, which lets tests name an expected
        // order by index.
        FileList paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.File(prefix + std::to_string(i) + ".vlm"));
            vlmtest::WriteFile(paths.back(), "x");
        }
        return paths;
    }
    FileList StoredRecent() {
        FileList list;
        config.ReadList("FileMRU", list, "");
        return list;
    }
    void StoreRecent(const FileList& list) { config.WriteList("FileMRU", list); }
    vlmtest::TempDir dir;
    IniFile config; // the configuration's store, as the window holds it
};
} // namespace

TEST_F(FileListsTest, RecentFilesMoveToTheTopAndAreCulled) {
    const FileList docs = MakeDocuments(31);
    AddRecentFile(config, docs[0], true, 30);
    AddRecentFile(config, docs[1], true, 30);
    EXPECT_EQ(StoredRecent(), (FileList{docs[1], docs[0]}));
    // The same path in other letters is the same entry: it moves, keeping its spelling.
    std::string shouted = docs[0];
    // The last eight characters are exactly "doc0.vlm", so only the file name changes case and the
    // folder part stays as it was.
    shouted.replace(shouted.size() - 8, 8, "DOC0.VLM");
    AddRecentFile(config, shouted, true, 30);
    EXPECT_EQ(StoredRecent(), (FileList{docs[0], docs[1]}));

    // Two entries plus 29 more make 31, one above the limit of 30. Adding docs[0] again had pushed
    // docs[1] to the bottom, so docs[1] is the one cut.
    for (int i = 2; i < 31; ++i)
        AddRecentFile(config, docs[i], true, 30);
    FileList stored = StoredRecent();
    ASSERT_EQ(stored.size(), 30u);
    EXPECT_EQ(stored.front(), docs[30]);
    EXPECT_EQ(stored.back(), docs[0]) << "docs[1] was the oldest and went";

    // Vanished files drop out; without culling the list grows.
    StoreRecent({dir.File("gone.vlm"), docs[5]});
    // With culling on, the limit of 1 would leave a single entry; two remaining shows that false
    // switches the limit off, though not the removal of missing files.
    AddRecentFile(config, docs[6], false, 1);
    EXPECT_EQ(StoredRecent(), (FileList{docs[6], docs[5]}));
}

TEST_F(FileListsTest, OpeningTheRecentMenuPrunesTheStoredList) {
    const FileList docs = MakeDocuments(22);
    // The rows pin both sides of the threshold: 21 entries stay whole, while 22 are cut to 20, not
    // to 21.
    struct Case {
        std::size_t stored;
        std::size_t kept;
    } cases[] = {{22, 20}, {21, 21}, {3, 3}};
    for (const auto& c : cases) {
        StoreRecent(FileList(docs.begin(), docs.begin() + static_cast<long>(c.stored)));
        auto items = PrepareRecentFilesMenu(config);
        EXPECT_EQ(items.size(), c.kept) << c.stored;
        EXPECT_EQ(StoredRecent().size(), c.kept) << c.stored;
    }
    const std::string plain = dir.File("notes.STXT");
    vlmtest::WriteFile(plain, "x");
    // The missing path sits between two existing ones, so the items must close the gap and keep
    // their order. The capitals in .STXT must not prevent its own icon, 9 against 8 for .vlm.
    StoreRecent({plain, dir.File("missing.vlm"), docs[0]});
    auto items = PrepareRecentFilesMenu(config);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "notes.STXT");
    EXPECT_EQ(items[0].hint, plain);
    EXPECT_EQ(items[0].icon, 9);
    EXPECT_EQ(items[1].icon, 8);
}

TEST_F(FileListsTest, FavoriteFilesAddDeleteAndCheck) {
    const FileList docs = MakeDocuments(3, "b");
    FileList favorites;
    // The later name goes in first, so the order expected below can only come from sorting.
    EXPECT_TRUE(AddFavoriteFile(favorites, docs[2]));
    EXPECT_TRUE(AddFavoriteFile(favorites, docs[0]));
    EXPECT_FALSE(AddFavoriteFile(favorites, docs[0])) << "twice keeps one entry";
    EXPECT_FALSE(AddFavoriteFile(favorites, "")) << "no document open";
    EXPECT_EQ(favorites, (FileList{docs[0], docs[2]}));
    EXPECT_TRUE(DeleteFavoriteFile(favorites, docs[2]));
    EXPECT_FALSE(DeleteFavoriteFile(favorites, docs[2]));

    ScriptedDialogs dialogs;
    favorites = {dir.File("gone2.vlm"), docs[1], dir.File("gone1.vlm"), docs[0]};
    EXPECT_EQ(CheckFavoriteFiles(favorites, dialogs), 0) << "answered No";
    EXPECT_EQ(favorites.size(), 4u);
    // One answer for each of the next two calls: the question comes even when nothing turns out to
    // be missing, which is why three questions are counted at the end.
    dialogs.answers = {true, true};
    EXPECT_EQ(CheckFavoriteFiles(favorites, dialogs), 2);
    EXPECT_EQ(favorites, (FileList{docs[0], docs[1]}));
    EXPECT_EQ(dialogs.warnings.back().message, "2 favorites removed due to being missing.");
    EXPECT_EQ(CheckFavoriteFiles(favorites, dialogs), 0);
    EXPECT_EQ(dialogs.warnings.size(), 1u) << "nothing missing, nothing shown";
    EXPECT_EQ(dialogs.questions, (std::vector<std::string>(3, "Are you sure?")));

    const auto items = FavoriteFileMenuItems(favorites);
    EXPECT_EQ(items[0].caption, "b0");
    EXPECT_EQ(items[0].hint, docs[0]);
    EXPECT_EQ(items[0].icon, 32);
}

TEST_F(FileListsTest, FavoritePromptOnTheRightOpensOnly) {
    const std::string doc = dir.File("Saga.vlm");
    FileList favorites = {dir.File("zz.vlm")};
    // The offer is tied to exact counts, not to reaching them: 25 asks, but 26 does not.
    for (int n = 1; n <= 70; ++n)
        EXPECT_EQ(ShouldOfferFavorite(favorites, doc, n), n == 25 || n == 35 || n == 60) << n;
    EXPECT_FALSE(ShouldOfferFavorite({doc}, doc, 25)) << "already a favourite";

    ScriptedDialogs dialogs;
    // No answer is scripted, so the question counts as No and the document stays out of the list,
    // leaving it free to be offered at 60.
    EXPECT_FALSE(OfferFavoriteFile(favorites, doc, 35, dialogs));
    EXPECT_EQ(dialogs.questions.back(), "You have now opened this document 35 times.\n\r"
                                        "Would you like to add it to your favorites?");
    dialogs.answers = {true};
    EXPECT_TRUE(OfferFavoriteFile(favorites, doc, 60, dialogs));
    EXPECT_EQ(favorites, (FileList{doc, dir.File("zz.vlm")})) << "added, sorted";
    // The offer receives only the list and no store, so saving is a separate step.
    WriteFavoriteFiles(config, favorites); // what the window then saves at once
    FileList stored;
    config.ReadList("FileFav", stored, "");
    EXPECT_EQ(stored, favorites);
}

TEST_F(FileListsTest, ManagerOperations) {
    const FileList docs = MakeDocuments(2, "m");
    ScriptedDialogs dialogs;
    FileList entries = {docs[0]};
    // The duplicate is skipped, the rest are appended in the given order without sorting, and
    // x.vlm is accepted although it was never created.
    ManagerAddFiles(entries, {docs[0], dir.File("x.vlm"), docs[1]});
    EXPECT_EQ(entries, (FileList{docs[0], dir.File("x.vlm"), docs[1]}));

    EXPECT_EQ(ManagerDeleteSelected(entries, {}, dialogs), 0);
    EXPECT_TRUE(dialogs.questions.empty()) << "nothing selected, nothing asked";
    dialogs.answers = {true};
    // Both indices refer to the list before deletion. Were entry 0 removed first without
    // adjustment, index 2 would lie past the end of the two left.
    EXPECT_EQ(ManagerDeleteSelected(entries, {2, 0}, dialogs), 2);
    EXPECT_EQ(dialogs.questions.back(), "Are you sure you want to delete 2 items?");
    EXPECT_EQ(entries, (FileList{dir.File("x.vlm")}));

    dialogs.answers = {true};
    EXPECT_EQ(ManagerCheckFiles(entries, dialogs), 1);
    EXPECT_EQ(dialogs.questions.back(), "Are you sure, this action may remove items?");
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(ManagerDeletedMessage(1), "1 items deleted!");
}
