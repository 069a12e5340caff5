#pragma once
// Text as the window shows it. Names and values are stored whole, however long; where
// they are shown (a page, a label, a menu, a list, a tooltip) they are cut to a length
// that lays out at once, with "…" saying that more is stored.
//
// Pure functions; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace vlm {

// Characters (code points) of a name shown in one line: a chapter, a title, a file.
inline constexpr std::size_t kShownNameChars = 200;
// Of a longer value shown in a tooltip or a dialog.
inline constexpr std::size_t kShownValueChars = 2000;

// `text` when it has at most `maxChars` characters, else its first `maxChars - 1`
// followed by "…". Counted in UTF-8 code points: a character is never cut (a stray
// continuation byte goes with the character before it).
std::string ElideText(std::string_view text, std::size_t maxChars = kShownNameChars);

// `text` with &, <, > and " written as entities, to go into a page's HTML as text.
std::string EscapeHtml(std::string_view text);

} // namespace vlm
