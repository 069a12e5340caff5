/*
 * Pins down the small text helpers and the colour conversions with tables of inputs and expected
 * results. The functions are called with plain values and keep no state between calls, except that
 * SplitText fills a list owned by the caller.
 */
#include <gtest/gtest.h>

#include "core/text/Color.h"
#include "core/text/TextFunctions.h"

using namespace vlm;

TEST(TextFunctions, ReplaceAllTextKeepsCaseOutsideMatches) {
    // Matching ignores case and runs from left to right: in "aaa" the first "aa" becomes "b" and
    // the single "a" left over stays. An empty search text changes nothing, and non-ASCII letters
    // pass through untouched.
    struct Case {
        const char *text, *oldText, *newText, *expected;
    } cases[] = {
        {"aXbxc", "x", "yy", "ayybyyc"},
        {"Hello World", "WORLD", "There", "Hello There"},
        {"aaa", "aa", "b", "ba"},  // no overlapping matches
        {"xx", "x", "xx", "xxxx"}, // replacements are not rescanned
        {"", "x", "y", ""},
        {"abc", "", "y", "abc"},
        {"%TITLE% and %title%", "%Title%", "Saga", "Saga and Saga"},
        {"Ünïcode x", "X", "y", "Ünïcode y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAllText(c.text, c.oldText, c.newText), c.expected) << c.text;
}

TEST(TextFunctions, CountWords) {
    // Angle-bracket tags are skipped, but square brackets and braces only separate, so
    // "[H1]Title[/H1]" gives three words. An apostrophe separates too, while a hyphen, slash or
    // equals sign does not.
    struct Case {
        const char* text;
        int words;
    } cases[] = {
        {"Hello, world!", 2},
        {"<p>Hi</p>", 1},
        {"...", 0},
        {"", 0},
        {"   \t\r\n", 0},
        {"well-known a/b x=y", 3},
        {"\"quoted\" (yes)", 2},
        {"[H1]Title[/H1]", 3},
        {"\x01", 0},
        {"a \x01", 2},
        {"don't", 2},
        {"one{two}three", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountWords(c.text), c.words) << c.text;
}

TEST(TextFunctions, FormatThousands) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234567, "1,234,567"},
                 {100000, "100,000"},
                 {-1234, "-1,234"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.text);
}

TEST(TextFunctions, UrlScheme) {
    // Leading blanks are skipped and the colon belongs to the result; text without a scheme gives
    // an empty string.
    EXPECT_EQ(UrlScheme(" http://x.org"), "http:");
    EXPECT_EQ(UrlScheme("mailto:me@x.org"), "mailto:");
    EXPECT_EQ(UrlScheme("chapter2"), "");
}

TEST(TextFunctions, SplitText) {
    // Starts filled to show that empty input leaves the list alone, while other input replaces its
    // contents. A trailing separator opens no further entry, so "," gives one empty string.
    std::vector<std::string> list{"kept"};
    SplitText("", ',', list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    SplitText("a,,b", ',', list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "", "b"}));
    SplitText("a,b,", ',', list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    SplitText(",", ',', list);
    EXPECT_EQ(list, (std::vector<std::string>{""}));
}

TEST(TextFunctions, CapitalizeWords) {
    // A space, comma, dot or semicolon starts a new word; letters inside a word are lowered.
    EXPECT_EQ(CapitalizeWords("hELLO wORLD,again.x;y"), "Hello World,Again.X;Y");
    EXPECT_EQ(CapitalizeWords(""), "");
}

TEST(TextFunctions, ParseInt32) {
    // The whole text must be a number, without blanks around it. Hexadecimal is taken as a 32-bit
    // pattern, so $FFFFFFFF is -1, while decimal 2147483648 is out of range. The lowest value is
    // written as a subtraction because 2147483648 does not fit an int literal.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"31", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$1F", 31},
        {"-5", -5},
        {"+7", 7},
        {"31 ", std::nullopt},
        {" 31", std::nullopt},
        {"3.5", std::nullopt},
        {"", std::nullopt},
        {"true", std::nullopt},
        {"$", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$FFFFFFFF", -1},
        {"$123456789", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

TEST(Colors, TextRoundTripAndHtml) {
    EXPECT_EQ(ColorToString(clRed), "clRed");
    // Red is the lowest byte, so the parts 12, 34, 56 read backwards in the number, but in order
    // in HTML.
    EXPECT_EQ(ColorToString(RGBColor(0x12, 0x34, 0x56)), "$00563412");
    EXPECT_EQ(ColorToString(clWindow), "clWindow");
    EXPECT_EQ(StringToColor("CLRED"), clRed);
    EXPECT_EQ(StringToColor("$00563412"), RGBColor(0x12, 0x34, 0x56));
    // 255 is 0xFF, which fills only the red byte.
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("$80000005"), clWindow);
    EXPECT_EQ(StringToColor("reddish"), std::nullopt);
    EXPECT_EQ(ColorToHtml(clRed), "#FF0000");
    EXPECT_EQ(ColorToHtml(RGBColor(0x12, 0x34, 0x56)), "#123456");
    EXPECT_EQ(ColorToHtml(clNone), "");
    SystemColorTable table;
    // clWindow is $80000005, and its low part 5 is the table entry that supplies the real colour.
    table.Set(5, RGBColor(1, 2, 3));
    EXPECT_EQ(ColorToHtml(clWindow, table), "#010203");
}
