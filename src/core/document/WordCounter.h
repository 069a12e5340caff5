#pragma once
// Counting the words of sections quickly, with exactly the result of CountSectionWords
// (StripMarkup, then CountWords, on the section's lines each followed by CR LF).
//
// StripMarkup removes its tags in a sequence of passes over the whole text, and opening
// a large book spends most of its time there. In the usual text every '[' is closed by a
// ']' before the next '[' opens. Each bracket pair is then either a whole markup tag or
// not, and cutting tags out can never form a new one (that needs an unclosed '[' before
// the cut), so the passes come down to dropping every tag where it stands: one scan does
// that and counts the words in the same go. A text with an unclosed '[' before another
// '[' takes the sequence of passes itself.
//
// The counter holds no copy of the tag list or of the word delimiters: it learns both
// from StripMarkup and CountWords, so the two ways of counting cannot drift apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlm {

class IniFile;

class WordCounter {
public:
    WordCounter();
    // The words of one section's lines, as CountSectionWords counts them.
    int CountSection(const std::vector<std::string>& lines);
    int CountSection(const std::vector<std::string_view>& lines);
    // The words of a whole text, as StripMarkup followed by CountWords counts them.
    int CountText(std::string_view text);

private:
    struct ScanState {
        int count = 0;
        bool inWord = false;
        bool visible = false; // a kept character above blank
    };
    void ScanPlain(const char* begin, const char* end, ScanState& state) const;
    // Scans a text that needs no passes; false when it does (the state is then spoiled).
    bool ScanLine(std::string_view line, ScanState& state);
    bool IsTag(std::string_view bracketed); // "[...]" with no bracket inside
    template <class Lines> int CountLines(const Lines& lines);

    struct Known {
        std::string text; // "[...]" as first met
        bool tag;
    };
    unsigned char m_wordChar[256]; // 1 for characters that belong to words
    std::vector<Known> m_recent;   // the few pairs a book uses, looked up without hashing
    std::unordered_map<std::string, bool> m_tags; // upper-cased "[...]" -> is a tag
    std::string m_upper;
};

// The words of a document: the sum over the names in `sections` of the words of the
// numbered list "Section_" + name, as CountSectionWords counts them. `afterSection` runs
// after each one so a caller can report progress; when it returns false the count stops
// there (the total is then partial).
template <typename AfterSection>
std::int32_t CountDocumentWords(const IniFile& ini, const std::vector<std::string>& sections,
                                AfterSection&& afterSection);

} // namespace vlm

#include "core/ini/IniFile.h"

namespace vlm {

template <typename AfterSection>
std::int32_t CountDocumentWords(const IniFile& ini, const std::vector<std::string>& sections,
                                AfterSection&& afterSection) {
    WordCounter counter;
    std::int32_t total = 0;
    std::vector<std::string_view> lines; // views: a chapter of millions of lines is not copied
    for (const std::string& name : sections) {
        lines.clear();
        ini.ReadListViews("Section_" + name, lines, "");
        total += counter.CountSection(lines);
        if (!afterSection(name)) break;
    }
    return total;
}

} // namespace vlm
