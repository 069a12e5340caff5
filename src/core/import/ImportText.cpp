// Plain text: paragraphs by blank lines (or by indented first lines when the text has
// no blank lines between paragraphs), chapters by the headings books commonly use.

#include <cctype>

#include "core/import/ImportSupport.h"
#include "core/text/TextFunctions.h"

namespace vlm::import {

namespace {
bool IsRomanNumeral(std::string_view word) {
    if (word.empty() || word.size() > 12) return false;
    for (char c : word)
        if (std::string_view("IVXLCDM").find(c) == std::string_view::npos) return false;
    return true;
}

bool IsAllCapitals(std::string_view line) {
    bool letter = false;
    for (char c : line) {
        if (c >= 'a' && c <= 'z') return false;
        if (c >= 'A' && c <= 'Z') letter = true;
        if (static_cast<unsigned char>(c) >= 0x80) return false; // leave non-ASCII alone
    }
    return letter;
}

// A paragraph that is a chapter heading: "CHAPTER 12", "Chapter XII. The Storm",
// "BOOK ONE", "PART II", a lone Roman numeral, or (`alone`: between blank lines) a
// short line of capitals.
bool IsHeading(const std::string& paragraph, bool alone) {
    if (paragraph.size() > 80 || paragraph.empty()) return false;
    // "CHAPTER 12", "Chapter XII. The Storm", "Book One": a keyword, blanks, then a
    // number, a numeral or a word; prose that starts so is longer than a heading.
    static constexpr std::string_view kKeywords[] = {"CHAPTER", "Chapter", "BOOK",  "Book",
                                                     "PART",    "Part",    "STAVE", "Stave"};
    for (std::string_view keyword : kKeywords) {
        if (!paragraph.starts_with(keyword)) continue;
        std::size_t at = keyword.size();
        if (at >= paragraph.size() || (paragraph[at] != ' ' && paragraph[at] != '\t')) continue;
        while (at < paragraph.size() && (paragraph[at] == ' ' || paragraph[at] == '\t'))
            ++at;
        if (at < paragraph.size() && std::isalnum(static_cast<unsigned char>(paragraph[at])))
            return paragraph.size() <= 60;
    }
    std::string word = paragraph;
    if (!word.empty() && word.back() == '.') word.pop_back();
    if (IsRomanNumeral(word)) return true;
    return alone && paragraph.size() <= 50 && IsAllCapitals(paragraph) &&
           paragraph.find_first_of(".,;") == std::string::npos;
}
} // namespace

Result<void> ReadPlainText(std::string_view text, ImportContext& context) {
    const std::vector<std::string> rawLines = SplitLines(text);
    std::size_t blank = 0, indentedLines = 0;
    for (const std::string& line : rawLines) {
        if (Trim(line).empty())
            ++blank;
        else if (line[0] == ' ' || line[0] == '\t')
            ++indentedLines;
    }
    // Blank lines between paragraphs; or else a paragraph per indented line; or else a
    // paragraph per line.
    const bool byBlankLines = blank * 20 >= rawLines.size();
    const bool byIndent = !byBlankLines && indentedLines * 20 >= rawLines.size();

    struct Paragraph {
        std::string text;
        bool alone; // a single line with blank lines around it
    };
    std::vector<Paragraph> paragraphs;
    std::string current;
    int linesInCurrent = 0;
    auto finish = [&] {
        if (!current.empty()) paragraphs.push_back({current, linesInCurrent == 1});
        current.clear();
        linesInCurrent = 0;
    };
    for (const std::string& line : rawLines) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty()) {
            finish();
            continue;
        }
        const bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (!byBlankLines && (indented || !byIndent)) finish();
        if (!current.empty()) current += ' ';
        current += trimmed;
        ++linesInCurrent;
        if (!byBlankLines && !indented && IsHeading(trimmed, false)) finish();
    }
    finish();
    if (auto ok = context.Check(); !ok) return ok;

    std::vector<MarkedLine> lines;
    lines.reserve(paragraphs.size());
    int headings = 0;
    for (const Paragraph& paragraph : paragraphs) {
        MarkedLine line;
        line.plain = CollapseSpaces(paragraph.text);
        const bool sceneBreak =
            line.plain.find_first_not_of("*~-#=_ ") == std::string::npos && line.plain.size() <= 20;
        if (sceneBreak) {
            line.text = "[BREAK]";
        } else if (IsHeading(line.plain, paragraph.alone)) {
            line.text = "[H1]" + Escaped(line.plain) + "[/H1]";
            line.headingLevel = 1;
            ++headings;
        } else {
            line.text = Escaped(line.plain);
        }
        lines.push_back(std::move(line));
    }
    const std::string title = context.book.Property("Title");
    if (headings >= 2)
        context.book.chapters = SplitAtHeadings(lines, 1, title.empty() ? "Beginning" : title);
    else
        context.book.chapters = SplitByWords(lines, 5000);
    return {};
}

} // namespace vlm::import
