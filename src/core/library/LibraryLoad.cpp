#include "library/LibraryLoad.h"

#include <cstdio>

#include "ini/IniFactory.h"
#include "library/LibraryItem.h"
#include "platform/OsFacts.h"

namespace vlm {

namespace {
std::string ColumnKey(int column) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", column);
    return text;
}

std::string TitleFromKey(const std::string& key) {
    return ChangeFileExt(ExtractFileName(key), "");
}
} // namespace

LibraryRow ReadLibraryRow(const TBigIniFile& library, const std::string& key,
                          const std::string& libraryFile, PathMode mode) {
    const std::string section = ItemSection(key);
    LibraryRow row;
    row.key = key;
    row.imageIndex = ImageIndexFor(key);
    auto read = [&](std::string_view name, std::string_view fallback) {
        return library.ReadString(section, name, fallback);
    };
    row.Cell(colTitle) = read(item::kTitle, TitleFromKey(key));
    row.Cell(colAuthor) = read(item::kAuthor, "Unknown");
    row.Cell(colCategory) = read(item::kCategory, "");
    row.Cell(colSummary) = read(item::kSummary, "");
    row.Cell(colGenre) = read(item::kGenre, "");
    row.Cell(colRating) = read(item::kRating, "");
    row.Cell(colTags) = read(item::kTags, "");
    const std::string document = ExpandItemKey(key, libraryFile, mode);
    if (const auto written = FileLastWriteTime(document)) {
        row.Cell(colModified) = FormatDateTime(*written);
        row.Cell(colSize) = std::to_string(FileSizeOf(document));
    } else {
        row.Cell(colModified) = "Missing!";
        row.Cell(colSize) = "-1";
    }
    row.Cell(colLastRead) = read(item::kModified, "Unknown");
    row.Cell(colLastChapter) = read(item::kLastChapter, "");
    row.Cell(colLastPos) = read(item::kLastPos, "0");
    row.Cell(colChapters) = read(item::kChapterCount, "0");
    row.Cell(colWordCount) = read(item::kWordCount, "0");
    row.Cell(colGuid) = read(item::kGuid, "");
    row.Cell(colSubject) = read(item::kSubject, "");
    return row;
}

Result<void> LoadLibrary(LibraryState& state, const std::string& path, UserDialogs& dialogs) {
    state.libraryFile = path;
    state.rows.clear();
    auto opened = OpenIniFile(path);
    if (!opened) return std::unexpected(opened.error());
    TBigIniFile& library = **opened;
    if (!FileExists(path)) {
        library.WriteString("Header", "Created", NowText());
        library.WriteString("Header", "CreatedBy", CurrentUserName());
        library.WriteString("Header", "CreatedOn", ComputerName());
    }
    std::vector<std::string> keys;
    library.ReadList(kContentsSection, keys, "");
    if (keys.empty()) {
        dialogs.ShowWarning("Library", "Library is empty, please feel free to add items!");
    } else {
        state.rows.reserve(keys.size());
        for (const std::string& key : keys)
            state.rows.push_back(ReadLibraryRow(library, key, path, state.pathMode));
    }
    for (int column = 0; column < kColumnCount; ++column)
        state.columnWidths[column] = library.ReadInteger(
            "Columns", ColumnKey(column), kLibraryColumns[column].defaultWidth);
    state.sortColumn = library.ReadInteger("Options", "SortColumn", kDefaultSortColumn);
    SortLibrary(state);
    dialogs.ShowStatus("Indexing and creating clouds....");
    BuildCloudLists(state);
    dialogs.ShowStatus("Creating Index...");
    BuildCloudTree(state, dialogs);
    return library.UpdateFile();
}

void SortLibrary(LibraryState& state) {
    SortRows(state.rows, state.sortColumn);
    SortRows(state.results, state.sortColumn);
}

std::string RowDocumentPath(const LibraryState& state, const LibraryRow& row) {
    std::string path = ExpandItemKey(row.key, state.libraryFile, state.pathMode);
    return FileExists(path) ? path : std::string();
}

} // namespace vlm
