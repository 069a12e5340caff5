#pragma once
// Colour values as the configuration file stores them: 32 bits laid out 00BBGGRR (red in
// the lowest byte), plus a few special values (clNone, clDefault) and the system colours
// 0x80000000 + n, which stand for "whatever the desktop uses for n".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlm {

using Color = std::int32_t;

constexpr Color MakeColor(std::uint32_t bits) {
    return static_cast<Color>(bits);
}
constexpr Color RGBColor(int r, int g, int b) {
    return MakeColor(std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16);
}

constexpr Color clBlack = MakeColor(0x00000000);
constexpr Color clMaroon = MakeColor(0x00000080);
constexpr Color clGreen = MakeColor(0x00008000);
constexpr Color clOlive = MakeColor(0x00008080);
constexpr Color clNavy = MakeColor(0x00800000);
constexpr Color clPurple = MakeColor(0x00800080);
constexpr Color clTeal = MakeColor(0x00808000);
constexpr Color clGray = MakeColor(0x00808080);
constexpr Color clSilver = MakeColor(0x00C0C0C0);
constexpr Color clRed = MakeColor(0x000000FF);
constexpr Color clLime = MakeColor(0x0000FF00);
constexpr Color clYellow = MakeColor(0x0000FFFF);
constexpr Color clBlue = MakeColor(0x00FF0000);
constexpr Color clFuchsia = MakeColor(0x00FF00FF);
constexpr Color clAqua = MakeColor(0x00FFFF00);
constexpr Color clWhite = MakeColor(0x00FFFFFF);
constexpr Color clMoneyGreen = MakeColor(0x00C0DCC0);
constexpr Color clSkyBlue = MakeColor(0x00F0CAA6);
constexpr Color clCream = MakeColor(0x00F0FBFF);
constexpr Color clMedGray = MakeColor(0x00A4A0A0);
constexpr Color clNone = MakeColor(0x1FFFFFFF);
constexpr Color clDefault = MakeColor(0x20000000);

constexpr std::uint32_t kSystemColorBase = 0x80000000u;
constexpr int kSystemColorCount = 32;
constexpr Color SystemColor(int n) {
    return MakeColor(kSystemColorBase + std::uint32_t(n));
}
constexpr Color clScrollBar = SystemColor(0);
constexpr Color clBackground = SystemColor(1);
constexpr Color clActiveCaption = SystemColor(2);
constexpr Color clInactiveCaption = SystemColor(3);
constexpr Color clMenu = SystemColor(4);
constexpr Color clWindow = SystemColor(5);
constexpr Color clWindowFrame = SystemColor(6);
constexpr Color clMenuText = SystemColor(7);
constexpr Color clWindowText = SystemColor(8);
constexpr Color clCaptionText = SystemColor(9);
constexpr Color clActiveBorder = SystemColor(10);
constexpr Color clInactiveBorder = SystemColor(11);
constexpr Color clAppWorkspace = SystemColor(12);
constexpr Color clHighlight = SystemColor(13);
constexpr Color clHighlightText = SystemColor(14);
constexpr Color clBtnFace = SystemColor(15);
constexpr Color clBtnShadow = SystemColor(16);
constexpr Color clGrayText = SystemColor(17);
constexpr Color clBtnText = SystemColor(18);
constexpr Color clInactiveCaptionText = SystemColor(19);
constexpr Color clBtnHighlight = SystemColor(20);
constexpr Color cl3DDkShadow = SystemColor(21);
constexpr Color cl3DLight = SystemColor(22);
constexpr Color clInfoText = SystemColor(23);
constexpr Color clInfoBk = SystemColor(24);
constexpr Color clHotLight = SystemColor(26);
constexpr Color clGradientActiveCaption = SystemColor(27);
constexpr Color clGradientInactiveCaption = SystemColor(28);
constexpr Color clMenuHighlight = SystemColor(29);
constexpr Color clMenuBar = SystemColor(30);
constexpr Color clForm = SystemColor(31);

constexpr bool IsSystemColor(Color color) {
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == kSystemColorBase;
}

// The current values of the system colours, indexed by n. The defaults are a classic
// light desktop; the window refills the table from its palette.
class SystemColorTable {
public:
    SystemColorTable();
    void Set(int index, Color plain);
    Color Resolve(Color color) const; // plain colours pass through unchanged
private:
    std::array<Color, kSystemColorCount> m_values{};
};

// The identifier of a colour ("clRed"), or "$" and eight upper-case hexadecimal digits.
std::string ColorToString(Color color);
// An identifier (any case) or an integer ("$" hexadecimal allowed); nothing otherwise.
std::optional<Color> StringToColor(std::string_view text);

// "#RRGGBB" for an HTML page; empty for clNone; system colours resolved through `table`.
std::string ColorToHtml(Color color, const SystemColorTable& table = SystemColorTable());

} // namespace vlm
