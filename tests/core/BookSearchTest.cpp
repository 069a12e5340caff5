/*
 * Builds small books as INI text in memory and checks how they are indexed, searched, quoted and
 * listed. A store feeds a BookIndex, which takes in one section per BuildFor call when the
 * deadline has passed; a BookSearch then reads that index through repeated Continue calls until
 * one returns true. Text must be asked for with WantText before a search can finish, and the index
 * may still be growing while a search is under way. The last two tests call plain functions for
 * snippets and menu ranges and need no index.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/document/BookIndex.h"
#include "core/document/BookSearch.h"
#include "core/document/ContentsMenuRange.h"
#include "core/document/StripMarkup.h"
#include "core/ini/IniFile.h"

using namespace vlm;

namespace {
// Sections "A", "B", "C" of a store, each a list of lines.
std::unique_ptr<IniFile> Store(const std::vector<std::vector<std::string>>& sections) {
    // INI keys count from 1 while the vectors count from 0, hence the i + 1. {{"a"}, {}} lists 1=A
    // and 2=B, then writes Section_A with Count=1 and Section_B with Count=0. Names are single
    // letters, so a store is meant for at most 26 sections.
    std::string text = "[Sections]\r\nCount=" + std::to_string(sections.size()) + "\r\n";
    for (std::size_t i = 0; i < sections.size(); ++i)
        text += std::to_string(i + 1) + "=" + std::string(1, char('A' + i)) + "\r\n";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        text += "[Section_" + std::string(1, char('A' + i)) +
                "]\r\nCount=" + std::to_string(sections[i].size()) + "\r\n";
        for (std::size_t l = 0; l < sections[i].size(); ++l)
            text += std::to_string(l + 1) + "=" + sections[i][l] + "\r\n";
    }
    auto ini = std::make_unique<IniFile>();
    ini->LoadText(text);
    return ini;
}

// Asks for the text before the first slice, so the index returned holds both word counts and text.
// The deadline is always "now", which makes the loop go one section at a time. The names must be
// those Store gave, "A" onwards.
BookIndex Built(const IniFile& store, std::vector<std::string> names) {
    BookIndex index(std::move(names));
    index.WantText();
    while (!index.BuildFor(store, BookIndex::Clock::now())) {
    }
    return index;
}

// Keeps the order of the hits, so comparing with a list also checks the reading order. Occurrences
// count from 0 within their section.
std::vector<std::pair<int, int>> Places(const BookSearch& search) {
    std::vector<std::pair<int, int>> places;
    for (const auto& hit : search.Hits())
        places.emplace_back(hit.section, hit.occurrence);
    return places;
}
} // namespace

TEST(BookIndex, BuildsInSlicesWithTheReadersWordCountsAndTheTextOnlyWhenWanted) {
    const auto storePtr =
        Store({{"[H1]One[/H1]", "The [B]lamp[/B] keeper."}, {"Second, part"}, {}});
    const IniFile& store = *storePtr;
    BookIndex index({"A", "B", "C"});
    // A deadline already past still moves on by one section per call.
    EXPECT_FALSE(index.BuildFor(store, BookIndex::Clock::now()));
    EXPECT_EQ(index.Sections().size(), 1u);
    EXPECT_FALSE(index.BuildFor(store, BookIndex::Clock::now()));
    EXPECT_TRUE(index.BuildFor(store, BookIndex::Clock::now()));
    // Held as a reference across the later BuildFor calls: the text read through it at the end was
    // not there when it was taken.
    const auto& sections = index.Sections();
    EXPECT_TRUE(sections[0].text.empty()) << "no text until it is wanted";
    // Asking for text reopens an index that had reported itself finished. BuildFor returns false
    // again and goes through the sections once more, one per call.
    index.WantText();
    EXPECT_FALSE(index.BuildFor(store, BookIndex::Clock::now()));
    EXPECT_EQ(index.TextCount(), 1u);
    while (!index.BuildFor(store, BookIndex::Clock::now())) {
    }
    EXPECT_TRUE(index.TextComplete());
    EXPECT_EQ(sections[0].text, "One\nThe lamp keeper.\n") << "markup taken out";
    EXPECT_EQ(sections[0].words, CountSectionWords({"[H1]One[/H1]", "The [B]lamp[/B] keeper."}));
    // Running sums: "One The lamp keeper." has 4 words and "Second, part" has 2, giving 0, 4 and 6
    // before each section. The empty third section adds nothing, so the total is also 6.
    EXPECT_EQ((std::vector<std::int64_t>{index.WordsBefore(0), index.WordsBefore(1),
                                         index.WordsBefore(2), index.TotalWords()}),
              (std::vector<std::int64_t>{0, 4, 6, 6}));
}

TEST(BookSearch, FindsInReadingOrderWithTheChosenMatching) {
    const auto storePtr = Store({{"Storm over the harbour; the STORM rose.", "Stormy weather"},
                                 {"No such word here"},
                                 {"A storm-lantern", "storm"}});
    const BookIndex index = Built(*storePtr, {"A", "B", "C"});
    struct Case {
        const char* query;
        SearchOptions options;
        // The occurrence numbers the matches of this query, not the places of the word. With case
        // respected, "Storm" skips "STORM" in the first section, so the start of "Stormy" is
        // occurrence 1 there. As a whole word, "storm" still matches in "storm-lantern", because
        // the hyphen ends a word.
        std::vector<std::pair<int, int>> places; // section, occurrence in it
    } cases[] = {
        {"storm", {}, {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}}},
        {"Storm", {true, false}, {{0, 0}, {0, 1}}},
        {"storm", {false, true}, {{0, 0}, {0, 1}, {2, 0}, {2, 1}}}, // "Stormy" is not the word
        {"STORM ROSE", {}, {{0, 0}}},
        {"; THE", {}, {{0, 0}}},             // a first byte that is no letter
        {"HER\n", {}, {{0, 0}}},             // up to the last byte of a section
        {"STORM-LANTERN\nSTORM\nX", {}, {}}, // runs past the end
        {"absent", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        BookSearch search(index, c.query, c.options);
        while (!search.Continue(BookIndex::Clock::now())) {
        }
        EXPECT_EQ(Places(search), c.places) << c.query;
    }
    BookSearch search(index, "harbour", {});
    search.Continue(BookIndex::Clock::now() + std::chrono::seconds(1));
    ASSERT_EQ(search.Hits().size(), 1u);
    // The line break between the two lines shows as a space. The section is short enough to be
    // quoted whole, so no dots are added at either end.
    EXPECT_EQ(search.Hits()[0].snippet, "Storm over the harbour; the STORM rose. Stormy weather");
}

TEST(BookSearch, WaitsForTheIndexAndStopsAtTheHitCap) {
    // Gives 9,000 matches for "a" and none for "b". The last check needs the cap to be no higher
    // than that.
    std::vector<std::vector<std::string>> sections(3, {std::string(3000, 'a')});
    const auto storePtr = Store(sections);
    const IniFile& store = *storePtr;
    BookIndex index({"A", "B", "C"});
    index.BuildFor(store, BookIndex::Clock::now()); // one section counted, no text yet
    index.WantText();
    BookSearch search(index, "b", {});
    // A generous deadline does not help here: what is lacking is text from the index, not time.
    EXPECT_FALSE(search.Continue(BookIndex::Clock::now() + std::chrono::seconds(1)))
        << "not done while sections are still to come";
    while (!index.BuildFor(store, BookIndex::Clock::now())) {
    }
    // The same search object carries on with the sections added since its last call, so it needs
    // no restart when the index grows.
    EXPECT_TRUE(search.Continue(BookIndex::Clock::now() + std::chrono::seconds(1)));

    BookSearch many(index, "a", {});
    while (!many.Continue(BookIndex::Clock::now())) {
    }
    EXPECT_EQ(many.Hits().size(), BookSearch::kMaxHits);
}

TEST(BookSearch, BeginsAtTheChapterAskedForAndGoesRoundTheBookOnce) {
    // The word stands more often in the first chapter than the cap allows.
    std::string many;
    // One more than the cap, because of the <=. A search starting at the first chapter would fill
    // up there and never reach "C".
    for (std::size_t i = 0; i <= BookSearch::kMaxHits; ++i)
        many += "king ";
    const auto storePtr = Store({{many}, {"No word here"}, {"The king sleeps; a king wakes."}});
    const IniFile& store = *storePtr;
    BookIndex index({"A", "B", "C"});
    index.WantText();
    index.BuildFor(store, BookIndex::Clock::now()); // only the first chapter indexed yet
    // Places come from the list of names, so "C" is found before it is indexed. An unknown name
    // gives the number of sections, here 3.
    EXPECT_EQ(index.PlaceOf("C"), 2u);
    EXPECT_EQ(index.PlaceOf("Z"), 3u);

    BookSearch search(index, "king", {}, index.PlaceOf("C"));
    EXPECT_FALSE(search.Continue(BookIndex::Clock::now() + std::chrono::seconds(1)))
        << "waits for the chapter it begins at";
    EXPECT_TRUE(search.Hits().empty());
    while (!index.BuildFor(store, BookIndex::Clock::now())) {
    }
    while (!search.Continue(BookIndex::Clock::now())) {
    }
    ASSERT_EQ(search.Hits().size(), BookSearch::kMaxHits);
    EXPECT_EQ(Places(search)[0], std::make_pair(2, 0));
    EXPECT_EQ(Places(search)[1], std::make_pair(2, 1));
    EXPECT_EQ(Places(search)[2], std::make_pair(0, 0)) << "then round from the first chapter";

    // Round once only: every hit once, whichever chapter it began at.
    const auto small = Store({{"a b"}, {"b"}, {"b a"}});
    const BookIndex three = Built(*small, {"A", "B", "C"});
    // 7 lies past the end and is expected to act like 0, so a failed PlaceOf can be passed on as
    // it is.
    for (std::size_t first : {0u, 1u, 2u, 7u}) {
        BookSearch round(three, "b", {}, first);
        while (!round.Continue(BookIndex::Clock::now())) {
        }
        const std::size_t start = first < 3 ? first : 0;
        std::vector<std::pair<int, int>> expected;
        // Each chapter holds one "b", so the occurrence is 0 throughout. Starting at 2, the
        // expected order is sections 2, 0, 1.
        for (std::size_t i = 0; i < 3; ++i)
            expected.emplace_back(int((start + i) % 3), 0);
        EXPECT_EQ(Places(round), expected) << first;
    }
}

TEST(BookSearch, SnippetsKeepWholeCharactersOnOneLine) {
    const std::string text = "Ærø and Ålesund\nlie far north; the ferry to Ærø leaves at dawn.";
    const std::size_t at = text.find("ferry");
    // Offsets and context are in bytes. The 12 bytes after "ferry" are " to " (4), "Ærø" (5) and "
    // le" (3), which ends inside "leaves"; the broken word is dropped and dots take its place.
    const std::string snippet = MakeSnippet(text, at, 5, 12);
    EXPECT_EQ(snippet, "...north; the ferry to Ærø...");
    // Cut inside a two-byte character: the whole character stays or goes.
    for (std::size_t context = 1; context < 30; ++context) {
        // "and" starts at byte 6, after a space and the two bytes of "ø". A context of 2 therefore
        // lands inside "ø" on the left and inside "Å" on the right. From 10 on, the context also
        // takes in the line break.
        const std::string cut = MakeSnippet(text, text.find("and"), 3, context);
        EXPECT_EQ(cut.find('\n'), std::string::npos);
        for (std::size_t i = 0; i < cut.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(cut[i]);
            // A two-byte UTF-8 character starts with the bits 110, so 0xC3 & 0xE0 gives 0xC0. Such
            // a byte may not be the last of the snippet.
            if ((c & 0xE0) == 0xC0) {
                ASSERT_LT(i + 1, cut.size()) << "a lead byte without its partner";
            }
        }
        EXPECT_NE(cut.find("and"), std::string::npos);
    }
}

TEST(ContentsMenuRange, ShowsAFullRunAroundTheCurrentChapter) {
    struct Case {
        int count, current;
        // The last index is exclusive. For 600 the range is 600 - 20 to 600 + 20. For 1188 that
        // would run to 1208, so the whole range moves back to end at 1189 and keeps its forty
        // entries.
        SectionRange range;
    } cases[] = {
        {12, 5, {0, 12}},        // short books show everything
        {1189, -1, {0, 40}},     // nothing on show: from the start
        {1189, 3, {0, 40}},      // near the start: still forty
        {1189, 600, {580, 620}}, // centred
        {1189, 1188, {1149, 1189}},
    };
    for (const auto& c : cases) {
        const SectionRange range = ContentsMenuRange(c.count, c.current, 40);
        EXPECT_EQ(range.first, c.range.first) << c.count << " " << c.current;
        EXPECT_EQ(range.last, c.range.last) << c.count << " " << c.current;
    }
}
