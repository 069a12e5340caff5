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

using TColor = std::int32_t;

constexpr TColor MakeColor(std::uint32_t bits) { return static_cast<TColor>(bits); }
constexpr TColor RGBColor(int r, int g, int b) { return MakeColor(std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16); }

constexpr TColor clBlack = MakeColor(0x00000000);
constexpr TColor clMaroon = MakeColor(0x00000080);
constexpr TColor clGreen = MakeColor(0x00008000);
constexpr TColor clOlive = MakeColor(0x00008080);
constexpr TColor clNavy = MakeColor(0x00800000);
constexpr TColor clPurple = MakeColor(0x00800080);
constexpr TColor clTeal = MakeColor(0x00808000);
constexpr TColor clGray = MakeColor(0x00808080);
constexpr TColor clSilver = MakeColor(0x00C0C0C0);
constexpr TColor clRed = MakeColor(0x000000FF);
constexpr TColor clLime = MakeColor(0x0000FF00);
constexpr TColor clYellow = MakeColor(0x0000FFFF);
constexpr TColor clBlue = MakeColor(0x00FF0000);
constexpr TColor clFuchsia = MakeColor(0x00FF00FF);
constexpr TColor clAqua = MakeColor(0x00FFFF00);
constexpr TColor clWhite = MakeColor(0x00FFFFFF);
constexpr TColor clMoneyGreen = MakeColor(0x00C0DCC0);
constexpr TColor clSkyBlue = MakeColor(0x00F0CAA6);
constexpr TColor clCream = MakeColor(0x00F0FBFF);
constexpr TColor clMedGray = MakeColor(0x00A4A0A0);
constexpr TColor clNone = MakeColor(0x1FFFFFFF);
constexpr TColor clDefault = MakeColor(0x20000000);

constexpr std::uint32_t kSystemColorBase = 0x80000000u;
constexpr int kSystemColorCount = 32;
constexpr TColor SystemColor(int n) { return MakeColor(kSystemColorBase + std::uint32_t(n)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkspace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);
constexpr TColor clForm = SystemColor(31);

constexpr bool IsSystemColor(TColor color) {
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == kSystemColorBase;
}

// The current values of the system colours, indexed by n. The defaults are a classic
// light desktop; the window refills the table from its palette.
class SystemColorTable {
public:
    SystemColorTable();
    void Set(int index, TColor plain);
    TColor Resolve(TColor color) const; // plain colours pass through unchanged
private:
    std::array<TColor, kSystemColorCount> m_values{};
};

// The identifier of a colour ("clRed"), or "$" and eight upper-case hexadecimal digits.
std::string ColorToString(TColor color);
// An identifier (any case) or an integer ("$" hexadecimal allowed); nothing otherwise.
std::optional<TColor> StringToColor(std::string_view text);

// "#RRGGBB" for an HTML page; empty for clNone; system colours resolved through `table`.
std::string ColorToHtml(TColor color, const SystemColorTable& table = SystemColorTable());

} // namespace vlm
