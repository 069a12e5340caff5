/*
 * Cuts a fixed set of bracketed tags out of a text, one full pass per tag, and counts the words
 * that remain. A pass builds its result in a scratch buffer and swaps it with the text, so the two
 * buffers are reused from tag to tag and a pass without a match copies nothing.
 */
#include "core/document/StripMarkup.h"

#include <cstring>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
// Entries must be in capitals, as only the text's side is folded when comparing. Their order is
// part of the result.
constexpr std::string_view kMarkupTags[] = {
    "[TITLE]",  "[/TITLE]",  "[H1]",       "[/H1]",    "[H2]",      "[/H2]",    "[H3]",
    "[/H3]",    "[BR]",      "[H4]",       "[/H4]",    "[QUOTE]",   "[/QUOTE]", "[MONO]",
    "[/MONO]",  "[THOUGHT]", "[/THOUGHT]", "[SPEECH]", "[/SPEECH]", "[B]",      "[/B]",
    "[I]",      "[/I]",      "[U]",        "[/U]",     "[LEFT]",    "[/LEFT]",  "[RIGHT]",
    "[/RIGHT]", "[CENTER]",  "[/CENTER]",  "[SCENE]",  "[/SCENE]",  "[BREAK]",
};

bool MatchesAt(std::string_view text, std::size_t pos, std::string_view upperTag) {
    // `pos` must not be past the end, or the unsigned difference would wrap around.
    if (text.size() - pos < upperTag.size()) return false;
    for (std::size_t i = 0; i < upperTag.size(); ++i)
        if (UpperAscii(text[pos + i]) != upperTag[i]) return false;
    return true;
}

// One left-to-right removal pass of `upperTag`; returns false when nothing matched.
bool RemovePass(std::string& text, std::string_view upperTag, std::string& scratch) {
    const char* data = text.data();
    const std::size_t n = text.size();
    std::size_t pos = 0;
    std::size_t copied = 0;
    bool any = false;
    while (pos < n) {
        const void* hit = std::memchr(data + pos, '[', n - pos);
        if (!hit) break;
        pos = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (MatchesAt(text, pos, upperTag)) {
            if (!any) {
                scratch.clear();
                scratch.reserve(n);
                any = true;
            }
            // Copies the stretch between the last cut and this one; `copied` marks where the kept
            // text goes on.
            scratch.append(data + copied, pos - copied);
            pos += upperTag.size();
            copied = pos;
        } else {
            ++pos;
        }
    }
    if (!any) return false;
    scratch.append(data + copied, n - copied);
    text.swap(scratch);
    return true;
}
} // namespace

void StripMarkup(std::string& text) {
    if (text.find('[') == std::string::npos) return;
    std::string scratch;
    // "[[B]I]" vanishes, because the pass for "[I]" comes after the one for "[B]"; "[[I]B]" leaves
    // "[B]", whose pass is over by then.
    for (std::string_view tag : kMarkupTags)
        RemovePass(text, tag, scratch);
}

int CountSectionWords(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    StripMarkup(text);
    return CountWords(text);
}

} // namespace vlm
