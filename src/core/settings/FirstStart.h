#pragma once
// The sizes a first start uses, from the screen. The shipped defaults (a 32-pixel text
// and a 275-pixel library) suit a tall screen; on a laptop's they would leave a dozen
// lines to read. A first start (no configuration file yet) therefore picks a text size
// and a library height that show at least kFirstStartLines lines of text; any stored
// setting wins over them from then on.

#include <cstdint>

namespace vlm {

inline constexpr int kFirstStartLines = 25;

struct FirstStartSizes {
    std::int32_t fontSize = 32;       // pixels, even, never above the shipped default
    std::int32_t libraryHeight = 275; // pixels
};

// For a screen whose free area (without the desktop's own bars) is `height` pixels high,
// and a library panel that cannot be lower than `libraryMinimum` pixels.
FirstStartSizes FirstStartSizesFor(int height, int libraryMinimum);

} // namespace vlm
