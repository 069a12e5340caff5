/*
 * Follows a highlight from the text it was made on to its export. Its quote is looked up again in
 * a chapter that may have changed, it is stored as a line in the document's Highlights section,
 * altered through an open session, placed in reading order and written out as Markdown or HTML.
 * Starts and lengths count characters, while a place found in the text also carries byte offsets
 * for cutting the quote out.
 */
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "core/document/FileSession.h"
#include "core/document/SectionText.h"
#include "core/highlights/HighlightExport.h"
#include "core/highlights/Highlights.h"
#include "core/ini/IniFile.h"

using namespace vlm;

namespace {
// The length is taken from the quote in characters, so accented letters count once. The fixed time
// makes two highlights built from the same arguments equal, which lets the tests compare them
// whole.
Highlight Made(std::string chapter, std::int64_t start, std::string quote, std::string note = "") {
    Highlight h;
    h.chapter = std::move(chapter);
    h.start = start;
    h.quote = std::move(quote);
    h.length = CharactersBefore(h.quote, h.quote.size());
    h.note = std::move(note);
    h.made = 1767225600; // 2026-01-01
    return h;
}
} // namespace

TEST(HighlightsTest, AQuoteIsFoundAgainAfterTheChapterChanged) {
    // Made at character 10 of "The cat sat. The dog ran. The cat left." on "cat left"...
    struct Case {
        const char* what;
        const char* text;   // the chapter's text now
        std::int64_t start; // where the highlight was made
        const char* quote;
        bool found;
        std::int64_t now; // where it is found
    };
    // With several copies of the quote the nearest to the old start wins: they begin at 0, 9, 18
    // and 27, and from 12 the one at 9 is 3 away and the one at 18 is 6. A start past the end
    // settles on the last copy. A quote altered within itself is not found, even where part of it
    // remains.
    const Case cases[] = {
        {"in place", "The cat sat. The dog ran.", 4, "cat sat", true, 4},
        {"moved by words before it", "Once. The cat sat. The dog ran.", 4, "cat sat", true, 10},
        {"changed right next to it", "The black cat sat down.", 4, "cat sat", true, 10},
        {"repeated: the nearest one", "cat sat; cat sat; cat sat; cat sat", 12, "cat sat", true, 9},
        {"repeated, place past the end", "cat sat; cat sat", 400, "cat sat", true, 9},
        {"counted in characters", "Ünïcödé: cat sat", 9, "cat sat", true, 9},
        {"moved behind characters of two bytes", "ÄÖÜ cat sat", 0, "cat sat", true, 4},
        {"gone", "The dog ran.", 4, "cat sat", false, 0},
        {"changed inside it", "The cat stood.", 4, "cat sat", false, 0},
    };
    for (const Case& c : cases) {
        const QuotePlace place = LocateQuote(c.text, c.start, c.quote);
        EXPECT_EQ(place.found, c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(place.start, c.now) << c.what;
        // Character and byte positions part after accented letters: in "ÄÖÜ cat sat" the quote
        // starts at character 4 but at byte 7.
        EXPECT_EQ(std::string_view(c.text).substr(place.byteStart, place.byteLength), c.quote)
            << c.what;
    }
    // Many at once, in any order, as one at a time.
    const std::string text = "cat sat; Ünïcode cat sat; the dog; cat sat";
    std::vector<Highlight> many;
    for (const auto& [start, quote] : std::vector<std::pair<int, const char*>>{
             {26, "the dog"}, {0, "cat"}, {17, "cat sat"}, {3, "dog"}, {99, "sat"}, {5, "bird"}})
        many.push_back(Made("One", start, quote));
    // The starts are out of order, one lies past the end and "bird" is absent. Each answer still
    // has to stand at the index of its own highlight.
    const auto places = LocateQuotes(text, many);
    for (std::size_t i = 0; i < many.size(); ++i) {
        const QuotePlace one = LocateQuote(text, many[i].start, many[i].quote);
        EXPECT_EQ(places[i].found, one.found) << i;
        EXPECT_EQ(places[i].byteStart, one.byteStart) << i;
        EXPECT_EQ(places[i].start, one.start) << i;
    }
}

TEST(HighlightsTest, ANoteOfSeveralLinesRoundTripsThroughTheFileExactly) {
    vlmtest::TempDir dir;
    const std::string path = dir.File("book.stxt");
    // Every character that could break a one-line entry is here: line ends of both kinds, a line
    // like a section heading, and a tab, which separates the fields. A written backslash followed
    // by n has to stay distinct from a real line break, and so does a backslash at the very end.
    const std::string note = "first line\r\nsecond = two\n[Section]\n]x[\tend\\n\\";
    Highlight h = Made("Chap\tter [1]", 3, "a quote\nover two lines", note);
    h.colour = HighlightColour::Pink;
    {
        IniFile ini(path);
        ini.WriteString("Sections", "Count", "0");
        WriteHighlights(ini, {h});
        ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile read(path);
    std::vector<std::string> sections;
    read.ReadSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"Sections", "Highlights"}))
        << "nothing in the note opens a section";
    const auto back = ReadHighlights(read);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], h);
}

TEST(HighlightsTest, AHostileCountAndDamagedEntriesAreSkippedAndKept) {
    IniFile ini;
    const std::string good = FormatHighlightEntry(Made("One", 0, "abc"));
    // The count is far larger than the six entries, so it cannot be relied on for a loop or an
    // allocation. Entry 2 has no fields, 3 an unknown colour, 4 a letter where a number belongs
    // and 5 an empty quote. Entry 6 repeats the first and is still read, which makes two.
    ini.LoadText("[Highlights]\nCount=2000000000\n1=" + good +
                 "\n2=garbage\n3=1\tpurple\t0\t3\tOne\tabc\t\n4=x\tyellow\t0\t3\tOne\tabc\t\n"
                 "5=1\tyellow\t0\t3\tOne\t\t\n6=" +
                 good + "\n");
    const auto list = ReadHighlights(ini);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], Made("One", 0, "abc"));

    // A change keeps what it could not read, behind the entries it wrote.
    WriteHighlights(ini, {Made("One", 1, "bc")});
    std::vector<std::string> stored;
    ini.ReadList("Highlights", stored, "");
    // One new entry replaces the two readable ones, and the four unreadable entries follow it.
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0], FormatHighlightEntry(Made("One", 1, "bc")));
    EXPECT_EQ(stored[1], "garbage");
}

TEST(HighlightsTest, ChangesGoThroughTheSessionAndTheListComesInReadingOrder) {
    vlmtest::TempDir dir;
    dir.BecomeHome();
    const std::string path = dir.File("book.vlm");
    vlmtest::WriteDocument(path, "[Sections]\nCount=2\n1=One\n2=Two\n"
                                 "[Section_One]\nCount=2\n1=[B]Alpha[/B] beta\n2=gamma beta\n"
                                 "[Section_Two]\nCount=1\n1=delta\n");
    BackgroundWriter writer;
    auto session = FileSession::Open(path, FileSession::FormOf(path), writer);
    ASSERT_TRUE(session) << session.error().message;
    const DocumentChanger change = SessionChanger(**session);
    const std::string one = SectionText((*session)->Store(), "One");
    EXPECT_EQ(one, "Alpha beta\ngamma beta\n") << "the text find in the book searches";

    auto second = MakeHighlight(one, "One", "beta", 1, HighlightColour::Blue, 1767225600);
    ASSERT_TRUE(second);
    // Occurrences are counted from 0, so 1 asks for the second "beta". The first line takes 11
    // characters with its line end and "gamma " another 6, which gives 17.
    EXPECT_EQ(second->start, 17);
    EXPECT_FALSE(MakeHighlight(one, "One", "omega", 0, HighlightColour::Blue, 0));
    const Highlight delta = Made("Two", 0, "delta");
    const Highlight gone = Made("Three", 0, "x");
    const Highlight alpha = Made("One", 0, "Alpha");
    // They are added out of reading order, and one names a chapter the book does not have, so the
    // order checked at the end has to come from PlaceHighlights.
    for (const Highlight& h : {delta, gone, *second, alpha})
        ASSERT_TRUE(*AddHighlight(change, h));
    Highlight noted = *second;
    noted.note = "a thought";
    EXPECT_TRUE(*ReplaceHighlight(change, *second, noted));
    EXPECT_TRUE(*RemoveHighlight(change, delta));
    // The outer result tells whether the change could be made, and the value inside it whether
    // anything matched. Removing a highlight twice is therefore no error.
    EXPECT_FALSE(*RemoveHighlight(change, delta)) << "already gone";
    // The session saves through a background writer, so the file is read only after the flush.
    ASSERT_TRUE((*session)->Flush());

    IniFile stored;
    stored.LoadText(vlmtest::DocumentText(path));
    const auto placed = PlaceHighlights(stored, {"One", "Two"});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].highlight, alpha);
    EXPECT_EQ(placed[1].highlight, noted);
    EXPECT_EQ(placed[2].highlight, gone);
    EXPECT_EQ(placed[2].section, -1);
    EXPECT_FALSE(placed[2].place.found) << "kept and listed, never dropped";
}

TEST(HighlightsTest, MarkdownAndHtmlExportsKeepEveryTextAndEscapeIt) {
    PlacedHighlight a{Made("One <&>", 0, "line one\nline two", "my <b>note</b>"), 0, {}};
    // A place counts as not found until it is set, so the second highlight, left as it is, gets
    // the "(not found)" line.
    a.place.found = true;
    PlacedHighlight b{Made("One <&>", 9, "\"quoted\" & 'single'"), 0, {}};
    b.highlight.colour = HighlightColour::Green;
    // Two highlights of one chapter share a single heading, and each line of a quote gets its own
    // mark. Markdown keeps angle brackets and quotes as they are, while HTML escapes them and
    // turns a line break within the quote into a tag.
    EXPECT_EQ(ExportHighlights(ExportFormat::Markdown, "Book", {a, b}),
              "# Book\n\n## One <&>\n\n> line one\n> line two\n\nmy <b>note</b>\n"
              "\n> \"quoted\" & 'single'\n\n(not found)\n");
    const std::string html = ExportHighlights(ExportFormat::Html, "<Book>", {a, b});
    EXPECT_NE(html.find("<title>&lt;Book&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("<h2>One &lt;&amp;&gt;</h2>"), std::string::npos);
    EXPECT_NE(html.find("<blockquote class=\"yellow\">line one<br>\nline two</blockquote>"),
              std::string::npos);
    EXPECT_NE(html.find("<p>my &lt;b&gt;note&lt;/b&gt;</p>"), std::string::npos);
    EXPECT_NE(html.find("&quot;quoted&quot; &amp; &#39;single&#39;"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(IsoTime(1767225600), "2026-01-01T00:00:00Z");
}
