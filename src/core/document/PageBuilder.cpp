/*
 * Handles a section as one joined text instead of line by line: both BuildSectionPage overloads
 * join it and hand it to BuildPageOfText, which converts the markup, expands the placeholders,
 * wraps the lines into a body, has that body bounded and frames it. Markup goes first, so a "[B]"
 * inside a property's value is shown as written. A text that outgrows kMaxPageBytes on the way is
 * dropped and a notice takes its place, with head and navigation still built.
 */
#include "core/document/PageBuilder.h"

#include <iterator>
#include <optional>

#include "core/document/TextReplace.h"
#include "core/text/ShownText.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr std::string_view kLineBreak = "\n\r"; // how the page head breaks its lines

// Ends every line with CR LF, the last one too, unlike JoinPage: "ab" and "c" give 7 bytes.
template <class Lines> std::string JoinWithCrLf(const Lines& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Calls `visit` with each line of `text` as SplitLines would cut it, without copies.
template <class Visitor> void ForEachLineOf(std::string_view text, Visitor&& visit) {
    // `start` is the first byte of the line being read. "a\r\n\nb" gives "a", an empty line and
    // "b".
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        visit(text.substr(start, i - start));
        // CR LF is one break; without this step its LF would give an extra empty line.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A text that ends in a break gives no empty line after it.
    if (start < n) visit(text.substr(start));
}

template <class Lines> bool HasLineBreakInside(const Lines& lines) {
    for (const auto& line : lines)
        if (line.find_first_of("\r\n") != std::string::npos) return true;
    return false;
}

// The section's lines as one text whose lines all end in CR LF; nothing when it would
// pass kMaxPageBytes. Joining the lines once and converting the whole text gives the
// same result as joining and splitting around every replacement: no replacement adds or
// removes a line break, once the breaks are all CR LF.
template <class Lines> std::optional<std::string> JoinSection(const Lines& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    // Measured before anything is copied, so refusing a huge section costs no memory.
    if (size > kMaxPageBytes) return std::nullopt;
    std::string text = JoinWithCrLf(lines);
    // A line may hold breaks of its own: "a\nb" joins to "a\nb\r\n", which is cut and joined again
    // to "a\r\nb\r\n".
    if (HasLineBreakInside(lines)) text = JoinWithCrLf(SplitLines(text));
    return text;
}
} // namespace

// Runs the rows from top to bottom, each over the whole text left by the one before. A replacement
// that held the key of a later row would therefore be changed again, which matters when rows are
// added or moved.
bool ConvertMarkup(std::string& text, const ReaderOptions& options, const SystemColorTable& colors,
                   std::size_t maxSize) {
    const std::string fore = ColorToHtml(options.Fore, colors);
    const std::string scene = "<table width=100% border=1><tr><td valign=\"middle\"><B><I><center>"
                              "<font color=\"" +
                              fore + "\">";
    const std::string mono = "<font face=\"" + options.TypeFace + "\">";
    // The pairs are views, so `scene` and `mono` have to be named strings that outlive the table.
    // "&nbsp;" is taken out of the section's text here, before BuildPageOfText adds its own to the
    // page.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"[TITLE]", "<p align=\"center\"><I><B><U>"},
        {"[/TITLE]", "</u></b></i></p>"},
        {"&nbsp;", ""},
        {"[SCENE]", scene},
        {"[/SCENE]", "</FONT></center></I></B></td></tr></table>"},
        {"[H1]", "<p align=\"center\"><I><B><U>"},
        {"[/H1]", "</u></b></i></p>"},
        {"[H2]", "<p align=\"center\"><b><u>"},
        {"[/H2]", "</u></b></p>"},
        {"[H3]", "<p align=\"center\"><b>"},
        {"[/H3]", "</b></p>"},
        {"[H4]", "<p align=\"left\"><I>"},
        {"[/H4]", "</I></P>"},
        {"[MONO]", mono},
        {"[/MONO]", "</font>"},
        {"[B]", "<B>"},
        {"[/B]", "</B>"},
        {"[I]", "<I>"},
        {"[/I]", "</I>"},
        {"[U]", "<U>"},
        {"[/U]", "</U>"},
        {"[BREAK]", "<hr width=30% align=\"center\">"},
        {"[QUOTE]", "<blockquote><P align=\"center\"><I>"},
        {"[/QUOTE]", "</I></P></blockquote>"},
        {"[SPEECH]", "<I>"},
        {"[/SPEECH]", "</I>"},
        {"[THOUGHT]", "<I><B>"},
        {"[/THOUGHT]", "</B></I>"},
        {"[LEFT]", "<P align=\"left\">"},
        {"[/LEFT]", "</P>"},
        {"[RIGHT]", "<P align=\"right\">"},
        {"[/RIGHT]", "</P>"},
        {"[CENTER]", "<P align=\"center\">"},
        {"[/CENTER]", "</P>"},
        {"[BR]", "<BR>"},
        // Characters that older editors stored mis-encoded or that the panel lacks.
        {"\xC3\xA2", "-"},
        {"\xC3\xA9", "e"},
        {"\xC3\xA8", "e"},
        {"\xC3\xA1", "a"},
        {"\xE2\x80\xA6", "..."},
    };
    std::string scratch;
    for (const auto& [found, replacement] : rows)
        if (!ReplaceAllBounded(text, found, replacement, scratch, maxSize)) return false;
    return true;
}

// A `fontSize` of 16 gives 48, 32, 24 and 18 pixels for H1 to H4 and 16 for paragraphs.
std::string StyleBlock(std::int32_t fontSize, const std::string& foreHtml) {
    // H3 steps up by 8 pixels like its neighbours step by 32, 16 and 2.
    const std::string lines[] = {
        "<STYLE>",
        "     H1 { font-size: " + std::to_string(fontSize + 32) + "px; }",
        "     H2 { font-size: " + std::to_string(fontSize + 16) + "px; }",
        "     H3 { font-size: " + std::to_string(fontSize + 8) + "px; }",
        "     H4 { font-size: " + std::to_string(fontSize + 2) + "px; }",
        "     P { font-size: " + std::to_string(fontSize) + "px; }",
        "     TD { color: " + foreHtml + "; }",
        "     P { color: " + foreHtml + "; }",
        "</STYLE>",
    };
    std::string block;
    for (const std::string& line : lines) {
        // The break goes between lines only; BuildPageOfText puts "</HEAD>" straight after
        // "</STYLE>".
        if (!block.empty()) block += kLineBreak;
        block += line;
    }
    return block;
}

// A marker counts anywhere in the line, so "one<BR>two" is not wrapped either. "<P " and "<P>" are
// listed with the character that follows, so that the start of a longer tag name such as "<PRE>"
// does not match them.
bool HasBlockMarker(std::string_view line) {
    // "</I></H3>" is covered by "</H" but stays listed: it is part of the rule.
    static constexpr std::string_view kMarkers[] = {"</P", "</H", "</I></H3>", "<HR",        "<BR>",
                                                    "<P ", "<P>", "<TABLE",    "<BLOCKQUOTE"};
    // Every marker starts with '<', so a plain line is settled by one scan instead of nine.
    if (line.find('<') == std::string_view::npos) return false;
    for (std::string_view marker : kMarkers)
        if (FindText(line, marker) != std::string_view::npos) return true;
    return false;
}

std::string JoinPage(const std::vector<std::string>& page) {
    std::size_t size = 0;
    for (const std::string& entry : page)
        size += entry.size() + 2;
    std::string text;
    text.reserve(size);
    // CR LF goes between entries, none after the last.
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (i != 0) text += "\r\n";
        text += page[i];
    }
    return text;
}

namespace {
bool BuildPageOfText(std::optional<std::string> text, std::vector<std::string>& page,
                     const PageContext& context, PagePart* shown);
} // namespace

// `sectionLines` comes back empty even when the section was too large and false is returned.
bool BuildSectionPage(std::vector<std::string>& sectionLines, std::vector<std::string>& page,
                      const PageContext& context, PagePart* shown) {
    std::optional<std::string> text = JoinSection(sectionLines);
    // Let go as soon as joined: a chapter of millions of short lines is not held twice.
    std::vector<std::string>().swap(sectionLines);
    return BuildPageOfText(std::move(text), page, context, shown);
}

// The views need to stay valid only until JoinSection has copied them.
bool BuildSectionPage(const std::vector<std::string_view>& sectionLines,
                      std::vector<std::string>& page, const PageContext& context, PagePart* shown) {
    return BuildPageOfText(JoinSection(sectionLines), page, context, shown);
}

namespace {
// An empty `text` means the section was already too large when joined. The page is then still
// built to its end, and only the result tells the caller. Entries are appended, and what `page`
// held before stays.
bool BuildPageOfText(std::optional<std::string> text, std::vector<std::string>& page,
                     const PageContext& context, PagePart* shown) {
    const DocumentState& state = context.state;
    const ReaderOptions& options = context.options;
    const std::string fore = ColorToHtml(options.Fore, context.colors);
    const std::string bg = ColorToHtml(options.BG, context.colors);

    // The converted text, its lines ending in CR LF.
    bool whole = text.has_value();
    std::string converted;
    if (whole) {
        // After a failure `*text` is only partly converted, so the expansion is skipped and the
        // text is never shown.
        whole = ConvertMarkup(*text, options, context.colors, kMaxPageBytes);
        std::optional<std::string> expanded;
        if (whole)
            expanded = ExpandPlaceholders(std::move(*text), state, context.facts, kMaxPageBytes);
        whole = expanded.has_value();
        if (whole) converted = std::move(*expanded);
    }
    text.reset();
    // The notice takes the same way as a section's text; its "<P>" keeps it from being wrapped
    // again.
    if (!whole) converted = "<P><B>" + std::string(kTooLargeText) + "</B></P>";

    // Shortened first and escaped second: the other way round the cut could fall inside an entity
    // such as "&amp;".
    page.push_back("<HTML><HEAD><TITLE>" + EscapeHtml(ElideText(state.Properties.Title)) +
                   "</TITLE>" + std::string(kLineBreak) + StyleBlock(options.FontSize, fore) +
                   "</HEAD>");
    page.push_back("<body bgcolor=\"" + bg + "\" color=\"" + fore + "\">");
    // The body joined as the viewer gets it, and where each entry ends in it.
    std::string body;
    // Lines "Hi" and "Yo" become "<P>Hi</P>" and "<P>Yo</P>" with CR LF between them, so the ends
    // are 9 and 20.
    std::vector<std::size_t> entryEnds;
    ForEachLineOf(converted, [&](std::string_view line) {
        line = TrimView(line);
        // Blank lines leave no entry; a section of nothing else counts as empty further down.
        if (line.empty()) return;
        if (!body.empty()) body += "\r\n";
        if (HasBlockMarker(line)) {
            body += line;
        } else {
            body += "<P>";
            body += line;
            body += "</P>";
        }
        entryEnds.push_back(body.size());
    });
    // The lines were views into `converted`, but the body holds copies by now.
    std::string().swap(converted);
    const bool anyLine = !entryEnds.empty();
    // Wrapping comes before bounding, so the added paragraph tags count towards the limits.
    BoundedBody bounded = BoundPageBody(body, context.part, context.limits);
    // `entryEnds` fits only the body as it was joined. A changed body therefore goes in as a
    // single entry, while an unchanged one is cut back into its lines.
    if (!bounded.changed) {
        std::size_t start = 0;
        for (const std::size_t end : entryEnds) {
            page.push_back(body.substr(start, end - start));
            // Steps over the CR LF: after the end at 9 the next entry starts at 11.
            start = end + 2;
        }
    } else {
        // Links count parts from 0 and labels from 1. On part 1 of 3 the links are "part:0",
        // labelled "(part 2 of 3)", and "part:2", labelled "part 3 of 3". A body that was changed
        // but still makes one part gets neither link.
        const std::string of = " of " + std::to_string(bounded.parts);
        if (bounded.part > 0)
            page.push_back(
                "<p align=\"center\"><a href=\"part:" + std::to_string(bounded.part - 1) +
                "\">Previous part</a> (part " + std::to_string(bounded.part + 1) + of + ")</p>");
        page.push_back(std::move(bounded.text));
        if (bounded.part + 1 < bounded.parts)
            page.push_back(
                "<p align=\"center\"><a href=\"part:" + std::to_string(bounded.part + 1) +
                "\">Continue: part " + std::to_string(bounded.part + 2) + of + "</a></p>");
    }
    // Reports the part really built, not the one asked for: asking for part 9 of 3 gives index 2.
    if (shown) *shown = PagePart{bounded.part, bounded.parts};
    // The name goes in as text, however it is written, and shortened as everywhere else.
    const std::string current = EscapeHtml(ElideText(state.CurrentSectionName()));
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number.
    const bool hasCurrent =
        state.CurrentSection >= 0 &&
        static_cast<std::size_t>(state.CurrentSection) < state.SectionList.size();
    // A section without text shows its name as a heading, so the page is not blank.
    if (!anyLine) {
        page.push_back("<p align=\"center\"><I><B><U>" +
                       (hasCurrent ? current : std::string("EMPTY Section")) + "</U></B></I></p>");
    }
    page.push_back("<p>&nbsp;</p>");
    page.push_back("<hr align=\"center\" width=30%>");
    // The cells take 20, 60 and 20 percent. At the first or last section a blank cell stands in
    // for the missing link and keeps the name centred. Without a current section the row has no
    // cells.
    std::string navigation = "<TABLE align=\"center\" border=0 cellpadding=1 cellspacing=1><TR>";
    if (hasCurrent) {
        if (state.CurrentSection == 0)
            navigation += "<TD width=20%>&nbsp;</TD>";
        else
            navigation += "<TD width=20% align=\"left\"><a href=\"back://\">Back</a></TD>";
        navigation += "<TD width=60% align=\"center\"><center><font color=\"" + fore + "\">" +
                      current + "</font></center></TD>";
        if (static_cast<std::size_t>(state.CurrentSection) + 1 < state.SectionList.size())
            navigation += "<TD width=20% align=\"right\"><a href=\"next://\">Next</a></TD>";
        else
            navigation += "<TD width=20%>&nbsp;</TD>";
    }
    navigation += "</TR></TABLE>";
    page.push_back(std::move(navigation));
    page.push_back("</body>");
    page.push_back("</HTML>");
    return whole;
}
} // namespace

} // namespace vlm
