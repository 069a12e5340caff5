#pragma once
// Where the reader keeps its files, and the configuration file "VLMReader.cfg": read
// once when the window is created (the window then holds it in memory as a session and
// saves it behind its own back), and written again whenever a setting changes.
//
// The data folder is the program's own folder when "VLMReader.cfg" stands beside the
// program (a portable install), else "Quillbox" in the per-user data folder. It holds the
// configuration file, the default library file "Library.vlmLIB" and the default library
// folder "Library".

#include <cstdint>
#include <string>
#include <vector>

#include "core/ini/IniFactory.h"
#include "core/ini/IniFile.h"
#include "core/options/ReaderOptions.h"
#include "core/platform/Error.h"

namespace vlm {

// A configuration: its name ends in ".cfg", and it is empty or holds one of its sections
// (every close writes "Options" whole). Anything else where the configuration should be
// is never written to.
inline constexpr std::string_view kConfigurationSections[] = {"Options", "FileFav", "FileMRU",
                                                              "Themes", "PickerColorsList"};
inline constexpr FileKind kConfigurationKind{"settings file", ".cfg", kConfigurationSections};

struct DataFolders {
    std::string dataFolder;    // ends in a separator
    std::string configFile;    // dataFolder + "VLMReader.cfg"
    std::string libraryFolder; // dataFolder + "Library" + separator
    std::string libraryFile;   // dataFolder + "Library.vlmLIB"
};

// The folders for a program living in `programFolder`, with `userDataFolder` as the
// per-user data folder (both may lack their trailing separator). When the per-user
// folder is unknown (empty) the program's folder is used.
DataFolders LocateDataFolders(const std::string& programFolder, const std::string& userDataFolder);
// The same for this process (ProgramFolder, UserDataFolder).
DataFolders CurrentDataFolders();
// Creates the data folder and the default library folder with their parents; a failure
// is not an error here (the files simply cannot be written later).
void CreateDataFolders(const DataFolders& folders);

// Sizes of window parts that the configuration keeps but ReaderOptions does not.
struct WindowLayout {
    std::int32_t LibraryHeight = 275; // current height of the library panel
    std::int32_t TOCWidth = 240;
    std::int32_t QuickWidth = 230;
    // The window's place and size on the desktop as the user left it ("WindowLeft",
    // "WindowTop", "WindowWidth", "WindowHeight", "WindowMaximized"). A width or height
    // of 0 means none is stored: the window then opens maximised.
    std::int32_t WindowLeft = 0;
    std::int32_t WindowTop = 0;
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    bool WindowMaximized = true;
    bool operator==(const WindowLayout&) const = default;
};

struct Configuration {
    ReaderOptions options;
    WindowLayout layout;
    std::vector<std::string> fileFavList;
    // "LibraryFile": the library to load at start (default: data folder + "Library.vlmLIB").
    // The running program keeps the library in use in its library state alone, and
    // hands it back to WriteConfiguration at close.
    std::string libraryFile;
};

// Every option with its default (settings/OptionTable.h); paths default from `folders`,
// CurrentDir from the folder of LastFile. Unreadable numbers and colours give the key's
// default.
Configuration ReadConfiguration(const IniFile& config, const DataFolders& folders);
// Reads the configuration file, without its change lock; a missing one gives every
// default. A file that exists but cannot be read is an error.
Result<Configuration> LoadConfiguration(const std::string& configFile, const DataFolders& folders);

// What the window writes whenever a setting changes, and at close: the favourite files
// sorted as "FileFav", then every key of "Options" (settings/OptionTable.h). LastFile is
// the document open now (`documentPath`, empty for none), LibraryFile the library in use
// (`libraryFile`); LibraryDir gets a trailing separator; LibraryHeight is written only
// while the library panel is not maximised. `fileFavList` is sorted in place.
void WriteConfiguration(IniFile& config, const ReaderOptions& options, const WindowLayout& layout,
                        std::vector<std::string>& fileFavList, const std::string& documentPath,
                        const std::string& libraryFile, bool libraryMaximized);

// The layout of the library list that the close sequence keeps in the library file:
// "Columns"/"00".."16" (column widths), "Options"/"SortColumn" and, once a list was sorted
// in reverse, "Options"/"SortDescending".
constexpr int kLibraryColumnCount = 17;
Result<void> SaveLibraryLayout(const std::string& libraryFile,
                               const std::vector<std::int32_t>& columnWidths,
                               std::int32_t sortColumn, bool sortDescending = false);
// The same into a library file's content held in memory.
void WriteLibraryLayout(IniFile& library, const std::vector<std::int32_t>& columnWidths,
                        std::int32_t sortColumn, bool sortDescending = false);

// The folder part of a path with its trailing separator ('\' for a Windows path, as
// WrittenPathMode in library/ItemKey.h tells one); empty for an empty path or a bare
// file name.
std::string FolderWithSeparator(const std::string& path);
// A folder with its trailing separator ('\' for a Windows path); empty stays empty.
std::string FolderWithTrailingSeparator(const std::string& folder);

} // namespace vlm
