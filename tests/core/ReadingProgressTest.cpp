#include <gtest/gtest.h>

#include "core/document/ReadingProgress.h"

using namespace vlm;

TEST(ReadingProgress, PercentAndTimeLeft) {
    struct Case {
        std::int64_t read, total;
        double wpm;
        const char* percent;
        const char* left;
    } cases[] = {
        {0, 10000, 250, "0.0%", "40 min left"},
        {2500, 10000, 250, "25.0%", "30 min left"},
        {9999, 10000, 250, "99.9%", "less than a minute left"}, // never rounded up to 100
        {10000, 10000, 250, "100.0%", "finished"},
        {0, 60000, 250, "0.0%", "4 h 00 min left"},
        {0, 36250, 500, "0.0%", "1 h 13 min left"},
        {0, 0, 250, "", "finished"},
    };
    for (const auto& c : cases) {
        const ReadingProgress progress{c.read, c.total, c.wpm};
        EXPECT_EQ(PercentReadText(progress), c.percent) << c.read << "/" << c.total;
        EXPECT_EQ(TimeLeftText(progress), c.left) << c.read << "/" << c.total;
    }
}

TEST(ReadingProgress, ChapterShareIsTheBottomOfTheView) {
    EXPECT_DOUBLE_EQ(ChapterFractionRead(0, 500, 2000), 0.25);
    EXPECT_DOUBLE_EQ(ChapterFractionRead(1500, 500, 2000), 1.0);
    EXPECT_DOUBLE_EQ(ChapterFractionRead(0, 500, 400), 1.0) << "all of it on view";
    EXPECT_DOUBLE_EQ(ChapterFractionRead(0, 500, 0), 0.0) << "no page";
    EXPECT_EQ(WordsReadAt(1000, 400, 0.5), 1200);
}

TEST(ReadingSpeed, MeasuresReadingAndIgnoresJumpsAndPauses) {
    ReadingSpeed speed;
    EXPECT_DOUBLE_EQ(speed.WordsPerMinute(), kDefaultWordsPerMinute) << "nothing measured yet";
    double t = 0;
    std::int64_t at = 0;
    speed.Record(t, at);
    // Two minutes of reading at 300 words a minute, a page every 30 s.
    for (int page = 0; page < 4; ++page)
        speed.Record(t += 30, at += 150);
    EXPECT_TRUE(speed.Measured());
    EXPECT_NEAR(speed.WordsPerMinute(), 300.0, 0.01);

    speed.Record(t += 5, at += 50000);  // a jump to a search hit
    speed.Record(t += 30, at -= 2000);  // going back
    speed.Record(t += 3600, at += 150); // an hour away, then one page
    EXPECT_NEAR(speed.WordsPerMinute(), 300.0, 0.01);

    // Time spent on one page counts when the reader moves on from it.
    ReadingSpeed slow;
    slow.Record(0, 0);
    for (int i = 1; i <= 6; ++i) {
        slow.Record(i * 60.0 - 30, 100 * (i - 1)); // still on the same page
        slow.Record(i * 60.0, 100 * i);
    }
    EXPECT_NEAR(slow.WordsPerMinute(), 100.0, 0.01);
}
