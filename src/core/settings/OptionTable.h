#pragma once
// Every key of section "Options" in the configuration file, in one table: where its value
// lives in memory, where its default comes from, which numbers the reader accepts, and
// when it is written. Reading the file, the close's write, the settings dialog's write
// and the dialog's range checks all walk this table, so an option is added in one row.
//
// The rows stand in the order the close writes them. The settings dialog's OK writes
// fewer keys, in an order of its own (a row's dialogOrder). Both orders are kept as they
// are because the order in which keys first reach a file is part of its bytes.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/ini/IniFile.h"
#include "core/options/ReaderOptions.h"
#include "core/settings/Configuration.h"

namespace vlm {

// A colour member: stored as colour text ("clWhite", "$000080FF"), held as a Color
// (which is a plain 32-bit number, hence the wrapper).
struct ColourMember {
    Color ReaderOptions::*member;
};

// Where a key's value lives: in the reader's options, the window layout, or (the
// library in use) the configuration itself.
using OptionMember = std::variant<std::string ReaderOptions::*, std::int32_t ReaderOptions::*,
                                  bool ReaderOptions::*, ColourMember, std::int32_t WindowLayout::*,
                                  bool WindowLayout::*, std::string Configuration::*>;

// Where a key's default comes from when the file lacks it.
enum class OptionDefault {
    Initialiser,             // the member's initialiser in ReaderOptions or WindowLayout
    DataFolderLibraryFile,   // the data folder's library file (DataFolders::libraryFile)
    DataFolderLibraryFolder, // the data folder's "Library" folder (DataFolders::libraryFolder)
    FolderOfLastFile,        // the folder of LastFile (read before it), with its separator
};

// The numbers the reader accepts for a number key. A value read from the file outside
// the range takes the default, or the nearer end when `clamp` is set. The settings
// dialog refuses a value outside the range when the row has a `problem` text, in which
// "%1" and "%2" stand for the two ends.
struct OptionRange {
    std::int32_t low = std::numeric_limits<std::int32_t>::min();
    std::int32_t high = std::numeric_limits<std::int32_t>::max();
    bool clamp = false;
    bool zeroAllowed = false; // 0 is accepted besides the range: it turns the setting off
    const char* problem = nullptr;
};

// When the close writes a key.
enum class AtClose {
    Always,
    UnlessLibraryMaximized, // a maximised library panel's height is not the one to keep
    WithWindowPlace,        // only when the layout holds a window size (width and height > 0)
};

struct OptionRow {
    const char* key;
    OptionMember member;
    OptionDefault fallback;
    OptionRange range;
    int dialogOrder; // position among the keys the settings dialog's OK writes; 0: not written
    AtClose atClose = AtClose::Always;
    bool folder = false; // written with a trailing separator
};

// The row of `key` (as the table spells it); the key must be in the table.
const OptionRow& OptionRowOf(std::string_view key);

// Whether `value` is a number the range accepts.
bool RangeAccepts(const OptionRange& range, std::int32_t value);
// Why the settings dialog refuses `value` for the row, or nothing.
std::optional<std::string> RangeProblem(const OptionRow& row, std::int32_t value);
// The first refusal, in table order, among the options the settings dialog checks.
std::optional<std::string> OptionRangesProblem(const ReaderOptions& options);

// Reads every key of the table into `into`, which holds the initialisers to begin with;
// the other defaults come from `folders` and LastFile. LibraryHeight is also copied into
// the options, and a window size too small to use is dropped (both are then 0).
void ReadOptionKeys(const IniFile& config, const DataFolders& folders, Configuration& into);
// The values both writes store: `options` with LastFile set to the document open now
// (`documentPath`, empty for none), the layout, and the library in use.
Configuration StoredOptionValues(const ReaderOptions& options, const WindowLayout& layout,
                                 const std::string& documentPath, const std::string& libraryFile);
// The close's write: every row in table order, leaving out what AtClose says.
void WriteOptionKeysAtClose(IniFile& config, const Configuration& values, bool libraryMaximized);
// The settings dialog's write: the rows with a dialogOrder, in that order.
void WriteOptionKeysOnOk(IniFile& config, const Configuration& values);

} // namespace vlm
