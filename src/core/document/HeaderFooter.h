#pragma once
// The six texts of the header and footer bars. Each slot shows one item chosen by its
// code in the options (HeaderLeft ... FooterRight); the window puts the texts into its
// labels after every section display and on its update timer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/document/DocumentModel.h"
#include "core/document/ReadingProgress.h"
#include "core/options/ReaderOptions.h"

namespace vlm {

// The text of item `code` for the open document; nothing when the slot must keep the
// text it has (the chapter title while no section is on show). `scrollPosition` is the
// viewer's vertical position in pixels, -1 when it holds no page. `progress` feeds the
// percentage read and the time left (both empty without it). A code outside 0..13
// shows the title.
std::optional<std::string>
HeaderItemText(std::int32_t code, const DocumentState& state, std::int32_t scrollPosition,
               const std::optional<ReadingProgress>& progress = std::nullopt);

// The label under which the settings dialog offers item `code` (0..13); empty otherwise.
std::string HeaderItemLabel(std::int32_t code);
constexpr std::int32_t kHeaderItemCount = 14;

// Slots in the order: header left, centre, right; footer left, centre, right.
using HeaderFooterTexts = std::array<std::optional<std::string>, 6>;

// The six texts, or nothing at all while no document is open (every label keeps its
// caption then).
std::optional<HeaderFooterTexts>
UpdateHeaderFooter(const DocumentState& state, const ReaderOptions& options,
                   std::int32_t scrollPosition,
                   const std::optional<ReadingProgress>& progress = std::nullopt);

} // namespace vlm
