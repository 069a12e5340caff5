/*
 * Writes a book's highlights out as Markdown, a web page or JSON. ParseExportFormat turns a name
 * into a format, and ExportHighlights passes title and list to the writer for it. The writers keep
 * the order of the list and build one string in memory, with small helpers that escape or prefix
 * text for their format. Markdown and the page put a heading where the chapter changes, while JSON
 * repeats the chapter in each entry.
 */
#include "core/highlights/HighlightExport.h"

#include <cstdio>
#include <ctime>

#include "core/text/ShownText.h"

namespace vlm {

namespace {
// The page's escaping, and the apostrophe too, so that a quote can stand in any
// attribute a reader's tool might put it in.
std::string HtmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : EscapeHtml(text)) {
        if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

// Splits first and escapes each piece after, so the <br> tags added here are not escaped
// themselves. "a\nb" becomes "a<br>\nb", and a final line break in the text leaves a final <br>.
std::string HtmlLines(std::string_view text) {
    std::string out;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        // npos as the length takes the rest of the text, which is the last line.
        out += HtmlEscaped(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos) break;
        out += "<br>\n";
        from = end + 1;
    }
    return out;
}

// Gives the value with its surrounding quotes. Bytes from 0x20 up, other than the quote and the
// backslash, go through unchanged, so UTF-8 text stays as it is.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // control characters below; the unsigned copy prevents that.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Every line of `text` behind `prefix`; a blank line keeps the prefix without its
// trailing blank.
std::string Prefixed(std::string_view text, std::string_view prefix) {
    std::string out;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        const std::string_view line =
            text.substr(from, end == std::string_view::npos ? end : end - from);
        // For "> " the last non-blank is at 0, so a blank line gets the first 1 character, ">".
        // Thus "a\n\nb" becomes "> a", ">" and "> b"; the bare ">" keeps the paragraphs in one
        // quote.
        out += line.empty() ? std::string(prefix.substr(0, prefix.find_last_not_of(' ') + 1))
                            : std::string(prefix) + std::string(line);
        out += '\n';
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return out;
}

std::string Markdown(const std::string& title, const std::vector<PlacedHighlight>& list) {
    std::string out = "# " + title + "\n";
    const std::string* chapter = nullptr;
    for (const PlacedHighlight& item : list) {
        const Highlight& h = item.highlight;
        // Compared with the item just before, not with all earlier ones: the list should be
        // grouped by chapter, or a heading appears again. The pointer refers into `list`, which
        // outlives the loop. Being null at first, it gives the first item a heading even when its
        // chapter is an empty string.
        if (!chapter || *chapter != h.chapter) {
            out += "\n## " + h.chapter + "\n";
            chapter = &h.chapter;
        }
        out += "\n" + Prefixed(h.quote, "> ");
        if (!item.place.found) out += "\n(not found)\n";
        if (!h.note.empty()) out += "\n" + h.note + "\n";
    }
    return out;
}

std::string Html(const std::string& title, const std::vector<PlacedHighlight>& list) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      HtmlEscaped(title) +
                      "</title>\n<style>\n"
                      "blockquote { border-left: 4px solid; margin: 1em 0; padding: 0 1em; }\n"
                      ".yellow { border-color: #e6c300; } .green { border-color: #3fae49; }\n"
                      ".blue { border-color: #3b7dd8; } .pink { border-color: #e05aa0; }\n"
                      "</style>\n</head>\n<body>\n<h1>" +
                      HtmlEscaped(title) + "</h1>\n";
    const std::string* chapter = nullptr;
    for (const PlacedHighlight& item : list) {
        const Highlight& h = item.highlight;
        if (!chapter || *chapter != h.chapter) {
            out += "<h2>" + HtmlEscaped(h.chapter) + "</h2>\n";
            chapter = &h.chapter;
        }
        // The colour's name serves as the CSS class, so the style rules above must use the same
        // words as ColourName for the border to be coloured.
        out += "<blockquote class=\"" + std::string(ColourName(h.colour)) + "\">" +
               HtmlLines(h.quote) + "</blockquote>\n";
        if (!item.place.found) out += "<p><em>(not found)</em></p>\n";
        if (!h.note.empty()) out += "<p>" + HtmlLines(h.note) + "</p>\n";
    }
    return out + "</body>\n</html>\n";
}

std::string Json(const std::string& title, const std::vector<PlacedHighlight>& list) {
    std::string out = "{\n  \"title\": " + JsonString(title) + ",\n  \"highlights\": [";
    bool first = true;
    for (const PlacedHighlight& item : list) {
        const Highlight& h = item.highlight;
        // The comma goes before each entry except the first, because JSON allows none after the
        // last.
        out += first ? "\n" : ",\n";
        first = false;
        // "start" is the place found in the text, or the stored one when the quote was not found;
        // "found" tells which. "length" is the stored one in both cases.
        out += "    {\"chapter\": " + JsonString(h.chapter) +
               ", \"quote\": " + JsonString(h.quote) + ", \"note\": " + JsonString(h.note) +
               ", \"colour\": " + JsonString(ColourName(h.colour)) +
               ", \"start\": " + std::to_string(item.place.found ? item.place.start : h.start) +
               ", \"length\": " + std::to_string(h.length) +
               ", \"found\": " + (item.place.found ? "true" : "false") +
               ", \"made\": " + JsonString(IsoTime(h.made)) + "}";
    }
    // With no entries the bracket closes at once, giving "highlights": [] on one line.
    return out + (first ? "]\n}\n" : "\n  ]\n}\n");
}
} // namespace

// Names must match exactly, in lower case; others give nullopt and leave the answer to the caller.
std::optional<ExportFormat> ParseExportFormat(std::string_view name) {
    if (name == "md" || name == "markdown") return ExportFormat::Markdown;
    if (name == "html") return ExportFormat::Html;
    if (name == "json") return ExportFormat::Json;
    return std::nullopt;
}

std::string ExportHighlights(ExportFormat format, const std::string& title,
                             const std::vector<PlacedHighlight>& highlights) {
    switch (format) {
    case ExportFormat::Html:
        return Html(title, highlights);
    case ExportFormat::Json:
        return Json(title, highlights);
    // Markdown leaves the switch for the return below, so the function ends in a return whatever
    // value `format` holds.
    case ExportFormat::Markdown:
        break;
    }
    return Markdown(title, highlights);
}

// Takes seconds since 1970 and writes them in UTC, which the Z states: 86400 gives
// 1970-01-02T00:00:00Z.
std::string IsoTime(std::int64_t made) {
    const std::time_t when = static_cast<std::time_t>(made);
    std::tm parts{};
    // gmtime_r fills the caller's own struct, where gmtime would use one shared between threads.
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace vlm
