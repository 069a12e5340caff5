/*
 * Keeps the colour picker's swatches and named colours in an IniFile. Names stand in one list and
 * each colour's values in a section built from its name, so saving and deleting must change both
 * places. Reading fills gaps with defaults, and the list functions drop blank names as they go.
 * SaveNamedColor and DeleteNamedColor return the list they have just written, so a caller can show
 * it without reading again.
 */
#include "core/settings/ColorPalette.h"

#include <algorithm>
#include <cstdio>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr const char* kCustom = "PickerColorsCustom";
constexpr const char* kList = "PickerColorsList";

// Keys count from 1 while the array counts from 0: index 0 gives "01" and index 16 gives "17".
std::string SwatchKey(std::size_t index) {
    char key[4];
    std::snprintf(key, sizeof key, "%02zu", index + 1);
    return key;
}

void SortNames(std::vector<std::string>& names) {
    // Both names are upper-cased for the comparison only, so the stored spelling stays. Names that
    // differ only in case keep their relative order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return UpperCase(a) < UpperCase(b);
    });
}

int Position(int value) {
    return std::clamp(value, 0, 255);
}
} // namespace

const Swatches& CommonSwatches() {
    // Built on the first call, so a Palette can use it for its default member value at any time.
    static const Swatches swatches = {
        clWhite,  clBlack,   clRed,        clGreen,   clBlue,   MakeColor(0x000080FF),
        clSilver, clFuchsia, clMoneyGreen, clSkyBlue, clMaroon, clOlive,
        clPurple, clTeal,    clLime,       clNavy,    clAqua};
    return swatches;
}

Palette ReadPalette(const IniFile& config) {
    Palette palette;
    config.ReadList(kList, palette.names, "");
    std::erase_if(palette.names, [](const std::string& name) { return name.empty(); });
    // Each swatch falls back separately: if only "03" is stored, the other sixteen come from the
    // common swatches at the same positions.
    for (std::size_t i = 0; i < kSwatchCount; ++i)
        palette.custom[i] = config.ReadColor(kCustom, SwatchKey(i), CommonSwatches()[i]);
    return palette;
}

void WriteCustomSwatches(IniFile& config, const Swatches& custom) {
    for (std::size_t i = 0; i < kSwatchCount; ++i)
        config.WriteColor(kCustom, SwatchKey(i), custom[i]);
}

Result<std::vector<std::string>> SaveNamedColor(IniFile& ini, const std::string& name,
                                                const NamedColor& color) {
    // This returns before the list is read, so the empty result says nothing about which names are
    // stored.
    if (name.empty()) return std::vector<std::string>{};
    if (name.find_first_of("\r\n") != std::string::npos)
        return Fail(ErrorCode::BadArgument, "A colour's name must fit on one line.");
    std::vector<std::string> names;
    ini.ReadList(kList, names, "");
    std::erase_if(names, [](const std::string& listed) { return listed.empty(); });
    auto found = std::find_if(names.begin(), names.end(),
                              [&](const std::string& listed) { return SameText(listed, name); });
    // Copied before the list changes, because push_back and sorting would leave `found` pointing
    // at the wrong place or nowhere. Saving "sky" while "Sky" is listed rewrites the section
    // "PickerColor_Sky".
    const std::string stored = found == names.end() ? name : *found;
    if (found == names.end()) names.push_back(name);
    SortNames(names);
    ini.WriteList(kList, names);
    const std::string section = "PickerColor_" + stored;
    ini.WriteColor(section, "Color", color.color);
    ini.WriteInteger(section, "Red", color.red);
    ini.WriteInteger(section, "Green", color.green);
    ini.WriteInteger(section, "Blue", color.blue);
    ini.WriteInteger(section, "Alpha", color.alpha);
    return names;
}

NamedColor ReadNamedColor(const IniFile& config, const std::string& name) {
    const std::string section = "PickerColor_" + name;
    NamedColor color;
    // Slider positions are clamped on reading: a stored 300 becomes 255 and -5 becomes 0.
    // SaveNamedColor writes them as given.
    color.red = Position(config.ReadInteger(section, "Red", 0));
    color.green = Position(config.ReadInteger(section, "Green", 0));
    color.blue = Position(config.ReadInteger(section, "Blue", 0));
    color.alpha = Position(config.ReadInteger(section, "Alpha", 0));
    color.color = config.ReadColor(section, "Color", clWhite);
    return color;
}

std::vector<std::string> DeleteNamedColor(IniFile& ini, const std::string& name) {
    std::vector<std::string> names;
    ini.ReadList(kList, names, "");
    // Removes every entry that matches in any letter case, and blank entries with them.
    std::erase_if(
        names, [&](const std::string& listed) { return listed.empty() || SameText(listed, name); });
    ini.WriteList(kList, names);
    ini.EraseSection("PickerColor_" + name);
    return names;
}

} // namespace vlm
