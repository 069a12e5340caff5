#include "core/settings/Configuration.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/bookmarks/FileLists.h"
#include "core/ini/IniFactory.h"
#include "core/library/ItemKey.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr const char* kOptions = "Options";

// A number a user or another program wrote, with the default for a value the reader
// cannot work with (a font of 0 or 2,147,483,647 pixels, a negative width).
std::int32_t ReadInRange(const IniFile& config, const char* key, std::int32_t defaultValue,
                         std::int32_t low, std::int32_t high) {
    const std::int32_t value = config.ReadInteger(kOptions, key, defaultValue);
    return value < low || value > high ? defaultValue : value;
}
} // namespace

// A configuration brought over from Windows may name its files the Windows way.
std::string FolderWithTrailingSeparator(const std::string& folder) {
    const PathMode mode = WrittenPathMode(folder);
    if (mode != NativePathMode()) return IncludeTrailingSeparator(folder, mode);
    return IncludeTrailingSeparator(folder);
}

std::string FolderWithSeparator(const std::string& path) {
    const PathMode mode = WrittenPathMode(path);
    if (mode != NativePathMode()) return LibraryFolder(path, mode);
    return IncludeTrailingSeparator(ExtractFileDir(path));
}

DataFolders LocateDataFolders(const std::string& programFolder,
                              const std::string& userDataFolder) {
    const std::string program = IncludeTrailingSeparator(programFolder);
    std::string data;
    if (!program.empty() && FileExists(program + "VLMReader.cfg"))
        data = program;
    else if (!userDataFolder.empty())
        data = IncludeTrailingSeparator(userDataFolder) + "Quillbox/";
    else
        data = program; // no per-user folder known: keep everything beside the program
    return DataFolders{data, data + "VLMReader.cfg", data + "Library/", data + "Library.vlmLIB"};
}

DataFolders CurrentDataFolders() { return LocateDataFolders(ProgramFolder(), UserDataFolder()); }

void CreateDataFolders(const DataFolders& folders) {
    std::error_code ignored;
    if (!folders.dataFolder.empty()) std::filesystem::create_directories(folders.dataFolder, ignored);
    if (!folders.libraryFolder.empty())
        std::filesystem::create_directories(folders.libraryFolder, ignored);
}

Configuration ReadConfiguration(const IniFile& config, const DataFolders& folders) {
    Configuration result;
    ReadFavoriteFiles(config, result.fileFavList);
    ReaderOptions& o = result.options;
    const ReaderOptions d; // the defaults
    o.BG = config.ReadColor(kOptions, "BG", d.BG);
    o.FontFace = config.ReadString(kOptions, "FontFace", d.FontFace);
    o.TypeFace = config.ReadString(kOptions, "TypeFace", d.TypeFace);
    o.FontSize = ReadInRange(config, "FontSize", d.FontSize, kMinFontSize, kMaxFontSize);
    o.Fore = config.ReadColor(kOptions, "Fore", d.Fore);
    o.ScrollDist = ReadInRange(config, "ScrollDist", d.ScrollDist, 1, kMaxDistance);
    o.AutoScroll = config.ReadBool(kOptions, "AutoScroll", d.AutoScroll);
    o.ASInterval = std::clamp(config.ReadInteger(kOptions, "ASInterval", d.ASInterval),
                              kMinScrollInterval, kMaxScrollInterval);
    o.ShowHeader = config.ReadBool(kOptions, "ShowHeader", d.ShowHeader);
    o.ShowFooter = config.ReadBool(kOptions, "ShowFooter", d.ShowFooter);
    o.Link = config.ReadColor(kOptions, "Link", d.Link);
    o.ALink = config.ReadColor(kOptions, "ALink", d.ALink);
    o.VLink = config.ReadColor(kOptions, "VLink", d.VLink);
    o.UnderLineLinks = config.ReadBool(kOptions, "UnderLineLinks", d.UnderLineLinks);
    o.HeaderLeft = config.ReadInteger(kOptions, "HeaderLeft", d.HeaderLeft);
    o.HeaderCenter = config.ReadInteger(kOptions, "HeaderCenter", d.HeaderCenter);
    o.HeaderRight = config.ReadInteger(kOptions, "HeaderRight", d.HeaderRight);
    o.FooterLeft = config.ReadInteger(kOptions, "FooterLeft", d.FooterLeft);
    o.FooterCenter = config.ReadInteger(kOptions, "FooterCenter", d.FooterCenter);
    o.FooterRight = config.ReadInteger(kOptions, "FooterRight", d.FooterRight);
    o.AutoCull = config.ReadBool(kOptions, "AutoCull", d.AutoCull);
    o.CullCount = ReadInRange(config, "CullCount", d.CullCount, 0, kMaxDistance);
    o.AskToMove = config.ReadBool(kOptions, "AskToMove", d.AskToMove);
    o.LastFile = config.ReadString(kOptions, "LastFile", d.LastFile);
    o.CurrentDir = config.ReadString(kOptions, "CurrentDir", FolderWithSeparator(o.LastFile));
    result.libraryFile = config.ReadString(kOptions, "LibraryFile", folders.libraryFile);
    o.LibraryDir = config.ReadString(kOptions, "LibraryDir", folders.libraryFolder);
    o.LibraryAutoAdd = config.ReadBool(kOptions, "LibraryAutoAdd", d.LibraryAutoAdd);
    o.LibraryHeight = ReadInRange(config, "LibraryHeight", d.LibraryHeight, 0, kMaxDistance);
    result.layout.LibraryHeight = o.LibraryHeight;
    result.layout.TOCWidth =
        ReadInRange(config, "TOCWidth", result.layout.TOCWidth, 0, kMaxDistance);
    o.ShowToolbar = config.ReadBool(kOptions, "ShowToolbar", d.ShowToolbar);
    o.ShowTOC = config.ReadBool(kOptions, "ShowTOC", d.ShowTOC);
    o.ShowLibrary = config.ReadBool(kOptions, "ShowLibrary", d.ShowLibrary);
    result.layout.QuickWidth =
        ReadInRange(config, "QuickWidth", result.layout.QuickWidth, 0, kMaxDistance);
    const std::int32_t maxWidth = config.ReadInteger(kOptions, "MaxTextWidth", d.MaxTextWidth);
    o.MaxTextWidth = maxWidth == 0 || (maxWidth >= kMinTextWidth && maxWidth <= kMaxDistance)
                         ? maxWidth
                         : d.MaxTextWidth;
    WindowLayout& w = result.layout;
    constexpr std::int32_t kFarOff = 100000; // beyond any desktop, yet no overflow
    w.WindowWidth = ReadInRange(config, "WindowWidth", 0, 0, kMaxDistance);
    w.WindowHeight = ReadInRange(config, "WindowHeight", 0, 0, kMaxDistance);
    w.WindowLeft = ReadInRange(config, "WindowLeft", 0, -kFarOff, kFarOff);
    w.WindowTop = ReadInRange(config, "WindowTop", 0, -kFarOff, kFarOff);
    w.WindowMaximized = config.ReadBool(kOptions, "WindowMaximized", w.WindowMaximized);
    if (w.WindowWidth < 100 || w.WindowHeight < 100) w.WindowWidth = w.WindowHeight = 0;
    return result;
}

Result<Configuration> LoadConfiguration(const std::string& configFile,
                                         const DataFolders& folders) {
    auto config = OpenIniFile(configFile);
    if (!config) return std::unexpected(config.error());
    return ReadConfiguration(**config, folders);
}

void WriteViewerOptions(IniFile& config, const ReaderOptions& o) {
    config.WriteString(kOptions, "FontFace", o.FontFace);
    config.WriteString(kOptions, "TypeFace", o.TypeFace);
    config.WriteInteger(kOptions, "FontSize", o.FontSize);
    config.WriteInteger(kOptions, "ScrollDist", o.ScrollDist);
    config.WriteColor(kOptions, "BG", o.BG);
    config.WriteColor(kOptions, "Fore", o.Fore);
    config.WriteColor(kOptions, "Link", o.Link);
    config.WriteColor(kOptions, "ALink", o.ALink);
    config.WriteColor(kOptions, "VLink", o.VLink);
    config.WriteBool(kOptions, "UnderLineLinks", o.UnderLineLinks);
    config.WriteInteger(kOptions, "HeaderLeft", o.HeaderLeft);
    config.WriteInteger(kOptions, "HeaderCenter", o.HeaderCenter);
    config.WriteInteger(kOptions, "HeaderRight", o.HeaderRight);
    config.WriteInteger(kOptions, "FooterLeft", o.FooterLeft);
    config.WriteInteger(kOptions, "FooterCenter", o.FooterCenter);
    config.WriteInteger(kOptions, "FooterRight", o.FooterRight);
    config.WriteBool(kOptions, "AutoScroll", o.AutoScroll);
    config.WriteInteger(kOptions, "ASInterval", o.ASInterval);
    config.WriteBool(kOptions, "ShowHeader", o.ShowHeader);
    config.WriteBool(kOptions, "ShowFooter", o.ShowFooter);
}

void WriteConfiguration(IniFile& config, const ReaderOptions& o, const WindowLayout& layout,
                        std::vector<std::string>& fileFavList, const std::string& documentPath,
                        const std::string& libraryFile, bool libraryMaximized) {
    WriteFavoriteFiles(config, fileFavList);
    WriteViewerOptions(config, o);
    config.WriteBool(kOptions, "AutoCull", o.AutoCull);
    config.WriteInteger(kOptions, "CullCount", o.CullCount);
    config.WriteString(kOptions, "LastFile", documentPath);
    config.WriteString(kOptions, "CurrentDir", o.CurrentDir);
    config.WriteString(kOptions, "LibraryFile", libraryFile);
    config.WriteString(kOptions, "LibraryDir", FolderWithTrailingSeparator(o.LibraryDir));
    config.WriteBool(kOptions, "LibraryAutoAdd", o.LibraryAutoAdd);
    config.WriteBool(kOptions, "AskToMove", o.AskToMove);
    if (!libraryMaximized) config.WriteInteger(kOptions, "LibraryHeight", layout.LibraryHeight);
    config.WriteInteger(kOptions, "TOCWidth", layout.TOCWidth);
    config.WriteBool(kOptions, "ShowToolbar", o.ShowToolbar);
    config.WriteBool(kOptions, "ShowTOC", o.ShowTOC);
    config.WriteBool(kOptions, "ShowLibrary", o.ShowLibrary);
    config.WriteInteger(kOptions, "QuickWidth", layout.QuickWidth);
    config.WriteInteger(kOptions, "MaxTextWidth", o.MaxTextWidth);
    if (layout.WindowWidth > 0 && layout.WindowHeight > 0) {
        config.WriteInteger(kOptions, "WindowLeft", layout.WindowLeft);
        config.WriteInteger(kOptions, "WindowTop", layout.WindowTop);
        config.WriteInteger(kOptions, "WindowWidth", layout.WindowWidth);
        config.WriteInteger(kOptions, "WindowHeight", layout.WindowHeight);
    }
    config.WriteBool(kOptions, "WindowMaximized", layout.WindowMaximized);
}

Result<void> SaveConfiguration(const std::string& configFile, const ReaderOptions& options,
                               const WindowLayout& layout, std::vector<std::string>& fileFavList,
                               const std::string& documentPath, const std::string& libraryFile,
                               bool libraryMaximized) {
    auto config = OpenIniFile(configFile);
    if (!config) return std::unexpected(config.error());
    WriteConfiguration(**config, options, layout, fileFavList, documentPath, libraryFile,
                       libraryMaximized);
    return (*config)->UpdateFile();
}

void WriteLibraryLayout(IniFile& library, const std::vector<std::int32_t>& columnWidths,
                        std::int32_t sortColumn) {
    for (std::size_t i = 0; i < columnWidths.size() && i < kLibraryColumnCount; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%02zu", i);
        library.WriteInteger("Columns", key, columnWidths[i]);
    }
    library.WriteInteger("Options", "SortColumn", sortColumn);
}

Result<void> SaveLibraryLayout(const std::string& libraryFile,
                               const std::vector<std::int32_t>& columnWidths,
                               std::int32_t sortColumn) {
    if (libraryFile.empty()) return {};
    auto library = OpenIniFile(libraryFile);
    if (!library) return std::unexpected(library.error());
    WriteLibraryLayout(**library, columnWidths, sortColumn);
    return (*library)->UpdateFile();
}

} // namespace vlm
