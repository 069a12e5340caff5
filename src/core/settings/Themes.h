#pragma once
// Themes: named sets of viewer settings (typefaces, font size, five colours, scroll step
// and link underlining) kept in the configuration file. "Themes" lists the names as a
// numbered list in the order they were added; each theme is a section "Theme_" + name
// (the name exactly as typed) with the keys "Font", "Type", "FontSize", "Fore", "BG",
// "ScrollDist", "Link", "ALink", "VLink" and "UnderlineLinks".
//
// A configuration that stores no list at all (a first start) is offered the two themes
// shipped with the program, "Night" and "Sepia". The first change to the list stores
// them like any other theme, so from then on the file says everything.

#include <optional>
#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "core/options/ReaderOptions.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

struct Theme {
    std::string FontFace = "Times New Roman";
    std::string TypeFace = "Courier New";
    std::int32_t FontSize = 32;
    Color Fore = clBlack;
    Color BG = clWhite;
    std::int32_t ScrollDist = 150;
    Color Link = clBlue;
    Color ALink = clRed;
    Color VLink = clMaroon;
    bool UnderLineLinks = false;
    bool operator==(const Theme&) const = default;
};

Theme ThemeFromOptions(const ReaderOptions& options);
// Sets the viewer fields of `options` from the theme; the rest stays.
void ApplyTheme(const Theme& theme, ReaderOptions& options);

// The themes shipped with the program: light text on near-black, and dark brown on sepia.
const std::vector<std::pair<std::string, Theme>>& ShippedThemes();

// Why a font size or scroll step cannot be used (it would leave nothing readable or no
// way to scroll), or nothing when both are fine.
std::optional<std::string> ViewerValuesProblem(std::int32_t fontSize, std::int32_t scrollDist);

// The theme names in the order of the list; the shipped names when no list is stored.
std::vector<std::string> ThemeNames(const IniFile& config);
// The same sorted without regard to case, as the menus show them.
std::vector<std::string> SortedThemeNames(const IniFile& config);
// A theme by name. A missing key, a number out of range or an unreadable colour gives
// that key's default; a missing section gives every default (or the shipped theme of
// that name while no list is stored).
Theme ReadTheme(const IniFile& config, const std::string& name);
// The ten keys of "Theme_" + name, in the order above.
void WriteTheme(IniFile& config, const std::string& name, const Theme& theme);

// Why a name cannot be a theme's name (empty, or holding a line break that the file
// cannot keep), or nothing.
std::optional<std::string> ThemeNameProblem(const std::string& name);

// The theme tools, each on the configuration's store (which the window saves at once,
// behind its back). `names` is the caller's copy of the list (the settings dialog's
// selector); it is updated to match what was written.
//
// Saves `theme` under `name`: a name already listed (in any letter case) is rewritten
// in place under its listed spelling, a new one appended. Returns the position of the
// name in `names` (the new last one for a new name). A name that cannot be a theme's
// (ThemeNameProblem) is BadArgument, and nothing is written.
Result<std::size_t> SaveThemeAs(IniFile& config, std::vector<std::string>& names,
                                const std::string& name, const Theme& theme);
// Rewrites the record of a listed theme; the list is not touched. An empty name does
// nothing.
void OverwriteTheme(IniFile& config, const std::string& name, const Theme& theme);
// The question asked before a theme is deleted.
std::string DeleteThemeQuestion(const std::string& name);
// Removes `names[index]` from the list (the rest renumbered) and erases its section.
void DeleteTheme(IniFile& config, std::vector<std::string>& names, std::size_t index);

} // namespace vlm
