/*
 * Checks how a document becomes a DocumentState, and the small rules around that. The
 * DocumentRules tests call single functions on plain values. Most DocumentLoaderTest tests write a
 * file into a temporary home and load it with ReadDocumentIntoState, which gets its text through
 * DocumentFiles; the counting test calls ReadOpenedDocument on an INI text in memory instead. A
 * load that succeeds replaces the state and resets the current section, while a failed one leaves
 * the open document as it was.
 */
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "ScriptedDialogs.h"
#include "core/document/DocumentLoader.h"
#include "core/platform/OsFacts.h"

using namespace vlm;
using vlmtest::ScriptedDialogs;

namespace {
// Ten sections are listed but only S1 and S2 have text, and the others count as no words. Markup
// such as [H1] and [B] is not counted either, so the total is 2 + 5 + 3 = 10 words, or an average
// of 1 per section.
const char* kTenSections =
    "[Sections]\nCount=10\n1=S1\n2=S2\n3=S3\n4=S4\n5=S5\n6=S6\n7=S7\n8=S8\n9=S9\n10=S10\n"
    "[Section_S1]\nCount=2\n1=[H1]Chapter One[/H1]\n2=It was a [B]dark[/B] night.\n"
    "[Section_S2]\nCount=1\n1=one two three\n";

class DocumentLoaderTest : public ::testing::Test {
protected:
    // Runs before the test body, so the temporary home is in place before MakeFiles asks for the
    // private runtime folder.
    void SetUp() override { dir.BecomeHome(); }
    vlmtest::TempDir dir;
    ScriptedDialogs dialogs;
};
} // namespace

TEST(DocumentRules, TypeCheckAcceptsOnlyDocumentsInAnyCase) {
    // The extension decides, without regard to case. A working copy's ".~vlm" is refused, and so
    // is a file merely named "vlm", which has no extension.
    struct Case {
        const char* path;
        bool accepted;
    } cases[] = {{"/b/BOOK.VLM", true},   {"/b/a.stxt", true},    {"/b/a.StXt", true},
                 {"/b/book.~vlm", false}, {"/b/book.txt", false}, {"/b/vlm", false}};
    for (const auto& c : cases) {
        // Made anew for each case, because the warnings are counted from zero.
        ScriptedDialogs dialogs;
        EXPECT_EQ(CheckDocumentType(c.path, dialogs), c.accepted) << c.path;
        if (c.accepted) {
            EXPECT_TRUE(dialogs.warnings.empty());
        } else {
            ASSERT_EQ(dialogs.warnings.size(), 1u);
            EXPECT_EQ(dialogs.warnings[0].title, "VLMReader");
            EXPECT_EQ(dialogs.warnings[0].message,
                      ExtractFileName(c.path) + "\n\rUnsupported file!");
        }
    }
}

TEST(DocumentRules, CachedWordCountAndOpenCount) {
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123. A sign, a space, a decimal
    // point or no digits at all gives no value, and the loader then counts the words itself.
    struct Case {
        const char* text;
        std::optional<std::int32_t> total;
    } cases[] = {{"12,345", 12345},      {"0", 0},
                 {"1,2,3", 123},         {"-1", std::nullopt},
                 {"", std::nullopt},     {"12.5", std::nullopt},
                 {"many", std::nullopt}, {" 12", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseCachedWordCount(c.text), c.total) << c.text;
    // -1 is treated like 0, so the first opening is stored as 1.
    EXPECT_EQ(NextOpenCount(-1), 1);
    EXPECT_EQ(NextOpenCount(0), 1);
    EXPECT_EQ(NextOpenCount(24), 25);
}

TEST(DocumentRules, ReadingStateForTheLibrary) {
    DocumentState state;
    // Without a document path there is nothing to store, whatever position and font size are
    // passed.
    EXPECT_TRUE(ReadingStateForLibrary(state, 10, 32).empty());
    state.DocumentPath = "/b/a.vlm";
    state.SectionList = {"One", "Two"};
    using Values = std::vector<std::pair<std::string, std::string>>;
    // No section has been chosen yet, so LastChapter is left out and a stored chapter is not
    // overwritten with nothing.
    EXPECT_EQ(ReadingStateForLibrary(state, 120, 28),
              (Values{{"LastPos", "120"}, {"LastFontSize", "28"}}));
    // The index starts at 0, so 1 names "Two". A position of 0 is still stored, as it is a real
    // place in the text.
    state.CurrentSection = 1;
    EXPECT_EQ(ReadingStateForLibrary(state, 0, 32),
              (Values{{"LastChapter", "Two"}, {"LastPos", "0"}, {"LastFontSize", "32"}}));
}

TEST_F(DocumentLoaderTest, ReadsPropertiesWithDefaultsAndCountsWords) {
    const std::string path = dir.File("My Story.vlm");
    // Only Genre is given, so the other properties show their defaults: the title comes from the
    // file name without its extension and the author from the current user.
    vlmtest::WriteDocument(path, std::string("[Properties]\nGenre=Noir\n") + kTenSections +
                                     "[Favorites]\nCount=1\n1=S2\n"
                                     "[Properties_Notes]\nCount=2\n1=a\n2=b\n");
    auto files = vlmtest::MakeFiles(dialogs);
    DocumentState state;
    // A leftover from an earlier document, set so that the reset to -1 checked below is visible.
    state.CurrentSection = 3;
    auto width = ReadDocumentIntoState(state, path, std::nullopt, files, dialogs);
    ASSERT_TRUE(width) << width.error().message;
    EXPECT_EQ(*width, 256);
    const DocumentProperties& p = state.Properties;
    EXPECT_EQ(p.Title, "My Story");
    EXPECT_EQ(p.Author, CurrentUserName());
    EXPECT_EQ(p.Genre, "Noir");
    EXPECT_EQ(p.Website, "");
    // Each note line ends in CR LF, the last one included.
    EXPECT_EQ(p.Notes, "a\r\nb\r\n");
    EXPECT_TRUE(p.CanSelect);
    EXPECT_EQ(p.ChapterCount, 10);
    EXPECT_EQ(p.TotalCount, 10); // "Chapter One It was a dark night" + "one two three"
    EXPECT_EQ(p.AvgChapterCount, 1);
    EXPECT_EQ(state.DocumentPath, path);
    EXPECT_EQ(state.SectionList.size(), 10u);
    EXPECT_EQ(state.BookmarkList, std::vector<std::string>{"S2"});
    EXPECT_EQ(state.CurrentSection, -1);
    EXPECT_EQ(dialogs.statuses,
              (std::vector<std::string>{"Reading properties and doing calculations...",
                                        path + " Loaded File!"}));
    EXPECT_TRUE(vlmtest::Leftovers(*PrivateRuntimeFolder()).empty())
        << "the working copy is discarded";
}

TEST_F(DocumentLoaderTest, CachedTotalIsUsedAsItStands) {
    const std::string path = dir.File("cached.vlm");
    vlmtest::WriteDocument(path, kTenSections);
    auto files = vlmtest::MakeFiles(dialogs);
    DocumentState state;
    // The text holds ten words, so a total of 12345 shows that nothing was counted. The average is
    // an integer division: 12345 / 10 gives 1234.
    ASSERT_TRUE(ReadDocumentIntoState(state, path, ParseCachedWordCount("12,345"), files, dialogs));
    EXPECT_EQ(state.Properties.TotalCount, 12345);
    EXPECT_EQ(state.Properties.AvgChapterCount, 1234);
}

TEST_F(DocumentLoaderTest, CountingReportsEachSectionAndStopsWhenAsked) {
    IniFile ini;
    ini.LoadText(kTenSections);
    std::vector<std::pair<std::size_t, std::size_t>> heard;
    // The callback hears how many sections are done out of the total, and its return value says
    // whether to go on. Sections without text are reported too, hence ten calls.
    auto doc = ReadOpenedDocument(ini, "/books/ten.stxt", std::nullopt,
                                  [&](std::size_t done, std::size_t total) {
                                      heard.emplace_back(done, total);
                                      return true;
                                  });
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->properties.TotalCount, 10);
    ASSERT_EQ(heard.size(), 10u); // once per section
    EXPECT_EQ(heard.back(), (std::pair<std::size_t, std::size_t>{10, 10}));

    heard.clear();
    // The callback agrees after sections 1 and 2 and refuses at 3. The whole read then fails, so
    // no partial total can be taken for a real one.
    EXPECT_FALSE(ReadOpenedDocument(ini, "/books/ten.stxt", std::nullopt,
                                    [&](std::size_t done, std::size_t total) {
                                        heard.emplace_back(done, total);
                                        return done < 3;
                                    }));
    EXPECT_EQ(heard.size(), 3u) << "no section is counted after the stop";

    heard.clear();
    EXPECT_TRUE(ReadOpenedDocument(ini, "/books/ten.stxt", 12345,
                                   [&](std::size_t done, std::size_t total) {
                                       heard.emplace_back(done, total);
                                       return false;
                                   }))
        << "a cached total reads no section, so there is nothing to stop";
    EXPECT_TRUE(heard.empty());
}

TEST_F(DocumentLoaderTest, HeaderAndOptionValues) {
    // CanSelect is true when missing, and both "1" and "True" switch it on. A PanelWidth that is
    // missing or not a number falls back to 256.
    struct Case {
        const char* lines;
        bool canSelect;
        std::int32_t panelWidth;
    } cases[] = {
        {"[Header]\nCanSelect=0\n", false, 256},
        {"[Header]\nCanSelect=True\n", true, 256},
        {"[Header]\nCanSelect=1\n[Options]\nPanelWidth=300\n", true, 300},
        {"[Options]\nPanelWidth=wide\n", true, 256},
    };
    auto files = vlmtest::MakeFiles(dialogs);
    for (const auto& c : cases) {
        // Every case writes the same path again, so the file holds only the lines of the current
        // case.
        const std::string path = dir.File("h.stxt");
        vlmtest::WriteDocument(path, c.lines);
        DocumentState state;
        auto width = ReadDocumentIntoState(state, path, std::nullopt, files, dialogs);
        ASSERT_TRUE(width);
        EXPECT_EQ(*width, c.panelWidth) << c.lines;
        EXPECT_EQ(state.Properties.CanSelect, c.canSelect) << c.lines;
    }
}

TEST_F(DocumentLoaderTest, DocumentWithoutSectionsHasNoAverage) {
    const std::string path = dir.File("empty.stxt");
    vlmtest::WriteDocument(path, "[Properties]\nTitle=Nothing Here\n");
    auto files = vlmtest::MakeFiles(dialogs);
    DocumentState state;
    ASSERT_TRUE(ReadDocumentIntoState(state, path, std::nullopt, files, dialogs));
    EXPECT_EQ(state.Properties.ChapterCount, 0);
    EXPECT_EQ(state.Properties.AvgChapterCount, 0);
    // Even a cached total of 500 gives an average of 0, because with no chapters there is nothing
    // to divide by.
    ASSERT_TRUE(ReadDocumentIntoState(state, path, 500, files, dialogs));
    EXPECT_EQ(state.Properties.AvgChapterCount, 0);
    EXPECT_TRUE(FileExists(path)) << "a plain document is its own working copy and stays";
}

TEST_F(DocumentLoaderTest, DamagedDocumentKeepsTheOpenOne) {
    const std::string good = dir.File("good.stxt");
    vlmtest::WriteDocument(good, kTenSections);
    const std::string bad = dir.File("bad.vlm");
    vlmtest::WriteFile(bad, "this is not compressed");
    auto files = vlmtest::MakeFiles(dialogs);
    DocumentState state;
    ASSERT_TRUE(ReadDocumentIntoState(state, good, std::nullopt, files, dialogs));
    // A successful load sets this to -1, so finding 1 afterwards shows that the failed load did
    // not touch the state.
    state.CurrentSection = 1;
    auto result = ReadDocumentIntoState(state, bad, std::nullopt, files, dialogs);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::NotZlib);
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the bare file name.
    EXPECT_EQ(dialogs.warnings[0].message.rfind("bad.vlm\n\r", 0), 0u);
    EXPECT_EQ(state.DocumentPath, good);
    EXPECT_EQ(state.CurrentSection, 1);
    EXPECT_EQ(state.SectionList.size(), 10u);
}
