#include "core/document/WordCounter.h"

#include <cstring>

#include "core/document/StripMarkup.h"
#include "core/ini/IniFile.h"
#include "core/text/TextFunctions.h"

namespace vlm {

WordCounter::WordCounter() {
    // A character separates words when "a" + it + "a" holds two of them.
    std::string probe = "a a";
    for (int c = 0; c < 256; ++c) {
        probe[1] = static_cast<char>(c);
        m_wordChar[c] = CountWords(probe) == 2 ? 0 : 1;
    }
}

bool WordCounter::IsTag(std::string_view bracketed) {
    for (const Known& known : m_recent) {
        if (known.text.size() != bracketed.size()) continue;
        std::size_t i = 1; // both start with '['
        while (i < bracketed.size() && UpperAscii(known.text[i]) == UpperAscii(bracketed[i]))
            ++i;
        if (i == bracketed.size()) return known.tag;
    }
    m_upper.assign(bracketed);
    for (char& c : m_upper)
        c = UpperAscii(c);
    const auto known = m_tags.find(m_upper);
    if (known != m_tags.end()) return known->second;
    // Alone in a text, a bracket pair disappears exactly when it is a markup tag.
    std::string alone(bracketed);
    StripMarkup(alone);
    const bool tag = alone.empty();
    if (m_recent.size() < 16)
        m_recent.push_back(Known{std::string(bracketed), tag});
    else if (m_tags.size() < 4096)
        m_tags.emplace(m_upper, tag);
    return tag;
}

void WordCounter::ScanPlain(const char* begin, const char* end, ScanState& state) const {
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    if (!state.visible) {
        for (const auto* q = p; q != stop; ++q)
            if (*q > 32) {
                state.visible = true;
                break;
            }
    }
    // A word starts wherever a word character follows a delimiter.
    int count = state.count;
    unsigned previous = state.inWord ? 1u : 0u;
    for (; p != stop; ++p) {
        const unsigned word = m_wordChar[*p];
        count += static_cast<int>(word & (previous ^ 1u));
        previous = word;
    }
    state.count = count;
    state.inWord = previous != 0;
}

bool WordCounter::ScanLine(std::string_view line, ScanState& state) {
    const char* data = line.data();
    const std::size_t n = line.size();
    std::size_t pos = 0;
    while (pos < n) {
        const void* hit = std::memchr(data + pos, '[', n - pos);
        if (!hit) {
            ScanPlain(data + pos, data + n, state);
            return true;
        }
        const auto open = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        ScanPlain(data + pos, data + open, state);
        // The pair must close on this line before another '[' opens; anything else is
        // left to the exact sequence of passes.
        std::size_t close = open + 1;
        while (close < n && data[close] != ']' && data[close] != '[')
            ++close;
        if (close == n || data[close] == '[') return false;
        if (!IsTag(line.substr(open, close - open + 1)))
            ScanPlain(data + open, data + close + 1, state);
        // A tag is cut out: the text on both sides of it joins.
        pos = close + 1;
    }
    return true;
}

int WordCounter::CountText(std::string_view text) {
    ScanState state;
    if (!ScanLine(text, state)) {
        std::string exact(text);
        StripMarkup(exact);
        return CountWords(exact);
    }
    return state.visible ? state.count : 0;
}

template <class Lines> int WordCounter::CountLines(const Lines& lines) {
    ScanState state;
    bool simple = true;
    for (const auto& line : lines) {
        if (!ScanLine(line, state)) {
            simple = false;
            break;
        }
        state.inWord = false; // the CR LF after every line separates words
    }
    if (simple) return state.visible ? state.count : 0;
    std::string joined;
    for (const auto& line : lines) {
        joined += line;
        joined += "\r\n";
    }
    StripMarkup(joined);
    return CountWords(joined);
}

int WordCounter::CountSection(const std::vector<std::string>& lines) {
    return CountLines(lines);
}

int WordCounter::CountSection(const std::vector<std::string_view>& lines) {
    return CountLines(lines);
}

} // namespace vlm
