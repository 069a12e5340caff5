#pragma once
// Text and value functions shared by every subsystem. Strings are UTF-8 bytes; case
// folding touches the ASCII letters only, so multi-byte characters pass through intact.
// A "blank" is any byte with a code of 32 or less.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
inline char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}
inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);
// The same, as a view into `text`.
std::string_view TrimView(std::string_view text);

// Replaces every occurrence of `oldText` (matched without regard to case) by `newText`.
// Text between matches keeps its case; replacements are never rescanned.
std::string ReplaceAllText(std::string_view text, std::string_view oldText,
                           std::string_view newText);

// Number of maximal runs of non-delimiter characters; 0 for blank-only text.
int CountWords(std::string_view text);

// 1234567 -> "1,234,567"; negative numbers keep their sign in front.
std::string FormatThousands(std::int64_t value);

// The text up to and including the first ':', trimmed; empty without a ':'.
std::string UrlScheme(std::string_view text);

// Splits at `separator` into `list`. An empty text leaves the list untouched; otherwise
// the list is replaced. Empty inner pieces are kept, an empty last piece is not.
void SplitText(std::string_view text, char separator, std::vector<std::string>& list);

// Lower-cases ASCII letters, then upper-cases the first character and every character
// after a blank, ',', '.' or ';'.
std::string CapitalizeWords(std::string_view text);

// Splits at CR LF, LF or CR. A final line end does not start another (empty) line.
std::vector<std::string> SplitLines(std::string_view text);

// Converts a whole text as a 32-bit signed integer: decimal with an optional sign, or
// hexadecimal after "$" or "0x"/"0X" (up to eight digits, taken as 32 bits). Anything
// else, including surrounding blanks and out-of-range numbers, gives nothing.
std::optional<std::int32_t> ParseInt32(std::string_view text);

} // namespace vlm
