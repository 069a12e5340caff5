#pragma once
// Highlights and notes inside a document: passages of a chapter's text marked in a
// colour, each with an optional note. Readers that do not know them pass the section by.
//
//   [Highlights]   Count=N, 1..N = one highlight each, its fields separated by TAB:
//                  made<TAB>colour<TAB>start<TAB>length<TAB>chapter<TAB>quote<TAB>note
//
// `made` is seconds since 1970 (UTC); `colour` is yellow, green, blue or pink; `start`
// and `length` count characters (Unicode code points) of the chapter's plain text
// (SectionText in core/document/BookIndex.h), which is also the text find in the book
// searches, so a highlight made in the window and one made by vlmtool agree. Inside a
// field a backslash, TAB, line feed and carriage return are written as \\, \t, \n and
// \r, so a note of several lines (with '=', '[' or ']' in it) is one INI value and reads
// back exactly. An entry that does not parse is skipped when read and kept as it was
// when the list is written back; the stored count is bounded by the entries present.
//
// A book may be edited after a highlight was made. Its place is found again from the
// quote: the stored place when the quote is still there, else the occurrence of the quote
// nearest to it; a highlight whose quote is gone is kept and reported as not found.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/Bookmarks.h"
#include "core/ini/IniFile.h"
#include "core/platform/Error.h"

namespace vlm {

enum class HighlightColour { Yellow, Green, Blue, Pink };
inline constexpr HighlightColour kHighlightColours[] = {
    HighlightColour::Yellow, HighlightColour::Green, HighlightColour::Blue, HighlightColour::Pink};

// "yellow", "green", "blue", "pink".
std::string_view ColourName(HighlightColour colour);
// The colour of a name above, without regard to ASCII case; nothing for anything else.
std::optional<HighlightColour> ParseColour(std::string_view name);

struct Highlight {
    std::string chapter;
    std::int64_t start = 0;  // characters into the chapter's text, where it was made
    std::int64_t length = 0; // characters of the quote
    std::string quote;
    HighlightColour colour = HighlightColour::Yellow;
    std::string note;
    std::int64_t made = 0; // seconds since 1970, UTC
    bool operator==(const Highlight&) const = default;
};

// One stored entry and back. ParseHighlightEntry gives nothing for a damaged entry (too
// few fields, a number that is not one, an unknown colour, an empty quote).
std::string FormatHighlightEntry(const Highlight& highlight);
std::optional<Highlight> ParseHighlightEntry(std::string_view entry);

// The highlights stored in `document`, in stored order, damaged entries skipped.
std::vector<Highlight> ReadHighlights(const IniFile& document);
// Writes `highlights` as the list, followed by the damaged entries the list held.
void WriteHighlights(IniFile& document, const std::vector<Highlight>& highlights);

// Where a highlight's quote is in its chapter's text now (byte offsets into `text`).
struct QuotePlace {
    bool found = false;
    std::size_t byteStart = 0;
    std::size_t byteLength = 0;
    std::int64_t start = 0; // in characters, as stored
};
QuotePlace LocateQuote(std::string_view text, std::int64_t start, std::string_view quote);
// The same for many highlights of one chapter at once, in their order: the text is read
// through once to turn the stored places into bytes, so a chapter with a hundred of them
// costs little more than one.
std::vector<QuotePlace> LocateQuotes(std::string_view text,
                                     const std::vector<Highlight>& highlights);

// Characters before byte `offset` of UTF-8 `text`, and the byte where character
// `characters` begins (text.size() past the end).
std::int64_t CharactersBefore(std::string_view text, std::size_t offset);
std::size_t ByteOfCharacter(std::string_view text, std::int64_t characters);

// Occurrences of `quote` counted from the start of `text` one after the other (each
// search goes on past the previous hit, as a find does): how many begin before
// `byteOffset`, and where the `occurrence`-th (from 0) begins (npos when fewer).
int OccurrencesBefore(std::string_view text, std::string_view quote, std::size_t byteOffset);
std::size_t NthOccurrence(std::string_view text, std::string_view quote, int occurrence);

// A new highlight of the `occurrence`-th appearance of `quote` in `chapterText` (the
// first one when there are fewer); an error when the chapter does not hold the quote.
Result<Highlight> MakeHighlight(std::string_view chapterText, const std::string& chapter,
                                const std::string& quote, int occurrence, HighlightColour colour,
                                std::time_t made);

// A highlight with where it is now, in reading order.
struct PlacedHighlight {
    Highlight highlight;
    int section = -1; // index in the section list; -1 when the chapter is gone
    QuotePlace place;
};
// The highlights of `document` placed in the chapters of `sections` and sorted in
// reading order: by chapter, then by place; those not found close their chapter's run,
// and those of chapters that are gone come last. Reads each chapter's text once.
std::vector<PlacedHighlight> PlaceHighlights(const IniFile& document,
                                             const std::vector<std::string>& sections);

// Changes through the document's session. Each re-reads the stored list inside the
// change, so a list changed meanwhile (another window, vlmtool) is not overwritten;
// `which` names a stored highlight by its value. True when something changed.
Result<bool> AddHighlight(const DocumentChanger& change, const Highlight& highlight);
Result<bool> RemoveHighlight(const DocumentChanger& change, const Highlight& which);
Result<bool> ReplaceHighlight(const DocumentChanger& change, const Highlight& which,
                              const Highlight& now);

} // namespace vlm
