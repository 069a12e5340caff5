/*
 * Edits the settings dialog's copies of the file lists and stores them with the options on OK. The
 * list tools change only the vector they are given and return how many entries went, 0 after a No.
 * Nothing reaches the configuration until WriteDialogSettings, which leaves the option order and
 * formats to the option table.
 */
#include "core/settings/SettingsLists.h"

#include <algorithm>

#include "core/platform/OsFacts.h"
#include "core/settings/Configuration.h"
#include "core/settings/OptionTable.h"

namespace vlm {

FileList ReadRecentFiles(const IniFile& config) {
    FileList recent;
    config.ReadList("FileMRU", recent, "");
    return recent;
}

// Asks nothing. Each path is compared with the growing list, so choosing "a.txt" and "A.TXT"
// together adds only the first.
void RecentAddFiles(FileList& entries, const FileList& chosen) {
    for (const auto& path : chosen)
        if (!path.empty() && !FileListContains(entries, path)) entries.push_back(path);
}

int RecentDeleteSelected(FileList& entries, const std::vector<std::size_t>& selected,
                         bool hasCurrent, UserDialogs& dialogs) {
    // Without a current entry the question is not even asked.
    if (!hasCurrent || !dialogs.AskQuestion("Are you sure?")) return 0;
    std::vector<std::size_t> indices;
    for (std::size_t index : selected)
        if (index < entries.size()) indices.push_back(index);
    // Sorting, dropping repeats and erasing from the highest index down keeps the remaining
    // indices valid. With five entries, a selection of 3, 1, 3, 9 becomes 1, 3; entry 3 goes
    // first, then 1, and 2 is returned.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        entries.erase(entries.begin() + std::ptrdiff_t(*it));
    return int(indices.size());
}

int RecentDeleteMissing(FileList& entries, UserDialogs& dialogs) {
    if (!dialogs.AskQuestion("Are you sure?")) return 0;
    const auto before = entries.size();
    std::erase_if(entries, [](const std::string& path) { return !FileExists(path); });
    return int(before - entries.size());
}

int RecentCull(FileList& entries, std::int32_t count, UserDialogs& dialogs) {
    const std::int32_t keep = std::max(count, 0);
    if (!dialogs.AskQuestion("Cull this list to " + std::to_string(keep) + " entries?")) return 0;
    // Past this check the list is longer than `keep`, so the subtraction cannot wrap and resize
    // only shortens.
    if (std::size_t(keep) >= entries.size()) {
        dialogs.ShowWarning("VLMReader",
                            "There are not " + std::to_string(keep) + " items in list!");
        return 0;
    }
    const int removed = int(entries.size() - std::size_t(keep));
    entries.resize(std::size_t(keep));
    return removed;
}

int RecentClear(FileList& entries, UserDialogs& dialogs) {
    if (!dialogs.AskQuestion("Are you sure you wish to clear this list?")) return 0;
    const int removed = int(entries.size());
    entries.clear();
    return removed;
}

// To be asked before WriteDialogSettings, which stores the numbers without checking them.
std::optional<std::string> OptionsProblem(const ReaderOptions& options) {
    return OptionRangesProblem(options);
}

void WriteDialogSettings(IniFile& config, const ReaderOptions& options, const WindowLayout& layout,
                         const FileList& recent, const FileList& favorites,
                         const std::string& documentPath, const std::string& libraryFile) {
    // The stored LibraryHeight comes from `layout`, and LastFile from `documentPath`; the fields
    // of those names in `options` are not used.
    WriteOptionKeysOnOk(config, StoredOptionValues(options, layout, documentPath, libraryFile));
    config.WriteList("FileMRU", recent);
    config.WriteList("FileFav", favorites);
}

} // namespace vlm
