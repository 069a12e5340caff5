#include "core/library/LibraryLoad.h"

#include <cstdio>

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
std::string ColumnKey(int column) {
    char text[12]; // room for any int, sign included
    std::snprintf(text, sizeof text, "%02d", column);
    return text;
}

// The title of an item that stores none: its file's name without the extension. The
// name is taken from the path the key stands for, since only the resolver knows which
// convention the key was written in.
std::string TitleFromKey(std::string_view key, const KeyResolver& resolver) {
    return ChangeFileExt(ExtractFileName(resolver.Expand(key)), "");
}

std::pair<std::string, std::string> FactCells(const std::string& path) {
    if (const auto facts = FileFactsOf(path))
        return {FormatDateTime(facts->lastWrite), std::to_string(facts->size)};
    // Something that is there but is no document is said to be what it is, not missing.
    if (const std::string kind = SpecialFileKind(path); !kind.empty())
        return {"Not a file: " + kind, "-1"};
    return {"Missing!", "-1"};
}

// Fills `row` as the loader shows the item section of `key`; the Modified and Size cells
// only `withFacts`.
void ReadLibraryRow(const IniFile& library, std::string_view key, const KeyResolver& resolver,
                    bool withFacts, LibraryRow& row) {
    // The item keys the loader shows, with their cells and the text of an absent key. A
    // large library is loaded row after row, so the section is visited once and its lines
    // are matched here instead of looking each key up on its own; only the values shown
    // are copied.
    struct Field {
        std::string_view name;
        LibraryColumn column;
        std::string_view fallback;
    };
    static constexpr Field kFields[] = {
        {item::kTitle, colTitle, ""},
        {item::kAuthor, colAuthor, "Unknown"},
        {item::kCategory, colCategory, ""},
        {item::kSummary, colSummary, ""},
        {item::kGenre, colGenre, ""},
        {item::kRating, colRating, ""},
        {item::kTags, colTags, ""},
        {item::kModified, colLastRead, "Unknown"},
        {item::kLastChapter, colLastChapter, ""},
        {item::kLastPos, colLastPos, "0"},
        {item::kChapterCount, colChapters, "0"},
        {item::kWordCount, colWordCount, "0"},
        {item::kGuid, colGuid, ""},
        {item::kSubject, colSubject, ""},
    };
    constexpr std::size_t kFieldCount = std::size(kFields);
    static_assert(kFields[0].column == colTitle, "the title's default is filled in below");

    row.imageIndex = ImageIndexFor(key);
    std::array<std::string_view, kColumnCount> cells{};
    bool found[kFieldCount] = {};
    library.VisitSectionValues(ItemSection(key), [&](std::string_view line) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view name = line.substr(0, eq);
        for (std::size_t f = 0; f < kFieldCount; ++f) {
            if (found[f] || !SameText(name, kFields[f].name)) continue;
            found[f] = true; // the first line of a key is the one that counts
            cells[kFields[f].column] = line.substr(eq + 1);
            break;
        }
    });
    for (std::size_t f = 0; f < kFieldCount; ++f)
        if (!found[f]) cells[kFields[f].column] = kFields[f].fallback;
    std::string title;
    if (!found[0]) cells[colTitle] = title = TitleFromKey(key, resolver);

    std::pair<std::string, std::string> facts;
    if (withFacts) {
        facts = FactCells(resolver.Expand(key));
        cells[colModified] = facts.first;
        cells[colSize] = facts.second;
    }
    cells[colFilename] = key;
    row.SetCells(cells);
}

} // namespace

void WriteLibraryHeader(IniFile& library) {
    library.WriteString("Header", "Created", NowText());
    library.WriteString("Header", "CreatedBy", CurrentUserName());
    library.WriteString("Header", "CreatedOn", ComputerName());
}

std::vector<std::pair<std::string, std::string>>
FileFactCells(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::string>> cells;
    cells.reserve(paths.size());
    for (const std::string& path : paths)
        cells.push_back(FactCells(path));
    return cells;
}

Result<void> CreateLibraryFile(const std::string& path) {
    auto opened = OpenOwnFile(path, kLibraryKind); // a new one gets its header
    if (!opened) return std::unexpected(opened.error());
    return (*opened)->UpdateFile();
}

Result<void> LoadLibrary(LibraryState& state, const std::string& path, UserDialogs& dialogs,
                         FileFactsTiming fileFacts) {
    state.libraryFile = path;
    state.rows.clear();
    if (auto ours = CheckOwnPath(path, kLibraryKind); !ours) return ours;
    if (FileExists(path)) {
        // Only read: no waiting for another program that holds the library for a change.
        auto read = ReadIniFile(path, IfMissing::Fail);
        if (!read) return std::unexpected(read.error());
        if (auto ours = CheckOwnContent(**read, path, kLibraryKind); !ours) return ours;
        LoadLibraryFrom(state, **read, path, dialogs, fileFacts);
        return {};
    }
    // Creating the file is a change, made under its lock.
    auto opened = OpenOwnFile(path, kLibraryKind);
    if (!opened) return std::unexpected(opened.error());
    IniFile& library = **opened; // a new one, with its header
    LoadLibraryFrom(state, library, path, dialogs, fileFacts);
    return library.UpdateFile();
}

void LoadLibraryFrom(LibraryState& state, const IniFile& library, const std::string& path,
                     UserDialogs& dialogs, FileFactsTiming fileFacts) {
    state.libraryFile = path;
    state.rows.clear();
    state.sortColumn = library.ReadInteger("Options", "SortColumn", kDefaultSortColumn);
    state.sortDescending = library.ReadBool("Options", "SortDescending", false);
    std::vector<std::string> keys;
    library.ReadList(kContentsSection, keys, "");
    // An entry missing from a damaged list is no document: no empty row for it.
    std::erase(keys, std::string());
    if (!keys.empty()) {
        state.rows.reserve(keys.size());
        const KeyResolver resolver(path, state.pathMode);
        // Sorted by one of them, the list needs the facts before it can be shown.
        const bool withFacts = fileFacts == FileFactsTiming::Now ||
                               state.sortColumn == colModified || state.sortColumn == colSize;
        for (const std::string& key : keys)
            ReadLibraryRow(library, key, resolver, withFacts, state.rows.emplace_back());
    }
    for (int column = 0; column < kColumnCount; ++column)
        state.columnWidths[column] =
            library.ReadInteger("Columns", ColumnKey(column), kLibraryColumns[column].defaultWidth);
    SortLibrary(state);
    dialogs.ShowStatus("Indexing and creating clouds....");
    BuildCloudLists(state);
    dialogs.ShowStatus("Creating Index...");
    BuildCloudTree(state, dialogs);
}

std::optional<std::vector<std::string>> RepairedContents(const IniFile& library) {
    if (!library.SectionExists(kContentsSection)) return std::nullopt;
    std::vector<std::string> keys;
    library.ReadList(kContentsSection, keys, "");
    const std::size_t read = keys.size();
    std::erase(keys, std::string());
    const std::int32_t stored = library.ReadInteger(kContentsSection, "Count", 0);
    if (keys.size() == read && stored == static_cast<std::int32_t>(keys.size()))
        return std::nullopt;
    return keys;
}

void SortLibrary(LibraryState& state) {
    SortRows(state.rows, state.sortColumn, state.sortDescending);
    SortRows(state.results, state.sortColumn, state.sortDescending);
}

std::string RowDocumentPath(const LibraryState& state, const LibraryRow& row) {
    std::string path = ExpandItemKey(row.Key(), state.libraryFile, state.pathMode);
    return FileExists(path) ? path : std::string();
}

} // namespace vlm
