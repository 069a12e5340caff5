/*
 * Holds WordCounter to the result of the two-step count, StripMarkup followed by CountWords. A
 * hand-picked list covers known edge cases, and random strings of bracket pieces look for others.
 * Each test reuses one counter, so a count that depended on an earlier text would show too.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/document/StripMarkup.h"
#include "core/document/WordCounter.h"
#include "core/ini/IniFile.h"
#include "core/text/TextFunctions.h"

using namespace vlm;

namespace {
int Reference(const std::string& text) {
    // StripMarkup edits its argument, so it gets a copy.
    std::string stripped = text;
    StripMarkup(stripped);
    return CountWords(stripped);
}
} // namespace

TEST(WordCounter, AgreesWithStripMarkupAndCountWords) {
    const char* texts[] = {
        "",
        "   \r\n\t",
        "[H1]Chapter One[/H1]\r\nIt was a [b]dark[/B] night.",
        "a[B]b",      // a cut tag joins its neighbours
        "[B]   [/B]", // only blanks are left
        "\x01[B]",    // a control character alone is no word
        "[BR]\x01[B]x",
        "[[B]B] and [[B]H1]", // a tag only forms once another is cut out
        "[[B]/I] stays or goes",
        "[unknown] and [TITLE]x[/title]",
        "[BREAK][BR][/QUOTE][SCENE]",
        "unclosed [ at the end",
        "[ open [B] then more",
        "] close first [B]b[/B]",
        "[B\r\n] split by a line end",
        "[/thought]mind[Thought]",
        "<b>html</b> &nbsp; stays",
        "x[B]y[I]z[/I]w",
    };
    WordCounter counter;
    for (const char* text : texts)
        EXPECT_EQ(counter.CountText(text), Reference(text)) << text;

    const std::vector<std::string> lines = {"[H1]Title[/H1]", "", "one two[B]three[/B]"};
    EXPECT_EQ(counter.CountSection(lines), CountSectionWords(lines));
}

TEST(WordCounter, AgreesOnRandomBracketSoup) {
    // Partial pieces can join into tags: "[", "BR", "EAK" and "]" in a row make "[BREAK]".
    const char* pieces[] = {"[",    "]",    "B",       "/",        "H1",   "I",    "BR",
                            "EAK",  "b",    " ",       "x",        ",",    "\r\n", "[B]",
                            "[/B]", "[h1]", "[BREAK]", "[SPEECH]", "\x01", "é"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(42);
    WordCounter counter;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // 0 to 23 pieces, so empty texts occur as well.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % std::size(pieces)];
        ASSERT_EQ(counter.CountText(text), Reference(text)) << text;
    }
}
