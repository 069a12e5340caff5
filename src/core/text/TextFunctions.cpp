/*
 * Folds case, trims, replaces, counts, splits and converts text byte by byte. Folding swaps single
 * bytes and never changes a length, which SameText and ReplaceAllText rely on. Blanks and word
 * delimiters are separate sets: trimming and capitalising go by IsBlank, while CountWords uses
 * both. No function keeps state between calls; results are new values, except that TrimView
 * returns a view that lives only as long as the caller's text, and SplitText fills the caller's
 * list.
 */
#include "core/text/TextFunctions.h"

#include <charconv>

namespace vlm {

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // Equal lengths also keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    // For blank-only text `begin` has already reached `end`, so this loop does not run and the
    // view is empty.
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

std::string ReplaceAllText(std::string_view text, std::string_view oldText,
                           std::string_view newText) {
    // An empty `oldText` would match at every position without moving `pos`, and the loop would
    // never end.
    if (text.empty() || oldText.empty()) return std::string(text);
    const std::string upperText = UpperCase(text);
    const std::string upperOld = UpperCase(oldText);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        // The search runs on the folded copy, but its offsets hold for `text` too, from which the
        // kept pieces are taken.
        const std::size_t hit = upperText.find(upperOld, pos);
        if (hit == std::string::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(newText);
        // Continues behind the whole match, so matches never overlap: "aaa" with "aa" replaced by
        // "b" gives "ba".
        pos = hit + oldText.size();
    }
    out.append(text.substr(pos));
    return out;
}

namespace {
// Bytes of 128 and above are not delimiters, so multi-byte letters stay inside their word. Neither
// is the hyphen: "well-known" is one word.
constexpr bool IsWordDelimiter(unsigned char c) {
    switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '!':
    case '"':
    case '\'':
    case '(':
    case ')':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
    case '[':
    case ']':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

struct DelimiterTable {
    bool table[256]{};
    constexpr DelimiterTable() {
        for (int c = 0; c < 256; ++c)
            table[c] = IsWordDelimiter(static_cast<unsigned char>(c));
    }
};
// Built at compile time, so CountWords does one array read per byte.
constexpr DelimiterTable kDelimiters;
} // namespace

int CountWords(std::string_view text) {
    // A blank-only text has no words; other texts count runs between delimiters. The
    // two rules agree except for control characters that are blanks but not
    // delimiters, which form words only when something else is present.
    bool allBlank = true;
    for (char c : text)
        if (!IsBlank(c)) {
            allBlank = false;
            break;
        }
    // A lone form feed gives 0, but a form feed, a space and "a" give 2.
    if (allBlank) return 0;
    int count = 0;
    bool inWord = false;
    for (char c : text) {
        // The cast matters where char is signed: a byte above 127 would otherwise be a negative
        // index.
        const bool delimiter = kDelimiters.table[static_cast<unsigned char>(c)];
        // Counts at the first byte of a run. "it's 3.5" gives 4, since the apostrophe and the
        // point both separate.
        if (!delimiter && !inWord) ++count;
        inWord = !delimiter;
    }
    return count;
}

std::string FormatThousands(std::int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(value);
    // The sign is taken off the digits instead of negating `value`, because the smallest 64-bit
    // number has no positive counterpart.
    if (negative) digits.erase(0, 1);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // `lead` is the length of the short first group. For 1234567 it is 1, so commas go in
        // before i = 1 and i = 4. Adding 3 first keeps the unsigned subtraction from wrapping when
        // i is less than `lead`.
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

std::string UrlScheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    return Trim(text.substr(0, colon + 1));
}

void SplitText(std::string_view text, char separator, std::vector<std::string>& list) {
    if (text.empty()) return;
    // `text` must not point into `list`, whose strings are destroyed here before the text is read.
    list.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t sep = text.find(separator, start);
        if (sep == std::string_view::npos) {
            // "a,,b," gives "a", "" and "b", while "," alone gives one empty piece.
            if (start < text.size()) list.emplace_back(text.substr(start));
            return;
        }
        list.emplace_back(text.substr(start, sep - start));
        start = sep + 1;
    }
}

std::string CapitalizeWords(std::string_view text) {
    std::string out = LowerCase(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i == 0) {
            out[i] = UpperAscii(out[i]);
            continue;
        }
        const char before = out[i - 1];
        // An apostrophe does not start a word: "DON'T STOP" becomes "Don't Stop".
        if (IsBlank(before) || before == ',' || before == '.' || before == ';')
            out[i] = UpperAscii(out[i]);
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool hex = false;
    if (text.front() == '$') {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    if (hex) {
        if (text.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        // from_chars stops at the first character that is no digit, so "$12G" is refused only
        // because `ptr` falls short of the end.
        if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
        // Eight digits fill all 32 bits, so "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked at each digit, so a long number cannot overflow `value`. 2147483648 itself
        // passes, because with a minus sign it is the smallest result; without one the test after
        // the loop refuses it.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace vlm
