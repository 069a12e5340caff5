#include <gtest/gtest.h>

#include "core/document/TextPlace.h"

using namespace vlm;

TEST(TextPlace, ReadBackOnlyWhileItsPixelsAndSectionStillMatch) {
    const std::string plain = FormatTextPlace({2, 4711}, 1292);
    EXPECT_EQ(plain, "2,4711,1292");
    const TextPlace read = ParseTextPlace(plain, 1292);
    EXPECT_EQ(read.part, 2);
    EXPECT_EQ(read.character, 4711);
    const std::string withSection = FormatTextPlace({0, 9}, 30, "Psalms, 119");
    EXPECT_EQ(ParseTextPlace(withSection, 30, "Psalms, 119").character, 9)
        << "a section name may hold commas";

    struct Case {
        const char* text;
        int pixels;
        const char* section;
    };
    const Case unknown[] = {
        {"", 0, ""},
        {"2,4711,1292", 1300, ""},               // pixels moved by a reader that knows only them
        {"0,9,30,Psalms 119", 30, "Psalms 120"}, // another chapter shown since
        {"0,9,30,Psalms 119", 30, ""},           // a section where none is expected
        {"0,9,30", 30, "Psalms 119"},            // none where one is expected
        {"1,2", 0, ""},
        {"a,b,c", 0, ""},
        {"-1,5,0", 0, ""},
        {"0,-5,0", 0, ""},
        {"0,,0", 0, ""},
    };
    for (const Case& c : unknown)
        EXPECT_FALSE(ParseTextPlace(c.text, c.pixels, c.section).Known()) << c.text;
}
