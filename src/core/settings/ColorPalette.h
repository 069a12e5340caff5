#pragma once
// The colour picker's palette in the configuration file: 17 custom swatches in
// "PickerColorsCustom" (keys "01" .. "17", colour text), the names of the saved colours
// as the numbered list "PickerColorsList" (sorted without regard to case), and each
// saved colour in "PickerColor_" + name ("Color", "Red", "Green", "Blue", "Alpha").
//
// Every function works on the configuration's store (the one the window holds in memory).

#include <array>
#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "core/platform/Error.h"
#include "core/text/Color.h"

namespace vlm {

constexpr std::size_t kSwatchCount = 17;
using Swatches = std::array<Color, kSwatchCount>;

// The fixed common swatches, which are also the custom swatches of a first start.
const Swatches& CommonSwatches();

struct NamedColor {
    Color color = clWhite;
    int red = 0, green = 0, blue = 0, alpha = 0; // slider positions, 0 .. 255
    bool operator==(const NamedColor&) const = default;
};

struct Palette {
    Swatches custom = CommonSwatches();
    std::vector<std::string> names; // the saved colours, as stored
};

// Nothing stored gives the defaults.
Palette ReadPalette(const IniFile& config);
void WriteCustomSwatches(IniFile& config, const Swatches& custom);
// Saves under `name`; a name already listed in any letter case keeps one entry (its
// record is rewritten). Returns the stored list of names, sorted. An empty name writes
// nothing and gives no names; a name with a line break is BadArgument.
Result<std::vector<std::string>> SaveNamedColor(IniFile& config, const std::string& name,
                                                const NamedColor& color);
// A missing record gives white with every slider at 0; positions outside 0 .. 255 are
// brought inside.
NamedColor ReadNamedColor(const IniFile& config, const std::string& name);
// Removes the name from the stored list and erases its record, so it is gone for good.
// Returns the names left.
std::vector<std::string> DeleteNamedColor(IniFile& config, const std::string& name);

// The red, green and blue bytes of a plain colour (red is the lowest byte).
inline int RedOf(Color c) {
    return int(std::uint32_t(c) & 0xFF);
}
inline int GreenOf(Color c) {
    return int((std::uint32_t(c) >> 8) & 0xFF);
}
inline int BlueOf(Color c) {
    return int((std::uint32_t(c) >> 16) & 0xFF);
}

} // namespace vlm
