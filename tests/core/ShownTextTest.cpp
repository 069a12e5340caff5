/*
 * Checks the shortening of names by characters instead of bytes and the escaping of text for HTML,
 * with non-ASCII text spelled out as UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include "core/text/ShownText.h"

using namespace vlm;

TEST(ShownText, ElideKeepsWholeCharactersAndMarksTheCut) {
    const std::string ellipsis = "\xE2\x80\xA6";
    // The limit includes the ellipsis: "longer" at 5 keeps four letters and the mark. Stray
    // continuation bytes count with the character before them, so "a" and its three make one.
    const struct {
        std::string text;
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"", 5, ""},
        {"short", 5, "short"},
        {"longer", 5, "long" + ellipsis},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9"}, // 6 bytes, 3 characters
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9" + ellipsis},
        {"ab\xF0\x9F\x98\x80"
         "cd",
         3, "ab" + ellipsis},
        {"a\x80\x80\x80"
         "bcd",
         3,
         "a\x80\x80\x80"
         "b" +
             ellipsis}, // stray bytes stay put
        {"abc", 1, ellipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElideText(c.text, c.max), c.shown) << c.text;
    // A megabyte name is shown as the default length.
    const std::string huge(1 << 20, 'n');
    // The mark takes one place of the default length as well.
    EXPECT_EQ(ElideText(huge), std::string(kShownNameChars - 1, 'n') + ellipsis);
}

TEST(ShownText, EscapeHtmlWritesMarkupCharactersAsEntities) {
    EXPECT_EQ(EscapeHtml("Tom & Jerry <b>\"x\"</b>"),
              "Tom &amp; Jerry &lt;b&gt;&quot;x&quot;&lt;/b&gt;");
    EXPECT_EQ(EscapeHtml("plain caf\xC3\xA9"), "plain caf\xC3\xA9");
}
