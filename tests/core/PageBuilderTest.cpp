#include <gtest/gtest.h>

#include "GoldenFile.h"
#include "TempDir.h"
#include "core/document/DocumentLoader.h"
#include "core/document/PageBuilder.h"
#include "core/document/StripMarkup.h"
#include "core/ini/IniFile.h"
#include "core/platform/UserDialogs.h"
#include "core/text/ShownText.h"

using namespace vlm;

namespace {

const std::string kPages = std::string(VLM_TEST_DATA) + "/pages/";

PlaceholderFacts FixedFacts() {
    // 2026-12-15 14:30:05 UTC; the tests run with TZ=UTC and the C locale.
    return PlaceholderFacts{1797345005, "HOST", "reader"};
}

// The fixture book, opened as the reader opens it, with a fixed path and counts.
DocumentState FixtureState() {
    IniFile ini;
    ini.LoadText(vlmtest::ReadFile(kPages + "book.stxt"));
    OpenedDocument doc = *ReadOpenedDocument(ini, "/books/Saga.stxt", std::nullopt);
    DocumentState state;
    state.DocumentPath = "/books/Saga.stxt";
    state.Properties = doc.properties;
    state.Properties.ChapterWords = 1234;
    state.Properties.CollectedCount = 1234567;
    state.SectionList = doc.sectionList;
    return state;
}

std::vector<std::string> SectionLines(const std::string& name) {
    IniFile ini;
    ini.LoadText(vlmtest::ReadFile(kPages + "book.stxt"));
    std::vector<std::string> lines;
    ini.ReadList("Section_" + name, lines, "");
    return lines;
}

std::string BuildPage(DocumentState& state, std::int32_t current, std::vector<std::string> lines,
                      const ReaderOptions& options = ReaderOptions()) {
    state.CurrentSection = current;
    std::vector<std::string> page;
    BuildSectionPage(lines, page, PageContext{state, options, FixedFacts(), {}});
    return JoinPage(page);
}

void ExpectGolden(const std::string& fileName, const std::string& actual) {
    vlmtest::ExpectGolden(kPages + fileName, actual);
}

} // namespace

TEST(PageBuilder, WholePagesMatchGoldenFiles) {
    DocumentState state = FixtureState();
    struct Case {
        const char* section;
        std::int32_t index;
        const char* golden;
    } cases[] = {
        {"Blank Page", 0, "blank-first.html"},    // no Back link, the name as placeholder
        {"Every Tag", 1, "every-tag.html"},       // both links, every markup row
        {"Placeholders", 2, "placeholders.html"}, // every placeholder
        {"The End", 3, "last.html"},              // no Next link
    };
    for (const auto& c : cases)
        ExpectGolden(c.golden, BuildPage(state, c.index, SectionLines(c.section)));

    // No section current and nothing to show: the plain placeholder and no cells.
    ExpectGolden("no-section.html", BuildPage(state, -1, {}));

    // Another size and colours move the whole style block and the colours of the page.
    ReaderOptions options;
    options.FontSize = 12;
    options.Fore = RGBColor(255, 128, 0);
    options.BG = clNavy;
    options.TypeFace = "Mono Sans";
    ExpectGolden("every-tag-small-orange.html",
                 BuildPage(state, 1, SectionLines("Every Tag"), options));
}

TEST(PageBuilder, LinesBecomeEntries) {
    DocumentState state;
    state.DocumentPath = "/b.vlm";
    state.SectionList = {"Only"};
    struct Case {
        const char* line;
        const char* entry;
    } cases[] = {
        {"[b]Bold[/B] text", "<P><B>Bold</B> text</P>"},
        {"[SPEECH]Hello[/SPEECH]", "<P><I>Hello</I></P>"},
        {"[TITLE]Dawn[/TITLE]", "<p align=\"center\"><I><B><U>Dawn</u></b></i></p>"},
        {"Line one[BR]", "Line one<BR>"},
        {"[MONO]x = 1[/MONO]", "<P><font face=\"Courier New\">x = 1</font></P>"},
        {"a&NBSP;b", "<P>ab</P>"},
        {"café wait…", "<P>cafe wait...</P>"},
        {"\t  padded  \t", "<P>padded</P>"},
        {"<table><tr><td>raw</td></tr></table>", "<table><tr><td>raw</td></tr></table>"},
        {"<p class=x>raw</p>", "<p class=x>raw</p>"},
        {"<b>inline</b>", "<P><b>inline</b></P>"},
        {"[speech]unclosed", "<P><I>unclosed</P>"},
        {"##1 and #Author#", "<P>#1 and</P>"}, // trimmed after the expansion
        {"[[B]B]", "<P>[<B>B]</P>"},           // a replacement is not rescanned by its own row
    };
    for (const auto& c : cases) {
        state.CurrentSection = 0;
        std::vector<std::string> lines = {c.line};
        std::vector<std::string> page;
        BuildSectionPage(lines, page, PageContext{state, ReaderOptions(), FixedFacts(), {}});
        ASSERT_EQ(page.size(), 8u) << c.line;
        EXPECT_EQ(page[2], c.entry) << c.line;
        // A document of one section offers neither Back nor Next.
        EXPECT_EQ(page[5].find("back://"), std::string::npos);
        EXPECT_EQ(page[5].find("next://"), std::string::npos);
    }
}

TEST(PageBuilder, StyleBlockStepsHeadingsFromTheBaseSize) {
    EXPECT_EQ(StyleBlock(32, "#000000"),
              "<STYLE>\n\r     H1 { font-size: 64px; }\n\r     H2 { font-size: 48px; }\n\r"
              "     H3 { font-size: 40px; }\n\r     H4 { font-size: 34px; }\n\r"
              "     P { font-size: 32px; }\n\r     TD { color: #000000; }\n\r"
              "     P { color: #000000; }\n\r</STYLE>");
}

TEST(PageBuilder, SectionLinesAreConvertedTrimmedAndUsedUp) {
    DocumentState state;
    state.SectionList = {"A", "B"};
    state.Properties.ChapterCount = 2;
    state.CurrentSection = 1;
    std::vector<std::string> lines = {" [H1]Title[/H1] ", "", "#CHAPTERCOUNT# parts"};
    std::vector<std::string> page = {"kept"};
    BuildSectionPage(lines, page, PageContext{state, ReaderOptions(), FixedFacts(), {}});
    // The empty line gives no entry; a line with a block of its own is not wrapped in <P>.
    ASSERT_GE(page.size(), 5u);
    EXPECT_EQ(page[3], "<p align=\"center\"><I><B><U>Title</u></b></i></p>");
    EXPECT_EQ(page[4], "<P>2 parts</P>");
    EXPECT_EQ(page.front(), "kept"); // appended to, never cleared
    EXPECT_TRUE(lines.empty());
}

TEST(PageBuilder, PlaceholderValuesThatExpandIntoEachOtherAreBounded) {
    DocumentState state;
    state.SectionList = {"Only"};
    state.CurrentSection = 0;
    // A value may still show a later placeholder's value...
    state.Properties.Title = "Printed #CHAPTERCOUNT# times";
    state.Properties.ChapterCount = 3;
    std::vector<std::string> lines = {"#TITLE#"};
    std::vector<std::string> page;
    EXPECT_TRUE(
        BuildSectionPage(lines, page, PageContext{state, ReaderOptions(), FixedFacts(), {}}));
    EXPECT_EQ(page[2], "<P>Printed 3 times</P>");

    // ...but eight values that each hold the next one sixteen times would make 16^8
    // copies (a 200-byte document asking for gigabytes): the page says so instead.
    DocumentProperties& p = state.Properties;
    std::string* chain[] = {&p.Title, &p.Author, &p.Subject, &p.Category,
                            &p.Tags,  &p.Notes,  &p.Genre,   &p.Summary};
    const char* next[] = {"#AUTHOR#", "#SUBJECT#", "#CATEGORY#", "#TAGS#",
                          "#NOTES#",  "#GENRE#",   "#SUMMARY#",  "#RATING#"};
    for (int i = 0; i < 8; ++i) {
        chain[i]->clear();
        for (int k = 0; k < 16; ++k)
            *chain[i] += next[i];
    }
    p.Rating = "boom";
    lines = {"#TITLE#"};
    page.clear();
    EXPECT_FALSE(
        BuildSectionPage(lines, page, PageContext{state, ReaderOptions(), FixedFacts(), {}}));
    EXPECT_NE(JoinPage(page).find(kTooLargeText), std::string::npos);
    EXPECT_LT(JoinPage(page).size(), std::size_t(1) << 20);
    EXPECT_TRUE(lines.empty());
}

TEST(PageBuilder, ChapterWordsCountTheSectionTextNotThePage) {
    // The words of a section on show are counted as the document total counts them.
    const std::vector<std::string> lines = {"[H1]Chapter One[/H1]", "It was [B]dark[/B]."};
    EXPECT_EQ(CountSectionWords(lines), 5);
}

TEST(PageBuilder, SampleBookPagesStayByteForByte) {
    // The bundled book, every chapter as the reader shows it: a change to the builder that
    // alters an ordinary page shows up here as a diff.
    IniFile ini;
    ini.LoadText(vlmtest::ReadFile(std::string(VLM_TEST_DATA) +
                                   "/../../../resources/sample/The Lantern Road.stxt"));
    OpenedDocument doc = *ReadOpenedDocument(ini, "/books/Lantern.stxt", std::nullopt);
    DocumentState state;
    state.DocumentPath = "/books/Lantern.stxt";
    state.Properties = doc.properties;
    state.SectionList = doc.sectionList;
    ASSERT_FALSE(state.SectionList.empty());
    for (std::size_t i = 0; i < state.SectionList.size(); ++i) {
        std::vector<std::string> lines;
        ini.ReadList("Section_" + state.SectionList[i], lines, "");
        ExpectGolden("sample-" + std::to_string(i + 1) + ".html",
                     BuildPage(state, std::int32_t(i), lines));
    }
}

TEST(PageBuilder, TitleAndSectionNameGoInAsShortText) {
    DocumentState state;
    state.DocumentPath = "/b.vlm";
    state.Properties.Title = "Salt & <Pepper>";
    state.SectionList = {"Fish & Chips", std::string(1 << 20, 'n')};
    for (std::int32_t current : {0, 1}) {
        state.CurrentSection = current;
        // An empty section shows its name in place of the text too.
        for (const std::vector<std::string>& lines :
             {std::vector<std::string>{"text"}, std::vector<std::string>{}}) {
            const std::string html = BuildPage(state, current, lines);
            EXPECT_NE(html.find("<TITLE>Salt &amp; &lt;Pepper&gt;</TITLE>"), std::string::npos);
            EXPECT_EQ(html.find("<Pepper>"), std::string::npos);
            EXPECT_LT(html.size(), 4000u);
            if (current == 0) {
                EXPECT_EQ(html.find("Fish & Chips"), std::string::npos) << html;
                EXPECT_NE(html.find("Fish &amp; Chips"), std::string::npos) << html;
            } else {
                EXPECT_NE(html.find(std::string(kShownNameChars - 1, 'n') + "\xE2\x80\xA6"),
                          std::string::npos);
            }
        }
    }
}
