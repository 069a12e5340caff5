/*
 * Finds text without regard to ASCII case and replaces its matches under a size limit. The result
 * is built in the caller's scratch buffer and swapped in only when complete, so a replacement that
 * would grow too large leaves the text as it was.
 */
#include "core/document/TextReplace.h"

#include <algorithm>
#include <cstring>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Does not check the length: the caller makes sure that the needle fits at `pos`.
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view needle) {
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (UpperAscii(text[pos + i]) != UpperAscii(needle[i])) return false;
    return true;
}
} // namespace

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
    // The size check above keeps this from wrapping around. A `from` beyond it finds nothing.
    const std::size_t last = text.size() - needle.size(); // last possible start
    const char first = needle.front();
    if (!IsAsciiLetter(first)) {
        // Every markup tag and placeholder starts with punctuation: memchr finds the
        // candidates at memory speed.
        std::size_t pos = from;
        while (pos <= last) {
            const void* hit = std::memchr(text.data() + pos, first, last - pos + 1);
            if (!hit) return std::string_view::npos;
            pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            if (MatchesAt(text, pos, needle)) return pos;
            ++pos;
        }
        return std::string_view::npos;
    }
    // A letter may stand in either case, so a search for one byte value would miss matches.
    const char upper = UpperAscii(first);
    for (std::size_t pos = from; pos <= last; ++pos)
        if (UpperAscii(text[pos]) == upper && MatchesAt(text, pos, needle)) return pos;
    return std::string_view::npos;
}

namespace {
// Replaces from the first match `hit` on; false (text untouched) past `maxSize`.
bool ReplaceFrom(std::string& text, std::size_t hit, std::string_view oldText,
                 std::string_view newText, std::string& scratch, std::size_t maxSize) {
    scratch.clear();
    // Reserves a quarter more when the new text is longer; this is only a guess, and the buffer
    // may still grow.
    const std::size_t guess = text.size() + (newText.size() > oldText.size() ? text.size() / 4 : 0);
    scratch.reserve(std::min(guess, maxSize));
    std::size_t copied = 0;
    while (hit != std::string_view::npos) {
        // Checked before appending, so `scratch` never holds more than `maxSize`: with 8 held, 3
        // to copy and 2 to insert, a limit of 12 fails.
        if (scratch.size() + (hit - copied) + newText.size() > maxSize) return false;
        scratch.append(text, copied, hit - copied);
        scratch.append(newText);
        copied = hit + oldText.size();
        // Goes on behind the match in the old text, so inserted text is not searched: "a" to "aa"
        // ends, and makes "aba" into "aabaa".
        hit = FindText(text, oldText, copied);
    }
    if (scratch.size() + (text.size() - copied) > maxSize) return false;
    scratch.append(text, copied, std::string::npos);
    text.swap(scratch);
    return true;
}
} // namespace

bool ReplaceAllBounded(std::string& text, std::string_view oldText, std::string_view newText,
                       std::string& scratch, std::size_t maxSize) {
    const std::size_t hit = FindText(text, oldText);
    // An empty `oldText` also ends here, as FindText never matches it. Without a match, only the
    // text's present size decides.
    if (hit == std::string_view::npos) return text.size() <= maxSize;
    return ReplaceFrom(text, hit, oldText, newText, scratch, maxSize);
}

} // namespace vlm
