#pragma once
// A place in a section's text that a new text size, page width or theme does not move:
// the part of a section shown in parts and a character of that part's page.
//
// It is stored beside the pixel offset it was taken with, as "part,character,pixels"
// (followed by ",section" when the section is not implied by where it is stored). A
// reader that knows only the pixels may change them (or the section) later and leave
// the place as it was: a place whose pixels or section no longer match is stale, and
// the pixels are used instead.

#include <cstdint>
#include <string>
#include <string_view>

namespace vlm {

struct TextPlace {
    std::int32_t part = 0;       // which part of a section shown in parts
    std::int32_t character = -1; // a character of that part's page; -1: none known
    bool Known() const { return part >= 0 && character >= 0; }
};

// The stored text of `place`, taken at `pixels` in `section` (empty: implied).
std::string FormatTextPlace(const TextPlace& place, std::int32_t pixels,
                            std::string_view section = {});

// The place stored in `text` when it was taken at `pixels` in `section` (empty:
// implied); not Known() when `text` is empty, damaged or stale.
TextPlace ParseTextPlace(std::string_view text, std::int32_t pixels, std::string_view section = {});

} // namespace vlm
