/*
 * Turns numbered header and footer items into the text a reader sees, first one item at a time and
 * then as the six slots filled by default options. Each text is worked out from the document's
 * state, its properties and a position handed in by the caller; two items also need the reading
 * progress.
 */
#include <gtest/gtest.h>

#include "core/document/HeaderFooter.h"

using namespace vlm;

TEST(HeaderFooter, ItemTexts) {
    DocumentState state;
    // Sections are counted from 0, so 2 is "Three" and shows as "3 / 10". Codes that name no item,
    // such as 14 and -1, fall back to the title.
    state.DocumentPath = "/b/Saga.vlm";
    state.SectionList = {"One", "Two", "Three", "4", "5", "6", "7", "8", "9", "10"};
    state.CurrentSection = 2;
    DocumentProperties& p = state.Properties;
    p.Title = "Saga";
    p.Author = "Ann";
    p.ChapterWords = 1234;
    p.TotalCount = 1234567;
    p.CollectedCount = 5000;
    p.AvgChapterCount = 123456;
    struct Case {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {0, "Saga"},      {1, "Ann"},
        {2, "Three"},     {3, "1,234"},
        {4, "1,234,567"}, {5, "-1"},
        {6, "3 / 10"},    {7, "1,234 of 1,234,567"},
        {8, "5,000"},     {9, "5,000 of 1,234,567"},
        {10, "123,456"},  {11, "123,456 / 1,234"},
        {14, "Saga"},     {-1, "Saga"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderItemText(c.code, state, -1), c.text) << c.code;
    EXPECT_EQ(HeaderItemText(kItemPosition, state, 15320), "15,320");
    // The progress items follow the twelve older codes, which keep their meaning.
    const ReadingProgress progress{3000, 12000, 300.0};
    // 3000 of 12000 is 25 percent, and the 9000 left at 300 a minute take 30 minutes.
    EXPECT_EQ(HeaderItemText(kItemPercentRead, state, 0, progress), "25.0%");
    EXPECT_EQ(HeaderItemText(kItemTimeLeft, state, 0, progress), "30 min left");
    EXPECT_EQ(HeaderItemText(kItemPercentRead, state, 0), "") << "nothing known yet";

    state.CurrentSection = -1;
    // No value differs from an empty text: it tells the caller to leave the slot alone.
    EXPECT_EQ(HeaderItemText(kItemChapterTitle, state, 0), std::nullopt) << "keeps its text";
    EXPECT_EQ(HeaderItemText(kItemChapterOfCount, state, 0), "0 / 10");
}

TEST(HeaderFooter, SixSlotsFollowTheOptionsAndNeedADocument) {
    DocumentState state;
    state.SectionList = {"One", "Two"};
    state.CurrentSection = 1;
    state.Properties.Title = "Saga";
    state.Properties.Author = "Ann";
    state.Properties.ChapterWords = 2500;
    const ReaderOptions defaults;
    EXPECT_EQ(UpdateHeaderFooter(state, defaults, 300), std::nullopt) << "no document open";

    state.DocumentPath = "/b/Saga.vlm";
    auto texts = UpdateHeaderFooter(state, defaults, 300);
    ASSERT_TRUE(texts);
    // The 300 is the position passed in; the second of two sections gives "2 / 2".
    const HeaderFooterTexts expected = {"2,500", "Saga", "2 / 2", "300", "Two", "Ann"};
    EXPECT_EQ(*texts, expected);
    EXPECT_EQ(HeaderItemLabel(6), "Chapter X of X");
    EXPECT_EQ(HeaderItemLabel(11), "Actual Chapter Count / AVG Chapter Count");
    EXPECT_EQ(HeaderItemLabel(12), "Percentage Read");
    EXPECT_EQ(HeaderItemLabel(13), "Reading Time Left");
    EXPECT_EQ(HeaderItemLabel(14), "");
}
