// The importer's common part and its text formats: what it writes must show on the page
// exactly as the book has it, and its chapters must be the book's own.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "TempDir.h"
#include "core/document/PageBuilder.h"
#include "core/document/Placeholders.h"
#include "core/import/BookMarkup.h"
#include "core/import/BookWriter.h"
#include "core/import/Importer.h"
#include "core/ini/IniFile.h"
#include "core/options/ReaderOptions.h"

using namespace vlm;

namespace {

// A book imported from `bytes` (named `name`), as the document's INI text.
struct Imported {
    // Kept beside the parsed text for checks on the import result itself, such as the list of what
    // was dropped.
    ImportedBook book;
    IniFile ini;
    // Gives the section names in the order of the numbered entries under "Sections", which the
    // tests compare with the chapter order of the source.
    std::vector<std::string> Sections() const {
        std::vector<std::string> list;
        ini.ReadList("Sections", list, "");
        return list;
    }
    // Takes the section name without its "Section_" prefix. Element 0 is the heading line when the
    // chapter came from a heading, so tests of body text start at index 1.
    std::vector<std::string> Lines(const std::string& section) const {
        std::vector<std::string> list;
        ini.ReadList("Section_" + section, list, "");
        return list;
    }
};

// Runs bytes through the importer, writes the document text and parses it again, so tests judge
// what a reader of the document would get. The result is never null: a failed import is recorded
// as a test failure and gives an empty object, whose lists can still be compared.
std::unique_ptr<Imported> Import(const std::string& bytes, const std::string& name,
                                 ImportOptions options = {}) {
    auto book = ImportBookBytes(bytes, name, options);
    // EXPECT is needed because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. The condition before error() matters too, as a successful result
    // has no error to ask for.
    EXPECT_TRUE(book.has_value()) << name << ": " << (book ? "" : book.error().message);
    auto result = std::make_unique<Imported>();
    if (!book) return result;
    // The book is moved before its text is made, so DocumentText must be given the stored copy and
    // not the local one, which has been moved from.
    result->book = std::move(*book);
    result->ini.LoadText(DocumentText(result->book));
    return result;
}

// HTML character references decoded, as the page's viewer shows them.
std::string DecodeReferences(const std::string& html) {
    // Decodes in one pass, so the output is not decoded again: an escaped ampersand followed by
    // "lt;" stays as the text of a reference and does not become a less-than sign.
    std::string out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '&') {
            out += html[i];
            continue;
        }
        // Expects each ampersand to open a reference closed by a semicolon, as escaped text has
        // it; a bare ampersand is not valid input here.
        const std::size_t end = html.find(';', i);
        const std::string name = html.substr(i + 1, end - i - 1);
        // Leaves the index on the semicolon, and the loop's own increment then steps past it.
        i = end;
        // A name not in this chain adds nothing to the output, so an escaper that began to use
        // another named reference would fail the comparison with the source text.
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name[0] == '#') {
            // Reads decimal references, not the hexadecimal form with an x.
            const unsigned long code = std::stoul(name.substr(1));
            // Encodes the code point as UTF-8 by hand. 233 takes two bytes, C3 A9; 8230 takes
            // three, E2 80 A6. Three bytes reach up to 0xFFFF, which covers the characters used in
            // these tests.
            if (code < 0x80)
                out += char(code);
            else if (code < 0x800)
                out += {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
            else
                out += {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)),
                        char(0x80 | (code & 0x3F))};
        }
    }
    return out;
}

} // namespace

// Sends each text through the same two steps as a page, markup conversion and then placeholder
// expansion, and asks that both leave the escaped line alone. Decoding that line must then give
// back the source text, so escaping is checked for being both inert and lossless.
TEST(ImportMarkup, BookTextShowsOnThePageAsWritten) {
    // Each of these would be changed by the page builder if written as it stands: markup
    // tags, placeholders, the repaired characters, HTML and the entity it drops.
    const std::string texts[] = {
        "[B]not bold[/B] and [BREAK]",
        "#TITLE# costs ##5 and #DATE#",
        "caf\xC3\xA9, \xC3\xA0 la cr\xC3\xA8me, \xC3\xA2ge, m\xC3\xA1s\xE2\x80\xA6",
        "a < b && c > d <script>x</script>",
        "&nbsp; stays &mdash; literal",
    };
    DocumentState state;
    // A real title makes a failure visible: a placeholder that escaped badly would turn into
    // "Book" and no longer match.
    state.Properties.Title = "Book";
    for (const std::string& text : texts) {
        std::string line = Escaped(text) + "\r\n";
        // ConvertMarkup works on its argument in place, so the line as written has to be saved
        // first.
        const std::string written = line;
        ASSERT_TRUE(ConvertMarkup(line, ReaderOptions{}, {}));
        EXPECT_EQ(line, written) << text;
        auto expanded = ExpandPlaceholders(line, state, {}, 1 << 20);
        ASSERT_TRUE(expanded);
        EXPECT_EQ(*expanded, written) << text;
        // The last two characters are the line end added above, which is not part of the book's
        // text.
        EXPECT_EQ(DecodeReferences(written.substr(0, written.size() - 2)), text);
    }
}

// A span opened in one block and closed in a later one must come out as balanced tags on each
// line. The maker closes it at the end of a line and opens it again in the next block that has
// text.
TEST(ImportMarkup, SpansReachAcrossLineBreaksAndEmptyParagraphsVanish) {
    LineMaker maker;
    maker.BeginBlock(BlockKind::Plain);
    // Blank runs fold into one, across calls as well: the blanks after "one" and the one before
    // "two" leave a single space, placed before the italic tag. Those at the ends of the block
    // vanish.
    maker.Text("  one  ");
    maker.OpenSpan("[I]", "[/I]");
    maker.Text(" two\n three ");
    // Ends the line but not the span, which is still open for the heading further down.
    maker.EndBlock();
    maker.BeginBlock(BlockKind::Plain); // an empty paragraph inside the span
    maker.Text("   ");
    maker.EndBlock();
    // Set between blocks, so it belongs to no line yet; it waits for the next line made and ends
    // up on the heading.
    maker.Anchor("here");
    maker.BeginBlock(BlockKind::Heading, 2);
    maker.Text("four");
    // Names no tag: it ends the span that is open, here in the middle of the heading, so " five"
    // stays outside the italics.
    maker.CloseSpan();
    maker.Text(" five");
    maker.EndBlock();
    const auto& lines = maker.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "one [I]two three[/I]");
    EXPECT_EQ(lines[1].text, "[H2][I]four[/I] five[/H2]");
    EXPECT_EQ(lines[1].headingLevel, 2);
    // The plain form is the same line without any tags.
    EXPECT_EQ(lines[1].plain, "four five");
    EXPECT_EQ(lines[1].anchors, std::vector<std::string>{"here"});
}

TEST(ImportWriter, SectionNamesAreUniqueAndFitAnIniHeader) {
    // The entries form one list and their order counts. Names that differ only in letter case
    // collide, so the second and third get a number. Brackets, angle brackets and equals signs are
    // removed, blanks and line breaks fold into one space, and an empty name takes its position,
    // here the fifth.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Chapter One", "Chapter One"},
        {"CHAPTER ONE", "CHAPTER ONE (2)"},
        {"chapter one", "chapter one (3)"},
        {"  [Part] one\r\nagain ", "Part one again"},
        {"", "Chapter 5"},
        {"<b>=x", "bx"},
    };
    std::vector<ImportedChapter> chapters;
    // One line for each chapter, so the Count read back below must be exactly 1.
    for (const auto& [name, expected] : cases)
        chapters.push_back({name, {"text"}});
    const auto names = MakeSectionNames(chapters);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(names[i], cases[i].second) << cases[i].first;

    // Written and read back, every chapter is its own section.
    ImportedBook book;
    book.chapters = chapters;
    IniFile ini;
    ini.LoadText(DocumentText(book));
    // The default of 0 tells a missing section from a found one: a name that did not survive as a
    // header, or that two chapters shared, would not give 1 for each.
    for (const std::string& name : names)
        EXPECT_EQ(ini.ReadInteger("Section_" + name, "Count", 0), 1) << name;
}

// The same identifier must give the same GUID on each call and another identifier a different one,
// so importing a book again can keep its identity.
TEST(ImportWriter, GuidComesFromTheIdentifier) {
    const std::string a = GuidFromIdentifier("urn:isbn:9780000000001");
    EXPECT_EQ(a, GuidFromIdentifier("urn:isbn:9780000000001"));
    EXPECT_NE(a, GuidFromIdentifier("urn:isbn:9780000000002"));
    // 36 characters and two braces. The first hyphen follows the opening brace and eight digits,
    // at index 9; the length is asserted first so that the index is valid.
    ASSERT_EQ(a.size(), 38u);
    EXPECT_EQ(a.front(), '{');
    EXPECT_EQ(a.back(), '}');
    EXPECT_EQ(a[9], '-');
}

TEST(ImportText, RomanNumeralChaptersAfterAPreface) {
    const std::string text = "PREFACE\n\nA word before.\n\nI.\n\nFirst line\nwraps here.\n\n"
                             "Second paragraph.\n\nII.\n\nMore.\n\n* * *\n\nAfter a break.\n";
    // The path serves as a name only, as the content is passed in. With no title in the text, the
    // title becomes the file name without folder and extension, "tale".
    auto doc = Import(text, "/books/tale.txt");
    EXPECT_EQ(doc->Sections(), (std::vector<std::string>{"PREFACE", "I.", "II."}));
    // The wrapped line is joined to its paragraph with a space, while a blank line starts a new
    // paragraph.
    EXPECT_EQ(doc->Lines("I."), (std::vector<std::string>{"[H1]I.[/H1]", "First line wraps here.",
                                                          "Second paragraph."}));
    // The row of stars becomes a break inside the chapter and does not start a new one.
    EXPECT_EQ(doc->Lines("II."),
              (std::vector<std::string>{"[H1]II.[/H1]", "More.", "[BREAK]", "After a break."}));
    EXPECT_EQ(doc->ini.ReadString("Properties", "Title", ""), "tale");
}

TEST(ImportText, IndentedParagraphsAndTextWithoutHeadings) {
    // There are no blank lines here, so the indentation alone marks where a paragraph starts and
    // the unindented line continues it.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "    Word word word word.\nContinued here.\n";
    auto doc = Import(text, "long.txt");
    // 3,000 paragraphs of six words: a section per about 5,000 words.
    const auto sections = doc->Sections();
    // 18,000 words at about 5,000 a section make three full sections and a shorter fourth.
    EXPECT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0], "Part 1");
    // A section cut by length has no heading line, so its first line is already text.
    EXPECT_EQ(doc->Lines("Part 1")[0], "Word word word word. Continued here.");
}

TEST(ImportText, Encodings) {
    struct Case {
        // A std::string and not a C string, because the UTF-16 cases hold zero bytes; they are
        // built with an explicit length for the same reason.
        std::string bytes;
        // Used as a fallback: the cases with a byte order mark or with the zero bytes of UTF-16
        // must be read correctly in spite of it.
        std::string encoding;
        std::string expected;
    };
    // A UTF-8 mark wins over the legacy encoding, and bytes without a mark that are not UTF-8 are
    // read in it. UTF-16 is known by its mark or, in the last case, without one. An accented Latin
    // letter is written as a number reference, whereas Cyrillic stays as UTF-8.
    const Case cases[] = {
        {"\xEF\xBB\xBFPlain caf\xC3\xA9", "WINDOWS-1252", "Plain caf&#233;"},
        {"Legacy caf\xE9", "WINDOWS-1252", "Legacy caf&#233;"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "WINDOWS-1251",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {std::string("\xFF\xFEH\0i\0", 6), "WINDOWS-1252", "Hi"},
        {std::string("\0H\0i\0!", 6), "WINDOWS-1252", "Hi!"},
    };
    for (const Case& c : cases) {
        ImportOptions options;
        options.legacyEncoding = c.encoding;
        auto doc = Import(c.bytes, "e.txt", options);
        EXPECT_EQ(doc->Lines("Part 1"), std::vector<std::string>{c.expected}) << c.expected;
    }
}

TEST(ImportMarkdown, ChaptersUnderASingleTitleWithEmphasisAndAccents) {
    // The blank line before the dashes matters: directly under text, Markdown would take them as
    // the underline of a heading and not as a break.
    const std::string text =
        "# The Book\n\nOpening *words*.\n\n## D\xC3\xA9part\n\n"
        "Some _emphasis_, **strong** and `code` \xE2\x80\xA6 &eacute;t\xC3\xA9\n"
        "\n---\n\n## Second\n\n> A quote\n\n1. one\n2. two\n\n"
        "[web](https://example.org/a\"b) and [local](other.md)\n";
    auto doc = Import(text, "book.md");
    EXPECT_EQ(doc->ini.ReadString("Properties", "Title", ""), "The Book");
    // The only top-level heading names the book and also the chapter holding the text before the
    // first second-level heading. Section names keep their accents as UTF-8, while the heading
    // lines have them as references.
    EXPECT_EQ(doc->Sections(), (std::vector<std::string>{"The Book", "D\xC3\xA9part", "Second"}));
    EXPECT_EQ(doc->Lines("The Book")[1], "Opening [I]words[/I].");
    EXPECT_EQ(doc->Lines("D\xC3\xA9part"),
              (std::vector<std::string>{
                  "[H2]D&#233;part[/H2]",
                  "Some [I]emphasis[/I], [B]strong[/B] and [MONO]code[/MONO] &#8230; &#233;t&#233;",
                  "[BREAK]"}));
    // Heading, quote, two list items and the paragraph with links make five. Numbered items come
    // out with a bullet too.
    const auto second = doc->Lines("Second");
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[1], "[QUOTE]A quote[/QUOTE]");
    EXPECT_EQ(second[2], "\xE2\x80\xA2 one");
    // The quote in the address is escaped so that it cannot end the attribute. The link to another
    // local file keeps its words and loses its target.
    EXPECT_EQ(second[4], "<a href=\"https://example.org/a&quot;b\">web</a> and local");
}

// Links to a place in the same file lead to that chapter, as the viewer follows them.
TEST(ImportLinks, InsideOneHtmlOrMarkdownFile) {
    // A heading's target is its text in lower case with the ampersand dropped and each space as a
    // hyphen, which is why "Café & End" has two in a row. The second heading "One" gets "-1", and
    // the percent escapes in a link are decoded before the comparison.
    auto md = Import("# Book\n\n## One\n\nSee [the end](#caf%C3%A9--end) or [two](#one-1).\n\n"
                     "## One\n\nAgain.\n\n## Caf\xC3\xA9 & End\n\nLast. [Nowhere](#none)\n",
                     "links.md");
    ASSERT_EQ(md->Sections(),
              (std::vector<std::string>{"Book", "One", "One (2)", "Caf\xC3\xA9 & End"}));
    // Anchors are numbered in the order links ask for them, not by their place: the end, linked
    // first, is n0. In the address the spaces, ampersand and parentheses of a section name are
    // percent-escaped, but the accented letter is not.
    EXPECT_EQ(md->Lines("One")[1],
              "See <a href=\"chapter:Caf\xC3\xA9%20%26%20End#n0\">the end</a> or "
              "<a href=\"chapter:One%20%282%29#n1\">two</a>.");
    EXPECT_EQ(md->Lines("One (2)")[0], "<a name=\"n1\"></a>[H2]One[/H2]");
    // A target that no heading has leaves a link that leads nowhere, and the words stay.
    EXPECT_EQ(md->Lines("Caf\xC3\xA9 & End")[1], "Last. <a href=\"#\">Nowhere</a>");

    // Has two kinds of link: a plain one to a heading and a raised one to a note. The raised one
    // also gets an anchor of its own, r0, so that the note can end with an arrow leading back to
    // the place of reference.
    auto html = Import("<html><head><style>.sc { font-variant: small-caps }</style></head><body>"
                       "<h1>A</h1><p>Go <a href=\"#b\">on</a>, a <span class=\"sc\">Name</span>."
                       "</p><h1 id=\"b\">B</h1><p>Here<sup><a href=\"#fn\">1</a></sup>.</p>"
                       "<p id=\"fn\">A note.</p></body></html>",
                       "page.html");
    EXPECT_EQ(html->Lines("A")[1], "Go <a href=\"chapter:B#n0\">on</a>, a "
                                   "<span style=\"font-variant:small-caps\">Name</span>.");
    EXPECT_EQ(html->Lines("B"),
              (std::vector<std::string>{
                  "<a name=\"n0\"></a>[H1]B[/H1]",
                  "Here<sup><a name=\"r0\"></a><a href=\"chapter:B#n1\">1</a></sup>.",
                  "<a name=\"n1\"></a>A note. <a href=\"chapter:B#r0\">&#8617;</a>"}));
}

TEST(ImportHtml, StylesEntitiesAndWhatIsDropped) {
    // The print rule would make all paragraphs bold if it were applied, and the two hidden
    // paragraphs cover hiding by class and by the element's own style.
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
        "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Styled &amp; Co</title>"
        "<style>.it { font-style: italic } p.c { text-align: center } .gone { display:none }"
        " em.u { text-decoration: underline } @media print { p { font-weight: bold } }</style>"
        "</head><body><h1>Styled</h1><h2 id=\"one\">One</h2>"
        "<p class=\"it\">Italic&nbsp;text&mdash;here</p><p class=\"c\">Centred <b>bold</b></p>"
        "<p class=\"gone\">hidden</p><p style=\"display: none\">hidden too</p>"
        "<script>alert(1)</script><form><input/></form>"
        "<h2>Two</h2><table><tr><td>a</td><td>b</td></tr></table>"
        "<p>x<br/>y <a href=\"http://e.org/?a&amp;b\">web</a> <em class=\"u\">both</em></p>"
        "<hr/><pre>  code\n line</pre><svg><text>drawn</text></svg></body></html>";
    auto doc = Import(page, "page.xhtml");
    // The title in the page head wins over the first heading, "Styled".
    EXPECT_EQ(doc->ini.ReadString("Properties", "Title", ""), "Styled & Co");
    EXPECT_EQ(doc->Sections(), (std::vector<std::string>{"Styled", "One", "Two"}));
    // Matching the whole list also shows that neither hidden paragraph left a line. The heading's
    // id makes no anchor, since no link on the page leads to it.
    EXPECT_EQ(doc->Lines("One"),
              (std::vector<std::string>{"[H2]One[/H2]", "[I]Italic\xC2\xA0text\xE2\x80\x94here[/I]",
                                        "[CENTER]Centred [B]bold[/B][/CENTER]"}));
    // Table cells are joined with a bar, a line break stays within its paragraph, and each line of
    // preformatted text becomes a line of its own. Its leading blanks are written as non-breaking
    // spaces, which keep the indentation from collapsing.
    EXPECT_EQ(doc->Lines("Two"),
              (std::vector<std::string>{
                  "[H2]Two[/H2]", "a | b",
                  "x[BR]y <a href=\"http://e.org/?a&amp;b\">web</a> [I][U]both[/U][/I]", "[BREAK]",
                  "[MONO]&#160;&#160;code[/MONO]", "[MONO]&#160;line[/MONO]"}));
    // The comparison includes the order, which follows the page. Text hidden by a style is left
    // out without being reported here.
    EXPECT_EQ(
        doc->book.dropped,
        (std::vector<std::string>{"scripts", "forms", "tables flattened to text", "SVG drawings"}));
}

TEST(ImportWriter, PicturesBesideTheDocumentAndReplacing) {
    vlmtest::TempDir dir;
    ImportedBook book;
    book.SetProperty("Title", "Pictures");
    // The reference already holds the folder name that the writer derives from the document:
    // "book.vlm" puts its pictures in "book.files" beside it.
    book.chapters.push_back({"One", {"<img src=\"book.files/image001.png\">"}});
    // The bytes need not be a real picture, since they are written to disk as given.
    book.pictures.push_back({"image001.png", "first"});
    const std::string dest = dir.File("book.vlm");
    auto written = WriteImportedBook(book, dest, false);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(written->chapters, 1);
    EXPECT_EQ(written->pictures, 1);
    EXPECT_EQ(vlmtest::ReadFile(dir.File("book.files/image001.png")), "first");

    // Not again without replacing; with it, the old pictures go with the old document.
    EXPECT_FALSE(WriteImportedBook(book, dest, false));
    book.pictures = {{"image002.png", "second"}};
    // Replacing must clear the old folder as well as write the new picture; otherwise pictures of
    // the former book would pile up.
    ASSERT_TRUE(WriteImportedBook(book, dest, true));
    EXPECT_FALSE(std::filesystem::exists(dir.File("book.files/image001.png")));
    EXPECT_EQ(vlmtest::ReadFile(dir.File("book.files/image002.png")), "second");
    // A document left elsewhere without its folder: the folder is refused too.
    std::filesystem::remove(dest);
    // The document is gone but its picture folder is still there, and that alone must stop a write
    // without replacing.
    EXPECT_FALSE(WriteImportedBook(book, dest, false));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    // The refused write must leave nothing behind, neither a document nor a temporary file. With a
    // single name expected, the unspecified order of the directory listing does not matter.
    EXPECT_EQ(names, std::vector<std::string>{"book.files"});
}

TEST(Importer, StopsWhenToldAndWhenItsTimeIsSpent) {
    const std::string text = "CHAPTER 1\n\nWords.\n\nCHAPTER 2\n\nMore words.\n";
    ImportOptions stopped;
    std::size_t calls = 0;
    // The count is raised before the comparison, so the very first call already says stop. The
    // final count of 1 then shows that the importer does not ask again after a refusal.
    stopped.keepGoing = [&](std::size_t, std::size_t) { return ++calls < 1; };
    auto cancelled = ImportBookBytes(text, "a.txt", stopped);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(calls, 1u);

    ImportOptions late;
    // A negative budget is spent before the work starts, so the result does not depend on the
    // speed of the machine.
    late.timeBudget = std::chrono::milliseconds(-1);
    auto timedOut = ImportBookBytes(text, "a.md", late);
    ASSERT_FALSE(timedOut);
    EXPECT_NE(timedOut.error().message.find("time budget"), std::string::npos);
}

TEST(Importer, EveryNameTheChoosersOfferIsABookAndNoDocumentIs) {
    std::string_view patterns = kBookNamePatterns;
    int offered = 0;
    while (!patterns.empty()) {
        // The last pattern has no space after it; taking the smaller value turns "not found" into
        // the end of the text.
        const std::size_t end = std::min(patterns.find(' '), patterns.size());
        const std::string pattern(patterns.substr(0, end));
        // Steps over the space as well, but not past the end, because remove_prefix must not be
        // given more than the view holds.
        patterns.remove_prefix(std::min(end + 1, patterns.size()));
        ASSERT_TRUE(pattern.starts_with("*.")) << pattern;
        // Dropping the star leaves the extension with its dot, which is put behind a sample name.
        EXPECT_NE(FormatByName("/books/Saga" + pattern.substr(1)), BookFormat::Unknown) << pattern;
        ++offered;
    }
    // Without this an empty pattern list would pass, as the loop would have checked nothing.
    EXPECT_GE(offered, 8);
    for (const char* document : {"Saga.vlm", "Saga.stxt", "Library.vlmlib", "Saga.VLM", "Saga"})
        EXPECT_EQ(FormatByName(document), BookFormat::Unknown) << document;
}

// The picture folder is named after the book's title, known only once the book is read:
// references moved to it afterwards are those of a book read with that folder at once,
// whatever the name holds that a URL or the page's markup must escape.
TEST(Importer, PictureReferencesMoveToTheFolderNamedLater) {
    vlmtest::TempDir dir;
    // Begins with the PNG signature; what follows is filler and not image data.
    const std::string png = "\x89PNG\r\n\x1A\n rest of a picture";
    vlmtest::WriteFile(dir.File("a.png"), png);
    // The extra byte makes the two files differ, so the count of two at the end does not depend on
    // how equal pictures would be treated.
    vlmtest::WriteFile(dir.File("b.png"), png + "b");
    const std::string page = dir.File("page.html");
    // The folder's first name also stands in the page as ordinary text. Replacing it blindly
    // throughout the lines would change that sentence and break the comparison below.
    vlmtest::WriteFile(page, "<html><body><h1>One</h1><p>A <img src=\"a.png\" alt=\"a\"> and "
                             "<img src=\"b.png\" alt=\"b\"></p><p>vlm-pics/ stays</p>"
                             "</body></html>");
    // The name holds characters with a meaning elsewhere: a hash starts a fragment, a percent sign
    // an escape, an ampersand a reference and brackets the page's tags.
    const std::string later = "Tom & Jerry #1 [50%].files";
    ImportOptions first, direct;
    first.pictureFolder = "vlm-pics";
    direct.pictureFolder = later;
    auto moved = ImportBook(page, first);
    auto reference = ImportBook(page, direct);
    ASSERT_TRUE(moved && reference);
    // Changes the chapter lines in place. The second import, made with the final folder from the
    // start, is the model they must match line by line.
    MovePictureReferences(*moved, "vlm-pics", later);
    ASSERT_EQ(moved->chapters.size(), reference->chapters.size());
    for (std::size_t i = 0; i < moved->chapters.size(); ++i)
        EXPECT_EQ(moved->chapters[i].lines, reference->chapters[i].lines);
    EXPECT_EQ(moved->pictures.size(), 2u);
}
