/*
 * Stores highlights as escaped, TAB-separated INI entries, reads them back, and finds their quotes
 * again in a chapter's text. PlaceHighlights takes the entries parsed by ReadHighlights, asks
 * LocateQuote for each position and sorts the result. Positions are stored in characters but
 * searched in bytes, so CharactersBefore and ByteOfCharacter convert between the two. The
 * functions that change the list go through EditList, which reads, edits and writes it inside one
 * DocumentChanger call.
 */
#include "core/highlights/Highlights.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <tuple>

#include "core/document/SectionText.h"

namespace vlm {

namespace {
constexpr const char* kListSection = "Highlights";
constexpr std::size_t kFields = 7;

// The backslash itself has to be escaped, or a backslash followed by t in a note would read back
// as a TAB.
void AppendEscaped(std::string& out, std::string_view field) {
    for (const char c : field) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

std::string Unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        switch (field[++i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default: // not ours: kept as it stands
            out += '\\';
            out += field[i];
        }
    }
    return out;
}

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be a number: "12a" stops at the a and is refused, as are an empty
    // field, a negative value and one too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// True for the bytes of a UTF-8 character after its first. In é (C3 A9), C3 masks to C0 and starts
// the character, A9 masks to 80 and continues it.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Searches one quote many times: a skip table makes a pass over a chapter take a few
// thousand steps rather than one per byte.
class QuoteFinder {
public:
    // Both members point into the caller's quote, so its characters must outlive the finder.
    explicit QuoteFinder(std::string_view quote)
        : m_quote(quote), m_searcher(quote.begin(), quote.end()) {}
    // The first occurrence at or after `from`; npos when none.
    std::size_t Find(std::string_view text, std::size_t from) const {
        // An empty quote would match everywhere, so it counts as not found.
        if (m_quote.empty() || from > text.size()) return std::string_view::npos;
        const auto at = std::search(text.begin() + std::ptrdiff_t(from), text.end(), m_searcher);
        return at == text.end() ? std::string_view::npos : std::size_t(at - text.begin());
    }

private:
    std::string_view m_quote;
    std::boyer_moore_horspool_searcher<std::string_view::const_iterator> m_searcher;
};

// LocateQuote once the stored place is known in bytes (`wanted`, text.size() past the end).
QuotePlace Locate(std::string_view text, std::size_t wanted, std::int64_t start,
                  std::string_view quote) {
    QuotePlace place;
    if (quote.empty() || quote.size() > text.size()) return place;
    std::size_t best = std::string_view::npos;
    // compare throws when its position is past the end, so `wanted` may be at most text.size(),
    // which both callers keep to. There the rest is empty and cannot equal the quote, so the
    // search follows.
    if (text.compare(wanted, quote.size(), quote) == 0) {
        best = wanted;
    } else {
        // The nearest occurrence: those before the old place, then the first after it.
        const QuoteFinder finder(quote);
        // Steps by one byte, not by the quote's length, so overlapping occurrences are candidates
        // too.
        for (std::size_t at = finder.Find(text, 0); at != std::string_view::npos;
             at = finder.Find(text, at + 1)) {
            const std::size_t distance = at > wanted ? at - wanted : wanted - at;
            // With the old place at byte 10 and hits at 4 and 13, the distances are 6 and 3, so 13
            // wins. A tie stays with the earlier hit.
            if (best == std::string_view::npos ||
                distance < (best > wanted ? best - wanted : wanted - best))
                best = at;
            if (at > wanted) break;
        }
    }
    if (best == std::string_view::npos) return place;
    place.found = true;
    place.byteStart = best;
    place.byteLength = quote.size();
    // Counting characters reads the text up to the hit, so it is done only when the quote has
    // moved.
    place.start = best == wanted ? start : CharactersBefore(text, best);
    return place;
}
} // namespace

std::string_view ColourName(HighlightColour colour) {
    switch (colour) {
    case HighlightColour::Green:
        return "green";
    case HighlightColour::Blue:
        return "blue";
    case HighlightColour::Pink:
        return "pink";
    case HighlightColour::Yellow:
        break;
    }
    return "yellow";
}

std::optional<HighlightColour> ParseColour(std::string_view name) {
    for (const HighlightColour colour : kHighlightColours) {
        const std::string_view known = ColourName(colour);
        // The lengths are compared first because std::equal takes its count from `known` and would
        // read past a shorter `name`. Only `name` is folded, so the names in ColourName must stay
        // lower case.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
            }))
            return colour;
    }
    return std::nullopt;
}

std::string FormatHighlightEntry(const Highlight& h) {
    std::string out = std::to_string(h.made) + '\t' + std::string(ColourName(h.colour)) + '\t' +
                      std::to_string(h.start) + '\t' + std::to_string(h.length) + '\t';
    AppendEscaped(out, h.chapter);
    out += '\t';
    AppendEscaped(out, h.quote);
    out += '\t';
    AppendEscaped(out, h.note);
    return out;
}

std::optional<Highlight> ParseHighlightEntry(std::string_view entry) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t tab = entry.find('\t', from);
        // With no further TAB the field runs to the end of the entry. An entry ending in a TAB
        // therefore has an empty last field, so a highlight without a note still has seven.
        fields.push_back(entry.substr(from, tab == std::string_view::npos ? tab : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    // Fields added by a later version come after these and are passed over.
    if (fields.size() < kFields) return std::nullopt;
    Highlight h;
    const auto made = ParseNumber(fields[0]);
    const auto colour = ParseColour(fields[1]);
    const auto start = ParseNumber(fields[2]);
    const auto length = ParseNumber(fields[3]);
    if (!made || !colour || !start || !length) return std::nullopt;
    h.made = *made;
    h.colour = *colour;
    h.start = *start;
    h.length = *length;
    h.chapter = Unescaped(fields[4]);
    h.quote = Unescaped(fields[5]);
    h.note = Unescaped(fields[6]);
    if (h.quote.empty()) return std::nullopt;
    return h;
}

std::vector<Highlight> ReadHighlights(const IniFile& document) {
    // The list is bounded by the entries present (IniFile::ReadList), so a hostile Count
    // costs nothing.
    std::vector<std::string_view> entries;
    document.ReadListViews(kListSection, entries, "");
    std::vector<Highlight> highlights;
    for (const std::string_view entry : entries)
        if (auto parsed = ParseHighlightEntry(entry)) highlights.push_back(std::move(*parsed));
    return highlights;
}

void WriteHighlights(IniFile& document, const std::vector<Highlight>& highlights) {
    std::vector<std::string> list;
    list.reserve(highlights.size());
    for (const Highlight& h : highlights)
        list.push_back(FormatHighlightEntry(h));
    // A damaged entry may be one a later version understands: it stays.
    std::vector<std::string> stored;
    // Has to be read before WriteList writes to the same section. Stored entries that parse are
    // not carried over, or a highlight the caller removed would come back.
    document.ReadList(kListSection, stored, "");
    for (std::string& entry : stored)
        if (!entry.empty() && !ParseHighlightEntry(entry)) list.push_back(std::move(entry));
    document.WriteList(kListSection, list);
}

// Counts the bytes that begin a character. In "aéb" (61 C3 A9 62) offset 3 gives 2, and so does
// offset 2 inside the é, whose first byte is already passed.
std::int64_t CharactersBefore(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::int64_t count = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (!IsContinuation(text[i])) ++count;
    return count;
}

// In "aéb" character 2 begins at byte 3. A negative number matches no character and gives
// text.size().
std::size_t ByteOfCharacter(std::string_view text, std::int64_t characters) {
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) continue;
        if (seen == characters) return i;
        ++seen;
    }
    return text.size();
}

QuotePlace LocateQuote(std::string_view text, std::int64_t start, std::string_view quote) {
    return Locate(text, ByteOfCharacter(text, start), start, quote);
}

std::vector<QuotePlace> LocateQuotes(std::string_view text,
                                     const std::vector<Highlight>& highlights) {
    // Indices are sorted rather than the highlights, so the walk below only moves forward while
    // each place still lands in its highlight's input slot.
    std::vector<std::size_t> order(highlights.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return highlights[a].start < highlights[b].start;
    });
    std::vector<QuotePlace> places(highlights.size());
    std::size_t byte = 0;
    std::int64_t character = 0;
    for (const std::size_t i : order) {
        const Highlight& h = highlights[i];
        // On from the previous place to this one, character by character.
        while (byte < text.size() && character < h.start) {
            ++byte;
            while (byte < text.size() && IsContinuation(text[byte]))
                ++byte;
            ++character;
        }
        // If the text ran out first, `character` is short of h.start and text.size() is passed, as
        // ByteOfCharacter would give. Highlights with the same start reuse the position.
        places[i] = Locate(text, character == h.start ? byte : text.size(), h.start, h.quote);
    }
    return places;
}

int OccurrencesBefore(std::string_view text, std::string_view quote, std::size_t byteOffset) {
    if (quote.empty()) return 0;
    const QuoteFinder finder(quote);
    int count = 0;
    // In "aaaa" the quote "aa" is counted at 0 and 2, not at 1. NthOccurrence steps the same way,
    // so the count serves as its occurrence number: byteOffset 2 gives 1, and occurrence 1 is the
    // hit at 2.
    for (std::size_t at = finder.Find(text, 0); at != std::string_view::npos && at < byteOffset;
         at = finder.Find(text, at + quote.size()))
        ++count;
    return count;
}

std::size_t NthOccurrence(std::string_view text, std::string_view quote, int occurrence) {
    if (quote.empty() || occurrence < 0) return std::string_view::npos;
    const QuoteFinder finder(quote);
    std::size_t at = finder.Find(text, 0);
    for (int i = 0; i < occurrence && at != std::string_view::npos; ++i)
        at = finder.Find(text, at + quote.size());
    return at;
}

Result<Highlight> MakeHighlight(std::string_view chapterText, const std::string& chapter,
                                const std::string& quote, int occurrence, HighlightColour colour,
                                std::time_t made) {
    std::size_t at = NthOccurrence(chapterText, quote, occurrence);
    // A negative or too large occurrence falls back to the first hit. An empty quote finds nothing
    // either time and ends in the error.
    if (at == std::string_view::npos) at = NthOccurrence(chapterText, quote, 0);
    if (at == std::string_view::npos)
        return Fail(ErrorCode::BadArgument, "the quote is not in chapter " + chapter);
    Highlight h;
    h.chapter = chapter;
    h.start = CharactersBefore(chapterText, at);
    h.length = CharactersBefore(quote, quote.size());
    h.quote = quote;
    h.colour = colour;
    h.made = static_cast<std::int64_t>(made);
    return h;
}

std::vector<PlacedHighlight> PlaceHighlights(const IniFile& document,
                                             const std::vector<std::string>& sections) {
    std::vector<PlacedHighlight> placed;
    std::map<std::string, std::string> texts; // one read of each chapter
    for (Highlight& h : ReadHighlights(document)) {
        PlacedHighlight item;
        item.section = IndexOfText(sections, h.chapter);
        if (item.section >= 0) {
            auto text = texts.find(h.chapter);
            if (text == texts.end())
                text = texts.emplace(h.chapter, SectionText(document, h.chapter)).first;
            item.place = LocateQuote(text->second, h.start, h.quote);
        }
        item.highlight = std::move(h);
        placed.push_back(std::move(item));
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedHighlight& a, const PlacedHighlight& b) {
                         const auto key = [](const PlacedHighlight& p) {
                             // The first element is needed because a lost chapter has section -1,
                             // which alone would sort ahead of 0. Within a chapter false sorts
                             // before true, so a quote found at 120 precedes a missing one made at
                             // 5. Equal keys keep their stored order.
                             return std::tuple(p.section < 0, p.section, !p.place.found,
                                               p.place.found ? p.place.start : p.highlight.start);
                         };
                         return key(a) < key(b);
                     });
    return placed;
}

namespace {
// Runs `edit` on the stored list inside one change; writes it back when it says so.
template <class Edit> Result<bool> EditList(const DocumentChanger& change, Edit&& edit) {
    // The changer returns a path or an error, so the edit's answer leaves the lambda through this
    // variable.
    bool changed = false;
    auto path = change([&](IniFile& ini) {
        std::vector<Highlight> list = ReadHighlights(ini);
        changed = edit(list);
        if (changed) WriteHighlights(ini, list);
    });
    if (!path) return std::unexpected(path.error());
    return changed;
}
} // namespace

Result<bool> AddHighlight(const DocumentChanger& change, const Highlight& highlight) {
    return EditList(change, [&](std::vector<Highlight>& list) {
        // There is no search for an equal entry: adding the same highlight twice stores it twice,
        // and RemoveHighlight then takes out one per call.
        list.push_back(highlight);
        return true;
    });
}

Result<bool> RemoveHighlight(const DocumentChanger& change, const Highlight& which) {
    return EditList(change, [&](std::vector<Highlight>& list) {
        // Equality covers every field, note and time included, so a copy taken before the note was
        // edited matches nothing and the result is false.
        const auto found = std::find(list.begin(), list.end(), which);
        if (found == list.end()) return false;
        list.erase(found);
        return true;
    });
}

Result<bool> ReplaceHighlight(const DocumentChanger& change, const Highlight& which,
                              const Highlight& now) {
    return EditList(change, [&](std::vector<Highlight>& list) {
        const auto found = std::find(list.begin(), list.end(), which);
        if (found == list.end() || *found == now) return false;
        *found = now;
        return true;
    });
}

} // namespace vlm
