/*
 * Maintains the favourite and recent file lists, and turns them into menu items. Lists are plain
 * vectors of paths in which two spellings differing only in letter case count as the same file.
 * Favourites are held by the caller, changed in memory and stored by WriteFavoriteFiles; the
 * recent list has no copy in memory, so its functions read it, change it and write it back in one
 * call. Functions that need the user's consent ask through UserDialogs before they change
 * anything.
 */
#include "core/settings/FileLists.h"

#include <algorithm>

#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr const char* kFavoritesSection = "FileFav";
constexpr const char* kRecentSection = "FileMRU";

// Orders by bytes with ASCII letters folded to upper case. When one text begins the other, the
// shorter comes first: "book" before "book2".
bool LessText(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast to unsigned char puts the bytes of non-ASCII UTF-8 letters after ASCII; as
        // signed char they would be negative and sort first.
        const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

int RemoveMissingFiles(FileList& list) {
    int removed = 0;
    // Walks from the end, so an erase shifts only entries already checked. `i` stays one above the
    // index, which lets the unsigned counter stop at 0 without wrapping.
    for (std::size_t i = list.size(); i > 0; --i) {
        if (!FileExists(list[i - 1])) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
            ++removed;
        }
    }
    return removed;
}
} // namespace

void SortFileList(FileList& list) {
    std::stable_sort(list.begin(), list.end(), LessText);
}

bool FileListContains(const FileList& list, const std::string& path) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return SameText(entry, path); });
}

void ReadFavoriteFiles(const IniFile& config, FileList& favorites) {
    // Entries from an earlier read must not survive into this one.
    favorites.clear();
    config.ReadList(kFavoritesSection, favorites, "");
}

void WriteFavoriteFiles(IniFile& config, FileList& favorites) {
    SortFileList(favorites);
    config.WriteList(kFavoritesSection, favorites);
}

bool AddFavoriteFile(FileList& favorites, const std::string& documentPath) {
    // False means the list is unchanged, either because no document is open or because it is
    // already a favourite.
    if (documentPath.empty() || FileListContains(favorites, documentPath)) return false;
    favorites.push_back(documentPath);
    SortFileList(favorites);
    return true;
}

bool DeleteFavoriteFile(FileList& favorites, const std::string& documentPath) {
    if (documentPath.empty()) return false;
    const auto it = std::find_if(favorites.begin(), favorites.end(), [&](const std::string& entry) {
        return SameText(entry, documentPath);
    });
    if (it == favorites.end()) return false;
    // Erasing one entry keeps the others in order, so no new sort is needed.
    favorites.erase(it);
    return true;
}

int CheckFavoriteFiles(FileList& favorites, UserDialogs& dialogs) {
    // Answering No also returns 0, so the caller cannot tell it from a check that found nothing
    // missing. The list is then not sorted either.
    if (!dialogs.AskQuestion("Are you sure?")) return 0;
    const int removed = RemoveMissingFiles(favorites);
    SortFileList(favorites);
    if (removed > 0)
        dialogs.ShowWarning("VLMReader",
                            std::to_string(removed) + " favorites removed due to being missing.");
    return removed;
}

bool ShouldOfferFavorite(const FileList& favorites, const std::string& documentPath,
                         std::int32_t openCount) {
    // The counts must match exactly, so the 26th opening asks nothing. A user who declines at 25
    // can be asked again at 35 and at 60.
    if (openCount != 25 && openCount != 35 && openCount != 60) return false;
    return !FileListContains(favorites, documentPath);
}

bool OfferFavoriteFile(FileList& favorites, const std::string& documentPath, std::int32_t openCount,
                       UserDialogs& dialogs) {
    if (!ShouldOfferFavorite(favorites, documentPath, openCount)) return false;
    if (!dialogs.AskQuestion("You have now opened this document " + std::to_string(openCount) +
                             " times." + "\n\r" + "Would you like to add it to your favorites?"))
        return false;
    // ShouldOfferFavorite has already ruled out a duplicate, so the path can be added directly.
    favorites.push_back(documentPath);
    SortFileList(favorites);
    return true;
}

void ManagerAddFiles(FileList& entries, const FileList& chosen) {
    // Each path is compared with the growing list, so one chosen twice is added once. New entries
    // go to the end, without sorting.
    for (const std::string& path : chosen)
        if (!FileListContains(entries, path)) entries.push_back(path);
}

int ManagerDeleteSelected(FileList& entries, const std::vector<std::size_t>& selected,
                          UserDialogs& dialogs) {
    // The selection is cleaned before the question, so the number shown is the number removed.
    // With four entries, a selection of 3, 1, 3, 9 becomes 1, 3 and the user is asked about 2
    // items.
    std::vector<std::size_t> indices;
    for (std::size_t index : selected)
        if (index < entries.size()) indices.push_back(index);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (indices.empty()) return 0;
    if (!dialogs.AskQuestion("Are you sure you want to delete " + std::to_string(indices.size()) +
                             " items?"))
        return 0;
    // Erases from the highest index down. Removing 1 before 3 would shift the entries, and index 3
    // would then mean a different one.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*it));
    return static_cast<int>(indices.size());
}

int ManagerCheckFiles(FileList& entries, UserDialogs& dialogs) {
    if (!dialogs.AskQuestion("Are you sure, this action may remove items?")) return 0;
    // Unlike CheckFavoriteFiles, this keeps the order of the entries and leaves reporting the
    // count to the caller.
    return RemoveMissingFiles(entries);
}

std::string ManagerDeletedMessage(int count) {
    return std::to_string(count) + " items deleted!";
}

void AddRecentFile(IniFile& config, const std::string& path, bool autoCull,
                   std::int32_t cullCount) {
    FileList recent;
    config.ReadList(kRecentSection, recent, "");
    const auto it = std::find_if(recent.begin(), recent.end(),
                                 [&](const std::string& entry) { return SameText(entry, path); });
    // The rotation moves one entry to the front and shifts those before it down by one: A, B, C
    // with C opened becomes C, A, B.
    if (it != recent.end()) {
        // Moved to the top as it is stored: the entry keeps its spelling.
        std::rotate(recent.begin(), it, it + 1);
    } else {
        recent.insert(recent.begin(), path);
    }
    // Missing files go before the cut below, so they do not use up places. The path just added is
    // dropped as well if it does not exist.
    RemoveMissingFiles(recent);
    // A negative count means no cut, and 0 empties the list. The size test ensures that resize
    // only shortens and never adds blank entries.
    if (autoCull && cullCount >= 0 && recent.size() > static_cast<std::size_t>(cullCount))
        recent.resize(static_cast<std::size_t>(cullCount));
    config.WriteList(kRecentSection, recent);
}

std::vector<FileMenuItem> PrepareRecentFilesMenu(IniFile& config) {
    FileList recent;
    config.ReadList(kRecentSection, recent, "");
    RemoveMissingFiles(recent);
    if (recent.size() > 21) recent.resize(20);
    // The cleaned list is stored again, so preparing the menu also changes the configuration.
    config.WriteList(kRecentSection, recent);
    std::vector<FileMenuItem> items;
    for (const std::string& path : recent) {
        // Lower-casing the extension first gives "Saga.STXT" the same icon as "Saga.stxt".
        const int icon = LowerCase(ExtractFileExt(path)) == ".stxt" ? 9 : 8;
        items.push_back(FileMenuItem{ExtractFileName(path), path, icon});
    }
    return items;
}

std::vector<FileMenuItem> FavoriteFileMenuItems(const FileList& favorites) {
    std::vector<FileMenuItem> items;
    // The caption drops folder and extension, so "/books/Saga.vlm" shows as "Saga" while the item
    // keeps the full path. Recent files keep the extension in their caption.
    for (const std::string& path : favorites)
        items.push_back(FileMenuItem{ChangeFileExt(ExtractFileName(path), ""), path, 32});
    return items;
}

} // namespace vlm
