/*
 * Turns a book's sections into plain text and running word counts, a few sections per call.
 * BuildFor first adds text to sections indexed before it was wanted, then indexes new ones;
 * m_textCount and the size of m_sections say where to resume, so a call may stop after any
 * section. FillText serves both the index and SectionText, so byte offsets into one fit the other
 * while the stored lines are the same.
 */
#include "core/document/BookIndex.h"

#include <algorithm>

#include "core/document/SectionText.h"
#include "core/document/StripMarkup.h"
#include "core/document/WordCounter.h"
#include "core/ini/IniFile.h"

namespace vlm {

BookIndex::BookIndex(std::vector<std::string> sectionList) : m_names(std::move(sectionList)) {
    m_sections.reserve(m_names.size());
    m_wordsBefore.reserve(m_names.size() + 1);
}

namespace {
void FillText(BookIndex::Section& section, const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 1;
    section.text.reserve(size);
    for (const auto& line : lines) {
        section.text += line;
        section.text += '\n';
    }
    // The markup goes only after the lines are joined, so the space reserved above can exceed the
    // final text; the next line asks for the rest back.
    StripMarkup(section.text);
    section.text.shrink_to_fit();
}
} // namespace

std::string SectionText(const IniFile& store, const std::string& name) {
    std::vector<std::string> lines;
    store.ReadList("Section_" + name, lines, "");
    BookIndex::Section section;
    FillText(section, lines);
    return std::move(section.text);
}

bool BookIndex::BuildFor(const IniFile& store, Clock::time_point deadline) {
    WordCounter counter;
    std::vector<std::string> lines;
    // Sections indexed before the text was wanted get it first, in order.
    while (m_wantText && m_textCount < m_sections.size()) {
        Section& section = m_sections[m_textCount];
        lines.clear();
        store.ReadList("Section_" + section.name, lines, "");
        FillText(section, lines);
        ++m_textCount;
        if (Clock::now() >= deadline) return Built();
    }
    while (!IsComplete()) {
        Section section;
        section.name = m_names[m_sections.size()];
        lines.clear();
        store.ReadList("Section_" + section.name, lines, "");
        section.words = counter.CountSection(lines);
        if (m_wantText) FillText(section, lines);
        // Sections of 100 and 250 words give the totals 0, 100, 350: entry i is the words before
        // section i. The count is read here because the next line moves the section away.
        m_wordsBefore.push_back(m_wordsBefore.back() + section.words);
        m_sections.push_back(std::move(section));
        // The first loop has caught up by now, so this keeps m_textCount equal to
        // m_sections.size().
        if (m_wantText) ++m_textCount;
        if (Clock::now() >= deadline) break;
    }
    return Built();
}

std::size_t BookIndex::PlaceOf(std::string_view name) const {
    return static_cast<std::size_t>(std::ranges::find(m_names, name) - m_names.begin());
}

// An index past what is built gets the total so far instead of reading out of range.
std::int64_t BookIndex::WordsBefore(std::size_t index) const {
    return m_wordsBefore[std::min(index, m_wordsBefore.size() - 1)];
}

} // namespace vlm
