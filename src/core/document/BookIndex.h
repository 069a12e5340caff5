#pragma once
// The open book as plain text, one entry per section: the words and the text with the
// markup taken out, for finding words in the whole book and for telling how far into
// the book a reader is. The word counts are always built; the text, which takes about the
// book's size, only once something asks to find in it (WantText).
//
// A book of a thousand chapters takes longer to read through than the window may hold
// its thread, so the index is built a slice at a time (BuildFor with a deadline), from
// the document's store, between the window's events. It copies what it needs, so the
// store may change between slices (a chapter shown records itself in it); the sections
// are the ones named when the build began.
//
// Not thread-safe: one thread builds and reads it.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

class IniFile;

class BookIndex {
public:
    using Clock = std::chrono::steady_clock;

    struct Section {
        std::string name;
        std::string text;       // lines joined by '\n', markup removed (once the text is wanted)
        std::int32_t words = 0; // as the reader counts a chapter's words
    };

    // An index of the sections named in `sectionList`, empty until built.
    explicit BookIndex(std::vector<std::string> sectionList);

    // Indexes further sections from `store` until all are done or `deadline` passed (at
    // least one section per call). True when everything wanted is built: the word counts,
    // and the text too once it is wanted.
    bool BuildFor(const IniFile& store, Clock::time_point deadline);
    // Every section's word count is built.
    bool IsComplete() const { return m_sections.size() == m_names.size(); }
    // From now on the sections' text is built too, those indexed already included.
    void WantText() { m_wantText = true; }
    // The first TextCount() sections have their text; TextComplete() once all have.
    std::size_t TextCount() const { return m_textCount; }
    bool TextComplete() const { return m_wantText && m_textCount == m_names.size(); }
    bool Built() const { return IsComplete() && (!m_wantText || TextComplete()); }
    // Sections indexed so far, in reading order.
    const std::vector<Section>& Sections() const { return m_sections; }
    std::size_t SectionCount() const { return m_names.size(); }
    // The place of the section `name` in reading order; SectionCount() when none is so named.
    std::size_t PlaceOf(std::string_view name) const;

    // Words of the sections before `index` (only meaningful once those are indexed);
    // and of the whole book once complete.
    std::int64_t WordsBefore(std::size_t index) const;
    std::int64_t TotalWords() const { return m_wordsBefore.back(); }

private:
    std::vector<std::string> m_names;
    std::vector<Section> m_sections;
    std::vector<std::int64_t> m_wordsBefore{0}; // running totals, one more than sections
    bool m_wantText = false;
    std::size_t m_textCount = 0;
};

} // namespace vlm
