/*
 * Shortens text for display and escapes it for HTML. Shorten first: a cut through escaped text
 * could split an entity.
 */
#include "core/text/ShownText.h"

namespace vlm {

std::string ElideText(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text); // bytes bound characters
    if (maxChars == 0) return {};
    std::size_t chars = 0;
    std::size_t keep = 0; // bytes of the first maxChars - 1 characters
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes don't count, except a stray one at the very start.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && i > 0) continue;
        // For "abcd" and maxChars 3, keep becomes 2 and the fourth character triggers the return
        // of "ab…".
        if (chars == maxChars - 1) keep = i;
        if (++chars > maxChars) return std::string(text.substr(0, keep)) + "\xE2\x80\xA6";
    }
    return std::string(text);
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // One pass over the input, so the "&" of an added entity is not escaped again.
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace vlm
