#pragma once
// In-place, case-insensitive replacement for the page builder's long chains of
// replacements. The result is exactly that of ReplaceAllText (text/TextFunctions.h):
// matches are found as on upper-case copies, left to right, never overlapping, and the
// inserted text is not rescanned. Unlike ReplaceAllText it copies nothing when the text
// holds no match, which is the common case for most rows of a chain.

#include <string>
#include <string_view>

namespace vlm {

// Position of the first match of `needle` in `text` at or after `from`, ignoring ASCII
// case; npos when there is none (and for an empty needle).
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);

// Replaces every match of `oldText` in `text` by `newText` and returns true, matched or
// not, unless the result would be longer than `maxSize` bytes: then `text` is left as it
// was and the result is false. Nothing larger than `maxSize` is ever allocated.
// `scratch` is working memory that a caller may reuse between calls.
bool ReplaceAllBounded(std::string& text, std::string_view oldText, std::string_view newText,
                       std::string& scratch, std::size_t maxSize);

} // namespace vlm
