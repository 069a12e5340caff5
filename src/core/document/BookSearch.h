#pragma once
// Finding a word or phrase in every section of the open book (BookIndex), a slice at a
// time so the window never waits for a whole book: each Continue call searches until
// its deadline and returns; hits come out in reading order, section by section.
//
// Matching is byte-wise on UTF-8 text; without MatchCase the ASCII letters match
// regardless of case. With WholeWords a hit must not touch a letter or digit (or any
// non-ASCII character) on either side.
//
// Not thread-safe; the index must outlive the search and may grow meanwhile (a search
// that reaches the end of what is indexed waits for more until the index is complete).

#include <cstdint>
#include <string>
#include <vector>

#include "core/document/BookIndex.h"

namespace vlm {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
};

struct SearchHit {
    std::int32_t section = 0;    // index in reading order
    std::int32_t occurrence = 0; // 0 for the section's first hit, 1 for its second, ...
    std::size_t offset = 0;      // byte offset in the section's text
    std::string snippet;         // the hit with some words around it, on one line
};

class BookSearch {
public:
    static constexpr std::size_t kMaxHits = 2000;
    static constexpr std::size_t kSnippetContext = 40; // bytes either side

    // An empty query finds nothing and is done at once. The search begins at section
    // `firstSection` and, after the last, goes on from the first section up to it: the
    // hits run in reading order from there, round the book once, so that a chapter far
    // into a book gets its hits before the cap.
    BookSearch(const BookIndex& index, std::string query, SearchOptions options,
               std::size_t firstSection = 0);

    // Searches until `deadline` (at least one section) and returns whether the search is
    // done: every section searched and the index complete, or kMaxHits found.
    bool Continue(BookIndex::Clock::time_point deadline);
    bool Done() const { return m_done; }
    const std::vector<SearchHit>& Hits() const { return m_hits; }
    const std::string& Query() const { return m_query; }

private:
    void SearchSection(std::size_t index);

    const BookIndex& m_index;
    std::string m_query; // folded when the case does not matter
    SearchOptions m_options;
    std::vector<SearchHit> m_hits;
    std::size_t m_first = 0; // where the search began
    std::size_t m_next = 0;  // the next section to search
    bool m_wrapped = false;  // past the last section, back at the first
    bool m_done = false;
};

// A snippet of `text` around [offset, offset + length): whole UTF-8 characters, line
// breaks and tabs as spaces, "..." where it was cut.
std::string MakeSnippet(const std::string& text, std::size_t offset, std::size_t length,
                        std::size_t context);

} // namespace vlm
