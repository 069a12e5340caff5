/*
 * Works out where the program's files live, and moves settings between the configuration file and
 * memory. LocateDataFolders settles the paths, which ReadConfiguration then needs as defaults for
 * the options that name files. The option keys themselves are handled by the option table's
 * functions and the favourites by the file list functions; the code here joins the two. The
 * library list's layout takes a separate route, into the library file.
 */
#include "core/settings/Configuration.h"

#include <cstdio>
#include <filesystem>

#include "core/ini/IniFactory.h"
#include "core/library/ItemKey.h"
#include "core/library/LibraryLoad.h"
#include "core/platform/OsFacts.h"
#include "core/settings/FileLists.h"
#include "core/settings/OptionTable.h"

namespace vlm {

// A configuration brought over from Windows may name its files the Windows way.
std::string FolderWithTrailingSeparator(const std::string& folder) {
    // A path written in the other platform's style gets that style's separator, so a Windows
    // folder read on Linux ends in '\' and not in '/'.
    const PathMode mode = WrittenPathMode(folder);
    if (mode != NativePathMode()) return IncludeTrailingSeparator(folder, mode);
    return IncludeTrailingSeparator(folder);
}

std::string FolderWithSeparator(const std::string& path) {
    const PathMode mode = WrittenPathMode(path);
    if (mode != NativePathMode()) return LibraryFolder(path, mode);
    // The folder comes back without its separator, which is then added again: "/books/Saga.vlm"
    // gives "/books" and then "/books/". A bare name gives an empty folder, which stays empty.
    return IncludeTrailingSeparator(ExtractFileDir(path));
}

DataFolders LocateDataFolders(const std::string& programFolder, const std::string& userDataFolder) {
    const std::string program = IncludeTrailingSeparator(programFolder);
    std::string data;
    // The portable test comes first, so a configuration beside the program wins over the per-user
    // folder. An empty program folder skips it; otherwise the bare file name would be looked up in
    // the working directory.
    if (!program.empty() && FileExists(program + "VLMReader.cfg"))
        data = program;
    else if (!userDataFolder.empty())
        data = IncludeTrailingSeparator(userDataFolder) + "Quillbox/";
    else
        data = program; // no per-user folder known: keep everything beside the program
    // `data` is empty or ends in a separator here, so the names can simply be appended. If both
    // folders were empty, these become relative paths.
    return DataFolders{data, data + "VLMReader.cfg", data + "Library/", data + "Library.vlmLIB"};
}

DataFolders CurrentDataFolders() {
    return LocateDataFolders(ProgramFolder(), UserDataFolder());
}

void CreateDataFolders(const DataFolders& folders) {
    // Passing an error_code makes create_directories report a failure there instead of throwing.
    std::error_code ignored;
    if (!folders.dataFolder.empty())
        std::filesystem::create_directories(folders.dataFolder, ignored);
    if (!folders.libraryFolder.empty())
        std::filesystem::create_directories(folders.libraryFolder, ignored);
}

Configuration ReadConfiguration(const IniFile& config, const DataFolders& folders) {
    Configuration result;
    ReadFavoriteFiles(config, result.fileFavList);
    ReadOptionKeys(config, folders, result);
    return result;
}

Result<Configuration> LoadConfiguration(const std::string& configFile, const DataFolders& folders) {
    auto config = ReadIniFile(configFile);
    if (!config) return std::unexpected(config.error());
    return ReadConfiguration(**config, folders);
}

void WriteConfiguration(IniFile& config, const ReaderOptions& o, const WindowLayout& layout,
                        std::vector<std::string>& fileFavList, const std::string& documentPath,
                        const std::string& libraryFile, bool libraryMaximized) {
    // Sorts the caller's list before storing it, which is why `fileFavList` is not const.
    WriteFavoriteFiles(config, fileFavList);
    WriteOptionKeysAtClose(config, StoredOptionValues(o, layout, documentPath, libraryFile),
                           libraryMaximized);
}

void WriteLibraryLayout(IniFile& library, const std::vector<std::int32_t>& columnWidths,
                        std::int32_t sortColumn, bool sortDescending) {
    // Widths beyond the known columns are ignored, and a shorter list leaves the later keys as
    // they were. Keys count from 0 here: the first column is "00" and the last "16".
    for (std::size_t i = 0; i < columnWidths.size() && i < kLibraryColumnCount; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%02zu", i);
        library.WriteInteger("Columns", key, columnWidths[i]);
    }
    library.WriteInteger("Options", "SortColumn", sortColumn);
    // Written only when it says something, so that a library never sorted in reverse
    // keeps the keys it had.
    if (sortDescending || !library.ReadString("Options", "SortDescending", "").empty())
        library.WriteBool("Options", "SortDescending", sortDescending);
}

Result<void> SaveLibraryLayout(const std::string& libraryFile,
                               const std::vector<std::int32_t>& columnWidths,
                               std::int32_t sortColumn, bool sortDescending) {
    // No library file means there is nothing to save, which counts as success.
    if (libraryFile.empty()) return {};
    auto library = OpenOwnFile(libraryFile, kLibraryKind);
    // A file that cannot be opened as a library is left before any key is written.
    if (!library) return std::unexpected(library.error());
    WriteLibraryLayout(**library, columnWidths, sortColumn, sortDescending);
    // The result of the save itself is returned, so a failed write reaches the caller.
    return (*library)->UpdateFile();
}

} // namespace vlm
