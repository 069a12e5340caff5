/*
 * Checks how a page body is kept within limits on nesting, cost and size. The first tests call
 * BoundPageBody directly and compare its text with the input: ordinary markup comes back
 * unchanged, deep nesting loses tags but no words, and a costly body is divided into numbered
 * parts. Later tests go through BuildSectionPage, so that the links between parts and the frame
 * around the body are covered too. One of them needs an external program for its text and is
 * skipped without it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/document/PageBounds.h"
#include "core/document/PageBuilder.h"

using namespace vlm;

namespace {

// The words of an HTML fragment, tags taken out: what the reader can read of it.
std::vector<std::string> Words(std::string_view html) {
    // A tag ends a word just as white space does, so "a<b>c" gives "a" and "c". The '>' is dropped
    // too, because inTag is cleared only after the character has been handled. Comparing two word
    // lists therefore ignores which tags were removed or added.
    std::vector<std::string> words;
    std::string word;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        const bool space = c == ' ' || c == '\r' || c == '\n' || c == '\t';
        if (inTag || space) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
        if (c == '>') inTag = false;
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::size_t Count(std::string_view text, std::string_view what) {
    // The search moves on by one character after a match, so overlapping matches count: "aa" is
    // found twice in "aaa".
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Every part of `body`, in order.
std::vector<BoundedBody> AllParts(const std::string& body, const PageLimits& limits) {
    // The number of parts is known only from a result, so part 0 is always asked for and its count
    // decides whether to go on. With three parts the loop ends at i = 2.
    std::vector<BoundedBody> parts;
    for (std::size_t i = 0;; ++i) {
        parts.push_back(BoundPageBody(body, i, limits));
        EXPECT_EQ(parts.back().part, i);
        if (i + 1 >= parts.back().parts) return parts;
    }
}

} // namespace

TEST(PageBounds, OrdinaryMarkupGoesThroughUntouched) {
    const std::string cases[] = {
        "",
        "<P>plain</P>\r\n<P><B>bold</B> and <I>italic</I></P>",
        "<p>unclosed<p>paragraphs<p>" + Repeat("<p>many ", 200), // closed by the next block
        "<ul><li>one<li>two<li>three</ul>" + Repeat("<li>stray item", 100),
        "<table><tr><td>a<td>b<tr><td>c</table>",
        Repeat("<table><tr><td>", 4) + "deep enough" + Repeat("</td></tr></table>", 4),
        "a < b and c > d, </div> closing nothing, <!-- a <b> comment -->",
        "<p title=\"x > y\" class='z'>quoted</p><br/><img src=a.png><hr>",
        "<b>never closed <i>either",
        "<P>unended <font color=\"a>b\" face='x'>quoted</P> < /P> <",
    };
    for (const std::string& body : cases) {
        // Within the limits nothing is repaired: "<b>never closed <i>either" comes back without
        // end tags, and unbalanced markup alone is no reason for a change.
        const BoundedBody bounded = BoundPageBody(body, 0, PageLimits());
        EXPECT_FALSE(bounded.changed) << body;
        EXPECT_EQ(bounded.parts, 1u) << body;
        EXPECT_EQ(bounded.text, body);
        // Asked for a part past the end, the only one.
        EXPECT_EQ(BoundPageBody(body, 5, PageLimits()).text, body);
    }
}

TEST(PageBounds, DeepNestingIsFlattenedKeepingTheText) {
    PageLimits limits;
    limits.maxDepth = 8;
    limits.maxTableDepth = 2;
    const struct {
        std::string body;
        std::string_view open, close;
        std::size_t kept;
    } cases[] = {
        {Repeat("<div>w ", 1000) + Repeat("</div>", 1000), "<div>", "</div>", 8},
        {Repeat("<blockquote><P align=\"center\"><I>q ", 300) +
             Repeat("</I></P></blockquote>", 300),
         "<I>", "</I>", 2},
        // Rows and cells of a table left out go with it; the text stays.
        {Repeat("<table><tr><td>cell ", 500) + Repeat("</td></tr></table>", 500), "<tr>", "</tr>",
         2},
        {Repeat("<table><tr><td>cell ", 500) + Repeat("</td></tr></table>", 500), "<table>",
         "</table>", 2},
        // Unclosed: the end tags never come.
        {Repeat("<b>x ", 2000), "<b>", "</b>", 8},
        // Whatever follows a '<' makes an element to the parser, a made-up name too.
        {Repeat("<\xA2iv>w ", 2000), "<\xA2iv>", "</\xA2iv>", 8},
        {Repeat("< x>w ", 2000), "< x>", "</x>", 8},
        // An item with an element left open in it holds the next item: items nest.
        {Repeat("<li><i>item ", 1000), "<li>", "</li>", 4},
        {Repeat("<P><I>i<li>two</I]</P>\r\n", 1000), "<li>", "</li>", 2},
    };
    for (const auto& c : cases) {
        const BoundedBody bounded = BoundPageBody(c.body, 0, limits);
        EXPECT_TRUE(bounded.changed);
        EXPECT_EQ(Count(bounded.text, c.open), c.kept) << c.body.substr(0, 40);
        // At most, not exactly: where the body never closes its elements, fewer end tags than
        // start tags may come out.
        EXPECT_LE(Count(bounded.text, c.close), c.kept) << c.body.substr(0, 40);
        // Only tags may go. Text inside the elements left out must remain, in its order.
        EXPECT_EQ(Words(bounded.text), Words(c.body)) << c.body.substr(0, 40);
    }
}

TEST(PageBounds, ACostlyBodyIsCutIntoPartsThatHoldEveryWordOnce) {
    // Each case exceeds at least one of these: many small blocks run up the cost, while the 3000
    // numbered words make about 16,900 bytes in a single paragraph, well over both the part and
    // the block size.
    PageLimits limits;
    limits.maxPartCost = 100;
    limits.maxPartBytes = 4000;
    limits.maxBlockText = 1000;
    // Each word is different, so one that is lost, repeated or moved at a cut makes the word lists
    // differ.
    std::string words;
    for (int i = 0; i < 3000; ++i)
        words += "w" + std::to_string(i) + " ";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"short paragraphs", Repeat("<P>short line</P>\r\n", 1000)},
        {"paragraphs inside an open element", "<blockquote><font color=red>" +
                                                  Repeat("<P>quoted</P>\r\n", 500) +
                                                  "</font></blockquote>"},
        {"scene tables", Repeat("<table width=100% border=1><tr><td><B><I>***</I></B></td></tr>"
                                "</table>\r\n",
                                300)},
        {"one huge paragraph", "<P><B>" + words + "</B></P>"},
        {"a word longer than a block", "<P>" + std::string(5000, 'x') + "</P>"},
    };
    for (const auto& c : cases) {
        const std::vector<BoundedBody> parts = AllParts(c.body, limits);
        EXPECT_GT(parts.size(), 1u) << c.what;
        std::string all;
        for (const BoundedBody& part : parts) {
            EXPECT_TRUE(part.changed);
            // Every part must report the same total, or links built from one part would disagree
            // with those of another.
            EXPECT_EQ(part.parts, parts.size()) << c.what;
            // Within the bytes a part may hold, besides the elements it opens again.
            EXPECT_LT(part.text.size(), limits.maxPartBytes + 200) << c.what;
            // Each part closes what it opened: the page view gets balanced markup.
            EXPECT_EQ(Count(part.text, "<P>"), Count(part.text, "</P>") + Count(part.text, "</p>"))
                << c.what;
            // The space keeps the last word of one part from joining the first word of the next.
            all += part.text + " ";
        }
        // This word has to be cut, so its pieces would read as several words and the word lists
        // could not match. No tag in this case holds an x, so counting the letter is enough.
        if (c.body.find(std::string(5000, 'x')) != std::string::npos) {
            // Broken, not lost: the letters all come in order.
            EXPECT_EQ(Count(all, "x"), 5000u);
        } else {
            EXPECT_EQ(Words(all), Words(c.body)) << c.what;
        }
        // Past the end: the last part.
        EXPECT_EQ(BoundPageBody(c.body, 1000000, limits).text, parts.back().text) << c.what;
    }
}

TEST(PageBounds, PagesOfHostileChaptersStayWithinTheLimits) {
    // The chapters that froze the window, built as the reader builds them.
    DocumentState state;
    state.DocumentPath = "/b.vlm";
    state.SectionList = {"Only"};
    state.CurrentSection = 0;
    const ReaderOptions options;
    const struct {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"nested divs", {Repeat("<div>", 50000) + "deep" + Repeat("</div>", 50000)}},
        {"nested scenes", {Repeat("[SCENE]", 20000) + "deep" + Repeat("[/SCENE]", 20000)}},
        {"nested tables", {Repeat("<table><tr><td>", 5000) + "deep"}},
        {"scene breaks", std::vector<std::string>(200000, "[SCENE]deep[/SCENE]")},
    };
    const PageLimits limits;
    for (const auto& c : cases) {
        // A copy, because BuildSectionPage uses up the lines it is given.
        std::vector<std::string> lines = c.lines;
        std::vector<std::string> page;
        PagePart shown;
        ASSERT_TRUE(BuildSectionPage(lines, page, PageContext{state, options, {}, {}}, &shown));
        const std::string html = JoinPage(page);
        // Searched without the closing '>', so that tables with attributes are counted, and in
        // both spellings.
        EXPECT_LE(Count(html, "<table") + Count(html, "<TABLE"), 1 + limits.maxPartCost / 6)
            << c.what;
        // The limit applies to the body alone. The extra 8192 bytes leave room for the style
        // block, links and the rest of the page.
        EXPECT_LT(html.size(), limits.maxPartBytes + 8192) << c.what;
        EXPECT_NE(html.find("deep"), std::string::npos) << c.what;
        // The opening part must offer the way to the second one, whose index is 1 as parts count
        // from 0.
        if (shown.count > 1) {
            EXPECT_NE(html.find("<a href=\"part:1\">"), std::string::npos);
        }
    }
}

TEST(PageBounds, PartsAreLinkedBothWays) {
    DocumentState state;
    state.DocumentPath = "/b.vlm";
    state.SectionList = {"A", "B", "C"};
    // The middle section of three, so that the chapter has both a Back and a Next link of its own
    // beside the links between its parts.
    state.CurrentSection = 1;
    const ReaderOptions options;
    PageLimits limits;
    // 25 one-line paragraphs under a cost of 10 fill three parts. Part 99 does not exist and gives
    // the last, index 2.
    limits.maxPartCost = 10;
    const struct {
        std::size_t wanted, index;
        bool back, next;
    } cases[] = {{0, 0, false, true}, {1, 1, true, true}, {99, 2, true, false}};
    for (const auto& c : cases) {
        std::vector<std::string> lines(25, "a line");
        std::vector<std::string> page;
        PagePart shown;
        PageContext context{state, options, {}, {}, c.wanted, limits};
        BuildSectionPage(lines, page, context, &shown);
        const std::string html = JoinPage(page);
        EXPECT_EQ(shown.index, c.index);
        EXPECT_EQ(shown.count, 3u);
        // For index 0 the subtraction wraps round to the largest std::size_t. No link carries that
        // number, so the search fails as the first case expects.
        EXPECT_EQ(html.find("href=\"part:" + std::to_string(c.index - 1) + "\">Previous part") !=
                      std::string::npos,
                  c.back)
            << html;
        EXPECT_EQ(html.find("href=\"part:" + std::to_string(c.index + 1) + "\">Continue") !=
                      std::string::npos,
                  c.next)
            << html;
        // The chapter's own Back and Next stay.
        EXPECT_NE(html.find("back://"), std::string::npos);
        EXPECT_NE(html.find("next://"), std::string::npos);
    }
}

TEST(PageBounds, NoChapterOfTheKingJamesBibleReachesTheLimits) {
    // Debian's bible-kjv, one section a chapter, a verse a line, as an imported copy
    // holds it: every page is built as it would be without any limit.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("bible -f Gen1:1-Rev22:21 2>/dev/null", "r"),
                                               pclose);
    std::string text;
    char buffer[65536];
    // Without a pipe the loop ends at once and text stays empty, which leads to the skip below.
    for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    // The threshold also catches output that broke off early, not just a missing program.
    if (text.size() < 4000000) GTEST_SKIP() << "bible-kjv is not installed";
    std::vector<std::vector<std::string>> chapters;
    std::string chapter;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // A verse line has its colon before its first space. In "Gen1:1 In the beginning" they are
        // at 4 and 6, which gives chapter "Gen1" and verse "1". Lines of another form, such as
        // blank ones or text with a later colon, are passed over.
        const std::size_t colon = line.find(':'), space = line.find(' ');
        if (colon == std::string::npos || space == std::string::npos || space < colon) continue;
        // A new chapter starts whenever the key changes, so the verses of one chapter must arrive
        // together.
        if (line.substr(0, colon) != chapter) {
            chapter = line.substr(0, colon);
            chapters.emplace_back();
        }
        chapters.back().push_back("[B]" + line.substr(colon + 1, space - colon - 1) + "[/B] " +
                                  line.substr(space + 1));
    }
    // The number of chapters in this Bible. A parsing slip that merged or split chapters would
    // stop the test here.
    ASSERT_EQ(chapters.size(), 1189u);
    DocumentState state;
    state.DocumentPath = "/kjv.vlm";
    state.Properties.Title = "The King James Bible";
    for (std::size_t i = 0; i < chapters.size(); ++i)
        state.SectionList.push_back("Chapter " + std::to_string(i + 1));
    const ReaderOptions options;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        state.CurrentSection = std::int32_t(i);
        // Two copies of the chapter, since each build empties the lines it gets.
        std::vector<std::string> bounded = chapters[i], free = chapters[i], page, freePage;
        PagePart shown;
        BuildSectionPage(bounded, page, PageContext{state, options, {}, {}}, &shown);
        BuildSectionPage(free, freePage,
                         PageContext{state, options, {}, {}, 0, PageLimits::None()});
        // The page must be a single part and equal, entry by entry, to the page built with no
        // limits.
        ASSERT_EQ(shown.count, 1u) << state.SectionList[i];
        ASSERT_EQ(page, freePage) << state.SectionList[i];
    }
}

TEST(PageBounds, ALongWordGetsPlacesToBreak) {
    const std::string zeroWidthSpace = "\xE2\x80\x8B";
    const std::string shortWord =
        "<P>" + std::string(500, 'w') + " " + std::string(500, 'v') + "</P>";
    // Two runs of 500 bytes with a space between them: each is short enough alone, and only a
    // count that ran on across the space would call for a break.
    EXPECT_FALSE(BoundPageBody(shortWord, 0, PageLimits()).changed);
    // Carried across an inline tag, never into an entity or a character.
    const std::string word = "<P>" + Repeat("ab<b>&amp;</b>\xC3\xA9", 300) + "</P>";
    const BoundedBody bounded = BoundPageBody(word, 0, PageLimits());
    EXPECT_TRUE(bounded.changed);
    // One round has 9 bytes of text: "ab", the five of "&amp;" and the two of the accented letter.
    // 300 rounds make 2700, and a break every 512 gives 5. The tags are not counted.
    EXPECT_EQ(Count(bounded.text, zeroWidthSpace), 2700u / 512);
    // With the added breaks taken out again the input must be left, which shows that nothing else
    // was altered.
    std::string back = bounded.text;
    for (std::size_t at; (at = back.find(zeroWidthSpace)) != std::string::npos;)
        back.erase(at, zeroWidthSpace.size());
    EXPECT_EQ(back, word);
}
