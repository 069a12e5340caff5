/*
 * Searches the indexed text of a book and records each hit with its offset, its number within the
 * section and a one-line snippet. Continue picks the next section, goes round the book once and
 * watches the deadline; SearchSection does the matching and stops at the cap, which Continue then
 * takes as the end. The index must have been told WantText, since a search with a non-empty query
 * ends only at TextComplete() or at the cap.
 */
#include "core/document/BookSearch.h"

#include <algorithm>
#include <string_view>

#include "core/text/NextByte.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
// The parameter is unsigned on purpose: where char is signed, a UTF-8 byte such as 0xC3 would be
// negative and fail the test against 0x80.
bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c >= 0x80 || c == '_';
}
// UTF-8 bytes after a character's first have the form 10xxxxxx: in C3 A9, A9 is one and C3 is not.
bool IsContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Where `query` (its ASCII letters in lower case) next stands in `text` at or after `from`,
// in any ASCII letter case. The candidates are the places of its first byte in either
// case; no folded copy of the book is made.
std::size_t FindIgnoringCase(std::string_view text, std::string_view query, std::size_t from) {
    if (query.empty() || text.size() < query.size()) return std::string_view::npos;
    const char* at = text.data() + from;
    // With 10 bytes of text and a query of 3, stop is offset 8 and the last start is 7, so
    // candidate[i] below stays inside the text. The size test above keeps the subtraction from
    // wrapping.
    const char* const stop = text.data() + (text.size() - query.size() + 1); // no start at or after
    NextByte nextLower(query[0]), nextUpper(UpperAscii(query[0]));
    const bool letter = UpperAscii(query[0]) != query[0];
    while (at < stop) {
        const char* candidate = nextLower.From(at, stop);
        if (letter) candidate = std::min(candidate, nextUpper.From(at, stop));
        if (candidate == stop) break;
        std::size_t i = 1;
        while (i < query.size() && LowerAscii(candidate[i]) == query[i])
            ++i;
        if (i == query.size()) return static_cast<std::size_t>(candidate - text.data());
        // Only one byte is skipped after a failed match, as the next start may lie inside it:
        // "aab" in "aaab" fails at 0 and matches at 1.
        at = candidate + 1;
    }
    return std::string_view::npos;
}
} // namespace

std::string MakeSnippet(const std::string& text, std::size_t offset, std::size_t length,
                        std::size_t context) {
    // A hit of 5 bytes at offset 100 with a context of 40 gives 60 to 145; near the start of the
    // text begin stays at 0, since the unsigned subtraction would wrap.
    std::size_t begin = offset > context ? offset - context : 0;
    std::size_t end = std::min(text.size(), offset + length + context);
    // Never cut a character in two.
    while (begin > 0 && IsContinuationByte(static_cast<unsigned char>(text[begin])))
        --begin;
    while (end < text.size() && IsContinuationByte(static_cast<unsigned char>(text[end])))
        ++end;
    // Start and end at a word boundary where one is near, so the snippet reads well.
    if (begin > 0) {
        const std::size_t space = text.find_first_of(" \n\t", begin);
        // The cut moves inward past a partial word, but not into the hit; with no blank before the
        // hit it stays where it was.
        if (space != std::string::npos && space < offset) begin = space + 1;
    }
    if (end < text.size()) {
        const std::size_t space = text.find_last_of(" \n\t", end);
        if (space != std::string::npos && space >= offset + length) end = space;
    }
    std::string snippet = begin > 0 ? "..." : "";
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        const bool blank = c == '\n' || c == '\r' || c == '\t';
        // A run of breaks becomes one space, so "one\r\n\ttwo" reads "one two"; breaks at the very
        // start vanish.
        if (blank && (snippet.empty() || snippet.back() == ' ')) continue;
        snippet += blank ? ' ' : c;
    }
    while (!snippet.empty() && snippet.back() == ' ')
        snippet.pop_back();
    if (end < text.size()) snippet += "...";
    return snippet;
}

BookSearch::BookSearch(const BookIndex& index, std::string query, SearchOptions options,
                       std::size_t firstSection)
    : m_index(index), m_query(std::move(query)), m_options(options),
      m_first(firstSection < index.SectionCount() ? firstSection : 0), m_next(m_first) {
    if (!m_options.matchCase)
        for (char& c : m_query)
            c = LowerAscii(c);
    // SearchSection steps on by the query's length, so an empty query must not get there: the step
    // would be 0.
    m_done = m_query.empty();
}

void BookSearch::SearchSection(std::size_t index) {
    const BookIndex::Section& section = m_index.Sections()[index];
    const std::string_view text(section.text);
    const auto find = [&](std::size_t from) {
        return m_options.matchCase ? text.find(m_query, from)
                                   : FindIgnoringCase(text, m_query, from);
    };
    std::int32_t occurrence = 0;
    // Hits do not overlap: "aa" in "aaaa" is found at 0 and 2. Occurrences number accepted hits
    // only: whole-word "cat" in "cat concat cat" gives 0 at offset 0 and 1 at offset 11.
    for (std::size_t at = find(0); at != std::string_view::npos; at = find(at + m_query.size())) {
        const std::size_t end = at + m_query.size();
        if (m_options.wholeWords) {
            const bool before = at > 0 && IsWordByte(static_cast<unsigned char>(text[at - 1]));
            const bool after =
                end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]));
            if (before || after) continue;
        }
        m_hits.push_back({std::int32_t(index), occurrence++, at,
                          MakeSnippet(section.text, at, m_query.size(), kSnippetContext)});
        if (m_hits.size() >= kMaxHits) return;
    }
}

bool BookSearch::Continue(BookIndex::Clock::time_point deadline) {
    while (!m_done) {
        // Of five sections, a search from 3 visits 3, 4, 0, 1, 2 and ends here when m_next is 3
        // again.
        if (m_wrapped && m_next >= m_first) {
            m_done = true;
            break;
        }
        // TextCount() is the limit, not the number of indexed sections, because a section can be
        // indexed before its text is built.
        if (m_next >= m_index.TextCount()) {
            // Everything indexed is searched: the rest waits until more comes.
            if (!m_index.TextComplete()) break;
            if (m_wrapped || m_first == 0) {
                m_done = true;
                break;
            }
            m_wrapped = true;
            m_next = 0;
            continue;
        }
        // m_next moves on before the deadline is tested, so the next call does not search this
        // section twice.
        SearchSection(m_next++);
        if (m_hits.size() >= kMaxHits) m_done = true;
        if (BookIndex::Clock::now() >= deadline) break;
    }
    return m_done;
}

} // namespace vlm
