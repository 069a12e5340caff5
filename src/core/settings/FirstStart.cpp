#include "core/settings/FirstStart.h"

#include <algorithm>

#include "core/options/ReaderOptions.h"
#include "core/settings/Configuration.h"

namespace vlm {

namespace {
// What the window takes from the screen's height besides the page and the library: its
// frame, the menu bar, the toolbar, the header and footer bars and the splitter.
constexpr int kWindowChrome = 140;
// A line of the page's face is about 6/5 of its pixel size; one line to spare.
constexpr int kLineNumerator = 6, kLineDenominator = 5;
constexpr std::int32_t kSmallestFirstSize = 12;
} // namespace

FirstStartSizes FirstStartSizesFor(int height, int libraryMinimum) {
    FirstStartSizes sizes;
    const std::int32_t shippedLibrary = WindowLayout{}.LibraryHeight;
    const std::int32_t shippedFont = ReaderOptions{}.FontSize;
    // The library keeps a fifth of the screen, at most its shipped height.
    sizes.libraryHeight =
        std::max(std::clamp(height / 5, 120, shippedLibrary), std::min(libraryMinimum, height / 2));
    const int page = std::max(height - kWindowChrome - sizes.libraryHeight, 0);
    const int fitting = page * kLineDenominator / ((kFirstStartLines + 1) * kLineNumerator);
    // Even sizes, as Ctrl+ and Ctrl- step them.
    sizes.fontSize = std::clamp(fitting - fitting % 2, kSmallestFirstSize, shippedFont);
    return sizes;
}

} // namespace vlm
