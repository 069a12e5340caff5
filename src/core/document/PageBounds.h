#pragma once
// Keeping a page within what the page view can lay out in about a tenth of a second.
//
// The page view's layout runs on the window's thread and is far slower than linear for
// deep nesting (nested tables are exponential), for huge single blocks and for pages of
// many thousand blocks. A page body that passes every limit below goes through
// unchanged, byte for byte. Otherwise:
// - an element that would open deeper than `maxDepth` elements, or a table deeper than
//   `maxTableDepth` tables, is left out together with its end tag; its text stays (the
//   rows and cells of a table left out are left out with it);
// - a body costlier than `maxPartCost` (elements weighted by what they cost to lay out)
//   or larger than `maxPartBytes` is cut into parts: each part closes the elements still
//   open at its end and the next one opens them again, so every word is in exactly one
//   part, in order;
// - a block whose text passes `maxBlockText` bytes is broken into blocks of that size
//   (at a space when there is one), since one huge block is laid out slowly;
// - a word of more than 512 bytes gets a zero-width space every 512 bytes: a long word
//   that cannot be broken is laid out slower still.
//
// The limits were measured with QTextBrowser offscreen: the worst body that passes them
// is laid out within 100 ms on a 2-core build machine (bench/app_bench_page_bounds.cpp).
// Ordinary books never reach them.
//
// Pure functions of their arguments; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace vlm {

struct PageLimits {
    std::size_t maxDepth = 32;
    std::size_t maxTableDepth = 4;
    std::size_t maxPartCost = 1800;
    std::size_t maxPartBytes = std::size_t(128) << 10;
    std::size_t maxBlockText = std::size_t(16) << 10;

    // No limit at all: the body always goes through as it is.
    static PageLimits None();
};

// One part of a bounded body.
struct BoundedBody {
    std::string text;      // the part asked for (the last one when asked past the end)
    std::size_t part = 0;  // which part `text` is
    std::size_t parts = 1; // how many parts the body makes
    bool changed = false;  // false: a single part equal to the body given
};

// The part `wanted` of `body` (an HTML fragment: the inside of a page's body element)
// within `limits`. Linear in the body's size; memory for one part.
BoundedBody BoundPageBody(std::string_view body, std::size_t wanted, const PageLimits& limits);

} // namespace vlm
