/*
 * Fills in placeholders by walking a fixed table of names and value makers over the text, one full
 * replacement per name. Document values come from the state and those of machine and moment from
 * PlaceholderFacts, so nothing is read from the clock during the expansion. The size limit is
 * passed to each replacement, and the first one to exceed it ends the whole expansion without a
 * result.
 */
#include "core/document/Placeholders.h"

#include <functional>

#include "core/document/TextReplace.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
// Uses the local time zone; a time that cannot be converted gives an empty string. The "%x" and
// "%X" passed in below follow the C locale in force.
std::string FormatWith(std::time_t when, const char* format) {
    struct tm local {};
    if (!localtime_r(&when, &local)) return {};
    char text[128] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The document's folder with its trailing separator; the document path is one of this
// platform's.
std::string FolderOf(const std::string& path) {
    return IncludeTrailingSeparator(ExtractFileDir(path));
}
} // namespace

// The clock is read once, so "#DATE#" and "#TIME#" on one page belong to the same moment.
PlaceholderFacts CurrentPlaceholderFacts() {
    return PlaceholderFacts{std::time(nullptr), ComputerName(), CurrentUserName()};
}

std::string WebsiteLink(const std::string& website) {
    const std::string scheme = LowerCase(UrlScheme(website));
    if (scheme == "http:" || scheme == "https:")
        return "<a href=\"" + website + "\">" + website + "</a>";
    return "<a href=\"http://" + website + "\">" + website + "</a>";
}

std::optional<std::string> ExpandPlaceholders(std::string text, const DocumentState& state,
                                              const PlaceholderFacts& facts, std::size_t maxSize) {
    // Checked here because a text without placeholders returns before any bounded replacement
    // runs.
    if (text.size() > maxSize) return std::nullopt;
    // Every placeholder contains '#'; a text without one (the usual case) is done.
    if (text.find('#') == std::string::npos) return text;
    // The order of the rows below is part of the result. A title holding "#AUTHOR#" gets the
    // author filled in, but an author holding "#TITLE#" keeps it as written, since that row has
    // already run. "##" comes before the dates, so "##DATE##" turns into "#DATE#" and then into
    // the date.
    const DocumentProperties& p = state.Properties;
    // Values are made only for placeholders that occur.
    const std::pair<std::string_view, std::function<std::string()>> rows[] = {
        {"#TITLE#", [&] { return p.Title; }},
        {"#AUTHOR#", [&] { return p.Author; }},
        {"#WEBSITE#", [&] { return WebsiteLink(p.Website); }},
        {"#EMAIL#", [&] { return "<a href=\"mailto:" + p.EMail + "\">" + p.EMail + "</a>"; }},
        {"#SUBJECT#", [&] { return p.Subject; }},
        {"#CATEGORY#", [&] { return p.Category; }},
        {"#TAGS#", [&] { return p.Tags; }},
        {"#NOTES#", [&] { return p.Notes; }},
        {"#GENRE#", [&] { return p.Genre; }},
        {"#SUMMARY#", [&] { return p.Summary; }},
        {"#RATING#", [&] { return p.Rating; }},
        {"#GUIID#", [&] { return p.GUIID; }},
        {"#CHAPTERWORDS#", [&] { return FormatThousands(p.ChapterWords); }},
        {"#TOTALCOUNT#", [&] { return FormatThousands(p.TotalCount); }},
        {"#CHAPTERCOUNT#", [&] { return std::to_string(p.ChapterCount); }},
        {"#COLLECTEDCOUNT#", [&] { return FormatThousands(p.CollectedCount); }},
        {"#AVGCHAPTERCOUNT#", [&] { return FormatThousands(p.AvgChapterCount); }},
        {"##", [] { return std::string("#"); }},
        {"#DATETIME#", [&] { return FormatDateTime(facts.now); }},
        {"#DATE#", [&] { return FormatWith(facts.now, "%x"); }},
        {"#TIME#", [&] { return FormatWith(facts.now, "%X"); }},
        {"#COMPUTERNAME#", [&] { return facts.computerName; }},
        {"#USERNAME#", [&] { return facts.userName; }},
        {"#FILENAME#", [&] { return state.DocumentPath; }},
        {"#DIRECTORY#", [&] { return FolderOf(state.DocumentPath); }},
    };
    std::string scratch;
    for (const auto& [placeholder, value] : rows) {
        // Looks at the text as it stands now, so placeholders brought in by earlier values are
        // found too.
        if (FindText(text, placeholder) == std::string::npos) continue;
        if (!ReplaceAllBounded(text, placeholder, value(), scratch, maxSize)) return std::nullopt;
    }
    return text;
}

} // namespace vlm
