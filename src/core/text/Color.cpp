/*
 * Converts colours between numbers, stored text and HTML notation. One name table serves both
 * directions: ColorToString falls back to hexadecimal digits for a value without a name, and
 * StringToColor falls back to ParseInt32, so it reads back whatever ColorToString writes.
 * SystemColorTable holds the plain values behind the system colours, and ColorToHtml resolves
 * through it before it reorders the bytes.
 */
#include "core/text/Color.h"

#include <cstdio>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
struct NamedColor {
    std::string_view name;
    Color value;
};

// System colour 25 has no entry, so it is written as "$80000019".
constexpr NamedColor kNamedColors[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkspace", clAppWorkspace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
    {"clForm", clForm},
};
} // namespace

SystemColorTable::SystemColorTable() {
    // Classic light desktop values, 00BBGGRR.
    static constexpr std::uint32_t kDefaults[kSystemColorCount] = {
        0x00C8C8C8, 0x00000000, 0x00D1B499, 0x00DBCDBF, 0x00F0F0F0, 0x00FFFFFF, 0x00646464,
        0x00000000, 0x00000000, 0x00000000, 0x00B4B4B4, 0x00FCF7F4, 0x00ABABAB, 0x00D77800,
        0x00FFFFFF, 0x00F0F0F0, 0x00A0A0A0, 0x006D6D6D, 0x00000000, 0x00000000, 0x00FFFFFF,
        0x00696969, 0x00E3E3E3, 0x00000000, 0x00E1FFFF, 0x00000000, 0x00CC6600, 0x00EAD1B9,
        0x00F2E4D7, 0x00D77800, 0x00F0F0F0, 0x00F0F0F0};
    // The position in kDefaults is the n of SystemColor(n), so the order of the values matters.
    for (int i = 0; i < kSystemColorCount; ++i)
        m_values[i] = MakeColor(kDefaults[i]);
}

void SystemColorTable::Set(int index, Color plain) {
    // An index outside the table is ignored. The value has to be a plain colour, because Resolve
    // looks up once and would hand a system colour back unresolved.
    if (index >= 0 && index < kSystemColorCount) m_values[index] = plain;
}

Color SystemColorTable::Resolve(Color color) const {
    // clNone and clDefault have the top bytes 1F and 20, so they pass through here as well.
    if (!IsSystemColor(color)) return color;
    const auto index = static_cast<std::uint32_t>(color) & 0xFFu;
    // Only the low byte selects the entry; 32 to 255 lie beyond the table and give black.
    return index < kSystemColorCount ? m_values[index] : clBlack;
}

std::string ColorToString(Color color) {
    for (const auto& named : kNamedColors)
        if (named.value == color) return std::string(named.name);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(color));
    return buffer;
}

std::optional<Color> StringToColor(std::string_view text) {
    for (const auto& named : kNamedColors)
        if (SameText(named.name, text)) return named.value;
    // Both "255" and "$FF" give clRed, as red is the lowest byte.
    if (auto number = ParseInt32(text)) return *number;
    return std::nullopt;
}

std::string ColorToHtml(Color color, const SystemColorTable& table) {
    // Without this test clNone would lose its top byte below and come out as "#FFFFFF", white.
    if (color == clNone) return {};
    const auto bits = static_cast<std::uint32_t>(table.Resolve(color));
    char buffer[8];
    // Red is printed first although it is the lowest byte: the default clHighlight, 00D77800,
    // becomes "#0078D7". The masks hold each part to two digits, so the text and its terminator
    // fill the eight bytes exactly.
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", bits & 0xFF, (bits >> 8) & 0xFF,
                  (bits >> 16) & 0xFF);
    return buffer;
}

} // namespace vlm
