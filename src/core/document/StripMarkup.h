#pragma once
// Removing the reader's bracketed markup from a section's text so that its words can be
// counted, and the word count of a whole document built on it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

class TBigIniFile;

// Removes, without regard to case and one tag after the other in a fixed order, every
// occurrence of the markup tags ("[H1]", "[/H1]", "[B]", "[SCENE]", "[BREAK]", ...).
// Each tag's removal is a single left-to-right pass, so a tag that only forms when an
// earlier one is cut out of the middle of it stays, exactly as the sequence of passes
// implies. Author-written HTML and unknown bracketed words are left alone.
void StripMarkup(std::string& text);

// The words of one section's lines: every line followed by CR LF, markup stripped,
// counted with CountWords.
int CountSectionWords(const std::vector<std::string>& lines);

// The words of a document: the sum over the names in `sections` of the words of the
// numbered list "Section_" + name. `afterSection` (may be empty) runs after each one so a
// caller can report progress.
template <typename AfterSection>
std::int32_t CountDocumentWords(const TBigIniFile& ini, const std::vector<std::string>& sections,
                                AfterSection&& afterSection);
std::int32_t CountDocumentWords(const TBigIniFile& ini, const std::vector<std::string>& sections);

} // namespace vlm

#include "ini/BigIniFile.h"

namespace vlm {

template <typename AfterSection>
std::int32_t CountDocumentWords(const TBigIniFile& ini, const std::vector<std::string>& sections,
                                AfterSection&& afterSection) {
    std::int32_t total = 0;
    std::vector<std::string> lines;
    for (const std::string& name : sections) {
        lines.clear();
        ini.ReadList("Section_" + name, lines, "");
        total += CountSectionWords(lines);
        afterSection(name);
    }
    return total;
}

} // namespace vlm
