/*
 * Drives all reading, writing and checking of the "Options" keys from one static table, kRows.
 * Each row's member pointer is visited, and its type selects the text, bool, number or colour call
 * on the IniFile, so no key has code of its own. Reading goes top to bottom and sets a row's
 * default just before its key is read, which lets a later row's default use a value read earlier.
 * The close writes in table order, while the dialog's OK sorts the rows by dialogOrder first. The
 * dialog's range checks use the same OptionRange that filters numbers read from the file.
 */
#include "core/settings/OptionTable.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace vlm {

namespace {
constexpr const char* kOptions = "Options";

using O = ReaderOptions;
using W = WindowLayout;

// With clamp off, a stored size outside the range is ignored on reading and the default stays. The
// text is shown only when the dialog refuses a number.
constexpr OptionRange kFontSizes{
    kMinFontSize, kMaxFontSize, false, false,
    "The font size must be between %1 and %2 pixels: a smaller text cannot be read, and a "
    "larger one does not fit on the page."};
constexpr OptionRange kScrollSteps{
    1, kMaxDistance, false, false,
    "The scroll distance must be between %1 and %2 pixels: the page could not be scrolled "
    "otherwise."};
// The one range here with clamp on: a stored interval beyond an end is pulled to that end instead
// of falling back to the default.
constexpr OptionRange kScrollIntervals{
    kMinScrollInterval, kMaxScrollInterval, true, false,
    "The automatic scrolling interval must be between %1 and %2 milliseconds."};
constexpr OptionRange kRecentCounts{
    0, kMaxDistance, false, false,
    "The recent files list can be cut to between %1 and %2 entries."};
constexpr OptionRange kSizes{0, kMaxDistance}; // widths and heights of window parts
// 0 is accepted besides the range and turns the limit off. There is no problem text, so
// RangeProblem never refuses a width.
constexpr OptionRange kTextWidths{kMinTextWidth, kMaxDistance, false, true};
constexpr OptionRange kLineSpacings{kMinLineSpacing, kMaxLineSpacing, false, false,
                                    "The line spacing must be between %1 and %2 percent."};
constexpr OptionRange kHighlightColours{0, 3};
// Places may be negative, since a screen left of or above the main one has negative coordinates.
constexpr std::int32_t kFarOff = 100000; // beyond any desktop, yet no overflow
constexpr OptionRange kPlaces{-kFarOff, kFarOff};

constexpr auto kInit = OptionDefault::Initialiser;
constexpr auto kLastFilesFolder = OptionDefault::FolderOfLastFile;
constexpr auto kDataLibraryFile = OptionDefault::DataFolderLibraryFile;
constexpr auto kDataLibraryFolder = OptionDefault::DataFolderLibraryFolder;
constexpr auto kUnlessMaximized = AtClose::UnlessLibraryMaximized;
constexpr auto kWithPlace = AtClose::WithWindowPlace;
// The full 32-bit range, so it filters nothing. Text, bool and colour rows carry it as a filler,
// because only the number branch of ReadRow looks at the range.
constexpr OptionRange kAny{};

// In the order the close writes them. "dialog" is the order of the settings dialog's OK.
// clang-format off
const OptionRow kRows[] = {
    // key              member                       default             range             dialog
    {"FontFace",        &O::FontFace,                kInit,              kAny,              1},
    {"TypeFace",        &O::TypeFace,                kInit,              kAny,              2},
    {"FontSize",        &O::FontSize,                kInit,              kFontSizes,        3},
    {"ScrollDist",      &O::ScrollDist,              kInit,              kScrollSteps,      4},
    {"BG",              ColourMember{&O::BG},        kInit,              kAny,              5},
    {"Fore",            ColourMember{&O::Fore},      kInit,              kAny,              6},
    {"Link",            ColourMember{&O::Link},      kInit,              kAny,              7},
    {"ALink",           ColourMember{&O::ALink},     kInit,              kAny,              8},
    {"VLink",           ColourMember{&O::VLink},     kInit,              kAny,              9},
    {"UnderLineLinks",  &O::UnderLineLinks,          kInit,              kAny,             10},
    {"HeaderLeft",      &O::HeaderLeft,              kInit,              kAny,             11},
    {"HeaderCenter",    &O::HeaderCenter,            kInit,              kAny,             12},
    {"HeaderRight",     &O::HeaderRight,             kInit,              kAny,             13},
    {"FooterLeft",      &O::FooterLeft,              kInit,              kAny,             14},
    {"FooterCenter",    &O::FooterCenter,            kInit,              kAny,             15},
    {"FooterRight",     &O::FooterRight,             kInit,              kAny,             16},
    {"AutoScroll",      &O::AutoScroll,              kInit,              kAny,             17},
    {"ASInterval",      &O::ASInterval,              kInit,              kScrollIntervals, 18},
    {"ShowHeader",      &O::ShowHeader,              kInit,              kAny,             19},
    {"ShowFooter",      &O::ShowFooter,              kInit,              kAny,             20},
    {"AutoCull",        &O::AutoCull,                kInit,              kAny,             21},
    {"CullCount",       &O::CullCount,               kInit,              kRecentCounts,    25},
    {"LastFile",        &O::LastFile,                kInit,              kAny,             26},
    {"CurrentDir",      &O::CurrentDir,              kLastFilesFolder,   kAny,             27},
    {"LibraryFile",     &Configuration::libraryFile, kDataLibraryFile,   kAny,             28},
    {"LibraryDir",      &O::LibraryDir,              kDataLibraryFolder, kAny,             29, AtClose::Always, true},
    {"LibraryAutoAdd",  &O::LibraryAutoAdd,          kInit,              kAny,             30},
    {"AskToMove",       &O::AskToMove,               kInit,              kAny,             22},
    {"LibraryHeight",   &W::LibraryHeight,           kInit,              kSizes,           31, kUnlessMaximized},
    {"TOCWidth",        &W::TOCWidth,                kInit,              kSizes,           32},
    {"ShowToolbar",     &O::ShowToolbar,             kInit,              kAny,             33},
    {"ShowTOC",         &O::ShowTOC,                 kInit,              kAny,             24},
    {"ShowLibrary",     &O::ShowLibrary,             kInit,              kAny,             23},
    {"QuickWidth",      &W::QuickWidth,              kInit,              kSizes,            0},
    {"MaxTextWidth",    &O::MaxTextWidth,            kInit,              kTextWidths,       0},
    {"JustifyText",     &O::JustifyText,             kInit,              kAny,             34},
    {"Hyphenate",       &O::Hyphenate,               kInit,              kAny,             35},
    {"LineSpacing",     &O::LineSpacing,             kInit,              kLineSpacings,    36},
    {"HighlightColour", &O::HighlightColour,         kInit,              kHighlightColours, 0},
    {"WindowLeft",      &W::WindowLeft,              kInit,              kPlaces,           0, kWithPlace},
    {"WindowTop",       &W::WindowTop,               kInit,              kPlaces,           0, kWithPlace},
    {"WindowWidth",     &W::WindowWidth,             kInit,              kSizes,            0, kWithPlace},
    {"WindowHeight",    &W::WindowHeight,            kInit,              kSizes,            0, kWithPlace},
    {"WindowMaximized", &W::WindowMaximized,         kInit,              kAny,              0},
};
// clang-format on

// The value a member pointer names inside the configuration.
template <class Owner, class T, class Values> auto& SlotOf(Values& values, T Owner::*member) {
    // Owner is deduced from the member pointer and picks the part of the configuration to look in.
    // Values may be const, and the returned reference is then const too, so ReadRow and WriteRow
    // share this one function.
    if constexpr (std::is_same_v<Owner, ReaderOptions>)
        return values.options.*member;
    else if constexpr (std::is_same_v<Owner, WindowLayout>)
        return values.layout.*member;
    else
        return values.*member;
}

// Expects the default to be in the member already: the current value is handed to the reader as
// the fallback, so a missing key leaves it as it was. FillDefault must therefore run first.
void ReadRow(const IniFile& config, const OptionRow& row, Configuration& values) {
    std::visit(
        [&](auto member) {
            // Colours are told apart by their wrapper. A bare Color pointer would have the same
            // type as a number's and be read as a plain integer.
            if constexpr (std::is_same_v<decltype(member), ColourMember>) {
                // The dot binds tighter than the pointer-to-member operator, so this reads as
                // options.*(member.member).
                Color& value = values.options.*member.member;
                value = config.ReadColor(kOptions, row.key, value);
            } else {
                auto& value = SlotOf(values, member);
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    value = config.ReadString(kOptions, row.key, value);
                } else if constexpr (std::is_same_v<T, bool>) {
                    value = config.ReadBool(kOptions, row.key, value);
                } else {
                    const std::int32_t read = config.ReadInteger(kOptions, row.key, value);
                    // A number outside the range is dropped unless the range clamps. For
                    // HighlightColour (0 to 3) a stored 7 changes nothing and the default stays;
                    // with clamp on it would become 3.
                    if (RangeAccepts(row.range, read))
                        value = read;
                    else if (row.range.clamp)
                        value = std::clamp(read, row.range.low, row.range.high);
                }
            }
        },
        row.member);
}

// The mirror of ReadRow, with the same choice by type. Numbers are written as they stand, without
// a range check.
void WriteRow(IniFile& config, const OptionRow& row, const Configuration& values) {
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), ColourMember>) {
                config.WriteColor(kOptions, row.key, values.options.*member.member);
            } else {
                // The configuration is const here, so the reference is too; remove_cvref_t strips
                // that, or none of the type comparisons below would match.
                const auto& value = SlotOf(values, member);
                using T = std::remove_cvref_t<decltype(value)>;
                // The folder flag matters for text only. LibraryDir is the row that sets it, so
                // its path gets a trailing separator in the file while the value in memory stays
                // as it is.
                if constexpr (std::is_same_v<T, std::string>)
                    config.WriteString(kOptions, row.key,
                                       row.folder ? FolderWithTrailingSeparator(value) : value);
                else if constexpr (std::is_same_v<T, bool>)
                    config.WriteBool(kOptions, row.key, value);
                else
                    config.WriteInteger(kOptions, row.key, value);
            }
        },
        row.member);
}

// Puts the row's default into its member before the key is read, overwriting what was there except
// for Initialiser rows.
void FillDefault(const OptionRow& row, const DataFolders& folders, Configuration& values) {
    switch (row.fallback) {
    // Nothing to do: the caller passes a configuration that still holds the initialisers.
    case OptionDefault::Initialiser:
        break;
    case OptionDefault::DataFolderLibraryFile:
        values.libraryFile = folders.libraryFile;
        break;
    case OptionDefault::DataFolderLibraryFolder:
        values.options.LibraryDir = folders.libraryFolder;
        break;
    // Relies on the LastFile row standing above CurrentDir in kRows. If they were swapped, the
    // folder would be taken from LastFile's initialiser instead of the stored path.
    case OptionDefault::FolderOfLastFile:
        values.options.CurrentDir = FolderWithSeparator(values.options.LastFile);
        break;
    }
}

// Puts the two ends into the message, each mark replaced once. For kRecentCounts "between %1 and"
// becomes "between 0 and". A text that lacks a mark is left alone.
std::string WithEnds(const char* problem, const OptionRange& range) {
    std::string text = problem;
    for (const auto& [mark, end] : {std::pair{"%1", range.low}, std::pair{"%2", range.high}})
        if (const std::size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, std::to_string(end));
    return text;
}
} // namespace

// A linear search that compares the key's characters exactly, so case counts. The reference points
// into the static table and stays valid for the whole run.
const OptionRow& OptionRowOf(std::string_view key) {
    const auto found = std::find_if(std::begin(kRows), std::end(kRows),
                                    [&](const OptionRow& row) { return row.key == key; });
    if (found == std::end(kRows)) std::abort(); // a key the table lacks is a slip in the caller
    return *found;
}

// Both ends belong to the range. For 1 to 10 the numbers 1 and 10 pass and 0 fails, unless
// zeroAllowed lets 0 through.
bool RangeAccepts(const OptionRange& range, std::int32_t value) {
    return (value >= range.low && value <= range.high) || (range.zeroAllowed && value == 0);
}

// A row without a problem text gives nothing for any number, even one that ReadRow would ignore.
// Only rows with a text can make the dialog refuse.
std::optional<std::string> RangeProblem(const OptionRow& row, std::int32_t value) {
    if (!row.range.problem || RangeAccepts(row.range, value)) return std::nullopt;
    return WithEnds(row.range.problem, row.range);
}

std::optional<std::string> OptionRangesProblem(const ReaderOptions& options) {
    for (const OptionRow& row : kRows) {
        // Picks the number members of ReaderOptions. Text, bools and colours are passed over, and
        // so are the WindowLayout numbers, which `options` does not hold.
        const auto* member = std::get_if<std::int32_t ReaderOptions::*>(&row.member);
        if (!member) continue;
        // The get_if result points to a member pointer: the inner star fetches that pointer and
        // the rest applies it to `options`.
        if (auto problem = RangeProblem(row, options.**member)) return problem;
    }
    return std::nullopt;
}

Configuration StoredOptionValues(const ReaderOptions& options, const WindowLayout& layout,
                                 const std::string& documentPath, const std::string& libraryFile) {
    // The third member is left empty because neither write looks at it; the rows reach into the
    // options, the layout and libraryFile only.
    Configuration values{options, layout, {}, libraryFile};
    // Changes the copy only. The caller's options keep their own LastFile.
    values.options.LastFile = documentPath;
    return values;
}

void ReadOptionKeys(const IniFile& config, const DataFolders& folders, Configuration& into) {
    for (const OptionRow& row : kRows) {
        // Default and read alternate row by row. Filling all defaults in a first pass would
        // compute CurrentDir before LastFile is known.
        FillDefault(row, folders, into);
        ReadRow(config, row, into);
    }
    // The table reads this key into the layout alone, so the options' copy has to follow once the
    // loop is done.
    into.options.LibraryHeight = into.layout.LibraryHeight;
    WindowLayout& w = into.layout;
    // One side below 100 drops both: a stored 99 by 700 becomes 0 by 0. WriteOptionKeysAtClose
    // takes such a layout as having no window place.
    if (w.WindowWidth < 100 || w.WindowHeight < 100) w.WindowWidth = w.WindowHeight = 0;
}

void WriteOptionKeysAtClose(IniFile& config, const Configuration& values, bool libraryMaximized) {
    // Without a size the left and top are held back too, so the file's earlier place stays whole
    // instead of being half replaced. WindowMaximized is not tied to this and is written either
    // way.
    const bool placed = values.layout.WindowWidth > 0 && values.layout.WindowHeight > 0;
    for (const OptionRow& row : kRows) {
        if (row.atClose == AtClose::UnlessLibraryMaximized && libraryMaximized) continue;
        if (row.atClose == AtClose::WithWindowPlace && !placed) continue;
        WriteRow(config, row, values);
    }
}

// Ignores atClose, so LibraryHeight is written here even while the library is maximised. Rows with
// dialogOrder 0, such as the window place, keep what the store holds.
void WriteOptionKeysOnOk(IniFile& config, const Configuration& values) {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : kRows)
        if (row.dialogOrder > 0) rows.push_back(&row);
    // Pointers are sorted because the table is const. Each dialogOrder above 0 must be unique, as
    // std::sort leaves the order of equal ones open. The order differs from the table's: AskToMove
    // (22) comes right after AutoCull (21), well before its own place among the rows.
    std::sort(rows.begin(), rows.end(), [](const OptionRow* a, const OptionRow* b) {
        return a->dialogOrder < b->dialogOrder;
    });
    for (const OptionRow* row : rows)
        WriteRow(config, *row, values);
}

} // namespace vlm
