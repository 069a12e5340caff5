/*
 * Keeps each colour and font theme in a section of its own, with the section "Themes" listing
 * their names. While that list section is absent the shipped themes stand in for it, read from
 * memory. The first change to the list first turns them into stored records, so StoreShippedThemes
 * must run before the list is written. Once a list exists it alone decides which themes are
 * offered. Callers that hold the names pass their vector in, and saving and deleting keep it in
 * step with the store.
 */
#include "core/settings/Themes.h"

#include <algorithm>

#include "core/settings/OptionTable.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr const char* kList = "Themes";

// The name goes in unchanged, so "Night" is kept in section "Theme_Night".
std::string SectionOf(const std::string& name) {
    return "Theme_" + name;
}

// A theme's number takes the range of the option of the same name.
std::int32_t ReadInRange(const IniFile& config, const std::string& section, const char* key,
                         std::int32_t defaultValue) {
    // `key` must be an option key as well, because OptionRowOf aborts on one it lacks. Clamping is
    // not applied: a number out of range gives the default.
    const std::int32_t value = config.ReadInteger(section, key, defaultValue);
    return RangeAccepts(OptionRowOf(key).range, value) ? value : defaultValue;
}

// The match is exact, so "night" finds nothing. The pointer leads into the static list of
// ShippedThemes and needs no release.
const Theme* ShippedTheme(const std::string& name) {
    for (const auto& [shippedName, theme] : ShippedThemes())
        if (shippedName == name) return &theme;
    return nullptr;
}

// Before the stored list changes for the first time, the shipped themes the user was
// offered become real records, so that the names written into the list keep their
// settings.
void StoreShippedThemes(IniFile& config, const std::vector<std::string>& names) {
    // The list section marks that this was done before. Writing the list first would make this
    // return at once, and the shipped names in it would have no records behind them.
    if (config.SectionExists(kList)) return;
    // Names that are not shipped are skipped, and a section that exists already is kept, so a
    // shipped theme the user has saved over does not lose the changes.
    for (const auto& name : names)
        if (const Theme* shipped = ShippedTheme(name);
            shipped && !config.SectionExists(SectionOf(name)))
            WriteTheme(config, name, *shipped);
}
} // namespace

// The values are matched by position, so this order must follow Theme's members. Fore stands
// before BG; swapping two colours would still compile.
Theme ThemeFromOptions(const ReaderOptions& o) {
    return Theme{o.FontFace,   o.TypeFace, o.FontSize, o.Fore,  o.BG,
                 o.ScrollDist, o.Link,     o.ALink,    o.VLink, o.UnderLineLinks};
}

// Sets the ten options a theme covers and leaves the others alone. A field added to Theme has to
// be added here, in ThemeFromOptions and in the read and write pair.
void ApplyTheme(const Theme& theme, ReaderOptions& o) {
    o.FontFace = theme.FontFace;
    o.TypeFace = theme.TypeFace;
    o.FontSize = theme.FontSize;
    o.Fore = theme.Fore;
    o.BG = theme.BG;
    o.ScrollDist = theme.ScrollDist;
    o.Link = theme.Link;
    o.ALink = theme.ALink;
    o.VLink = theme.VLink;
    o.UnderLineLinks = theme.UnderLineLinks;
}

const std::vector<std::pair<std::string, Theme>>& ShippedThemes() {
    // Built once on first use and never changed, so references and pointers into it stay valid.
    // ThemeNames offers them in this order.
    static const std::vector<std::pair<std::string, Theme>> themes = {
        {"Night", Theme{"Times New Roman", "Courier New", 32, RGBColor(0xE0, 0xDC, 0xD4),
                        RGBColor(0x14, 0x14, 0x16), 150, RGBColor(0x8A, 0xB4, 0xF8),
                        RGBColor(0xFF, 0x8A, 0x80), RGBColor(0xC5, 0x8A, 0xF9), false}},
        {"Sepia", Theme{"Times New Roman", "Courier New", 32, RGBColor(0x5B, 0x46, 0x36),
                        RGBColor(0xF4, 0xEC, 0xD8), 150, RGBColor(0x1A, 0x52, 0x76),
                        RGBColor(0xB0, 0x3A, 0x2E), RGBColor(0x6C, 0x34, 0x83), false}},
    };
    return themes;
}

// Uses the option rows for the limits and texts, so a theme is refused with the same words as the
// settings dialog. The font size is reported first when both are wrong.
std::optional<std::string> ViewerValuesProblem(std::int32_t fontSize, std::int32_t scrollDist) {
    if (auto problem = RangeProblem(OptionRowOf("FontSize"), fontSize)) return problem;
    return RangeProblem(OptionRowOf("ScrollDist"), scrollDist);
}

std::vector<std::string> ThemeNames(const IniFile& config) {
    std::vector<std::string> names;
    // A missing list and an empty one differ: the first offers the shipped themes, the second
    // offers none.
    if (!config.SectionExists(kList)) {
        for (const auto& [name, theme] : ShippedThemes())
            names.push_back(name);
        return names;
    }
    config.ReadList(kList, names, "");
    // An empty entry names no theme and cannot be chosen.
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    return names;
}

std::vector<std::string> SortedThemeNames(const IniFile& config) {
    std::vector<std::string> names = ThemeNames(config);
    // Upper-casing makes the order ignore case, and names equal but for case keep their listed
    // order. Only the returned copy is sorted; the stored list is not touched.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return UpperCase(a) < UpperCase(b);
    });
    return names;
}

Theme ReadTheme(const IniFile& config, const std::string& name) {
    const std::string section = SectionOf(name);
    // The shipped values serve only while neither the theme's own section nor a list exists. A
    // saved section wins over them, and once a list is stored a missing section gives Theme's
    // defaults instead.
    if (!config.SectionExists(section) && !config.SectionExists(kList))
        if (const Theme* shipped = ShippedTheme(name)) return *shipped;
    // Supplies the value for each key the section lacks or whose number is out of range.
    const Theme d;
    Theme theme;
    theme.FontFace = config.ReadString(section, "Font", d.FontFace);
    theme.TypeFace = config.ReadString(section, "Type", d.TypeFace);
    theme.FontSize = ReadInRange(config, section, "FontSize", d.FontSize);
    theme.Fore = config.ReadColor(section, "Fore", d.Fore);
    theme.BG = config.ReadColor(section, "BG", d.BG);
    theme.ScrollDist = ReadInRange(config, section, "ScrollDist", d.ScrollDist);
    theme.Link = config.ReadColor(section, "Link", d.Link);
    theme.ALink = config.ReadColor(section, "ALink", d.ALink);
    theme.VLink = config.ReadColor(section, "VLink", d.VLink);
    theme.UnderLineLinks = config.ReadBool(section, "UnderlineLinks", d.UnderLineLinks);
    return theme;
}

// Must use the same key names as ReadTheme. They are not all the option names: "Font" and "Type"
// here are FontFace and TypeFace there. Numbers are stored unchecked, and ReadTheme would replace
// one out of range by the default.
void WriteTheme(IniFile& config, const std::string& name, const Theme& theme) {
    const std::string section = SectionOf(name);
    config.WriteString(section, "Font", theme.FontFace);
    config.WriteString(section, "Type", theme.TypeFace);
    config.WriteInteger(section, "FontSize", theme.FontSize);
    config.WriteColor(section, "Fore", theme.Fore);
    config.WriteColor(section, "BG", theme.BG);
    config.WriteInteger(section, "ScrollDist", theme.ScrollDist);
    config.WriteColor(section, "Link", theme.Link);
    config.WriteColor(section, "ALink", theme.ALink);
    config.WriteColor(section, "VLink", theme.VLink);
    config.WriteBool(section, "UnderlineLinks", theme.UnderLineLinks);
}

// The name becomes both a list entry and part of a section heading, each a single line in the
// file, so a line break would split it.
std::optional<std::string> ThemeNameProblem(const std::string& name) {
    if (name.empty()) return "A theme needs a name.";
    if (name.find_first_of("\r\n") != std::string::npos)
        return "A theme's name must fit on one line.";
    return std::nullopt;
}

// Saves under a new name or over a listed one and returns the theme's index in `names`. With
// "Night" and "Sepia" listed, "SEPIA" rewrites Theme_Sepia and returns 1, while "Day" is appended
// and returns 2. A refused name leaves both the store and `names` unchanged.
Result<std::size_t> SaveThemeAs(IniFile& ini, std::vector<std::string>& names,
                                const std::string& name, const Theme& theme) {
    if (auto problem = ThemeNameProblem(name))
        return std::unexpected(Error{ErrorCode::BadArgument, *problem});
    std::vector<std::string> updated = names;
    auto found = std::find_if(updated.begin(), updated.end(),
                              [&](const std::string& listed) { return SameText(listed, name); });
    // Taken before push_back, which may move the elements and invalidate `found`. For a new name
    // it equals the old size, which is the index the name then gets.
    const std::size_t position = std::size_t(found - updated.begin());
    std::string stored = name;
    if (found == updated.end()) {
        // Must come before WriteList, and gets the names without the new one, whose record is
        // written below.
        StoreShippedThemes(ini, updated);
        updated.push_back(name);
        ini.WriteList(kList, updated);
    } else {
        stored = *found; // one record per theme, whatever case the name was typed in
    }
    WriteTheme(ini, stored, theme);
    names = std::move(updated);
    return position;
}

// Writes the record without adding the name to the list. An empty name does nothing.
void OverwriteTheme(IniFile& config, const std::string& name, const Theme& theme) {
    if (name.empty()) return;
    // A shipped theme that is overwritten while no list is stored becomes a stored one.
    if (!config.SectionExists(kList)) {
        // Read while the list is still absent, so these are the shipped names. All of them are
        // stored, since the new list would otherwise hide those not overwritten.
        const std::vector<std::string> offered = ThemeNames(config);
        StoreShippedThemes(config, offered);
        config.WriteList(kList, offered);
    }
    WriteTheme(config, name, theme);
}

std::string DeleteThemeQuestion(const std::string& name) {
    return "Are you sure you with to delete the theme \"" + name + "\"?";
}

// An index past the end changes nothing.
void DeleteTheme(IniFile& ini, std::vector<std::string>& names, std::size_t index) {
    if (index >= names.size()) return;
    // Runs while `names` is still whole and no new list is written. Deleting "Night" from the
    // shipped pair thus leaves "Sepia" with a stored record; the one just made for "Night" is
    // erased at the end.
    StoreShippedThemes(ini, names);
    // A copy, because the erase below shifts or destroys the element and the name is still needed
    // for its section.
    const std::string name = names[index];
    names.erase(names.begin() + std::ptrdiff_t(index));
    ini.WriteList(kList, names);
    ini.EraseSection(SectionOf(name));
}

} // namespace vlm
