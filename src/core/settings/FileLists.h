#pragma once
// The favourite files and the recently opened files: two lists of document paths kept
// as numbered lists in the configuration file ("FileFav" and "FileMRU").
//
// The favourite-file list lives in the window (FileFavList) between start and close and
// is written sorted. The recent-files list has no copy of its own: each operation reads it
// from the configuration's store (the one the window holds in memory) and writes it back
// there. Paths compare without regard to ASCII case.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

using FileList = std::vector<std::string>;

// Sorts ascending without regard to case; equal paths keep their order.
void SortFileList(FileList& list);
bool FileListContains(const FileList& list, const std::string& path);

// ---- Favourite files ------------------------------------------------------------------

void ReadFavoriteFiles(const IniFile& config, FileList& favorites);
// Sorts `favorites` and writes them as "FileFav" into the store.
void WriteFavoriteFiles(IniFile& config, FileList& favorites);

// Adds the open document (if any and not listed yet) and sorts; nothing is written.
bool AddFavoriteFile(FileList& favorites, const std::string& documentPath);
// Removes the open document's entry, if listed; nothing is written.
bool DeleteFavoriteFile(FileList& favorites, const std::string& documentPath);
// Asks "Are you sure?"; on Yes removes every path whose file is missing, sorts, and
// warns with the number removed when there were any. Returns how many were removed.
int CheckFavoriteFiles(FileList& favorites, UserDialogs& dialogs);

// Whether opening a document for the `openCount`-th time offers to make it a favourite:
// on the 25th, 35th and 60th open of a document that is not one yet.
bool ShouldOfferFavorite(const FileList& favorites, const std::string& documentPath,
                         std::int32_t openCount);
// Asks, and on Yes adds the document and sorts. Returns whether the document was added;
// the caller then writes "FileFav" (WriteFavoriteFiles) at once.
bool OfferFavoriteFile(FileList& favorites, const std::string& documentPath, std::int32_t openCount,
                       UserDialogs& dialogs);

// The favourites manager works on its own copy of the list.
// Appends the chosen paths that are not listed yet, in the order given.
void ManagerAddFiles(FileList& entries, const FileList& chosen);
// With at least one selected entry, asks "Are you sure you want to delete N items?" and
// on Yes deletes the selected entries (indices into `entries`). Returns how many went.
int ManagerDeleteSelected(FileList& entries, const std::vector<std::size_t>& selected,
                          UserDialogs& dialogs);
// Asks "Are you sure, this action may remove items?" and on Yes deletes the entries whose
// file is missing. Returns how many went; the window shows ManagerDeletedMessage then.
int ManagerCheckFiles(FileList& entries, UserDialogs& dialogs);
std::string ManagerDeletedMessage(int count);

// ---- Recent files ---------------------------------------------------------------------

// Puts `path` at the top of "FileMRU" (moving it when listed), drops entries whose file
// is missing and cuts the list to `cullCount` entries when `autoCull` is on.
void AddRecentFile(IniFile& config, const std::string& path, bool autoCull, std::int32_t cullCount);

// A menu entry for a document path: the caption, the full path as hint, the icon.
struct FileMenuItem {
    std::string caption;
    std::string hint;
    int icon = 0;
};

// What opening the recent-files menu does to the stored list: drops missing files and
// cuts a list of more than 21 entries to 20 (21 stay whole), and returns the menu's
// items, most recent first (caption with extension; icon 9 for ".stxt", else 8).
std::vector<FileMenuItem> PrepareRecentFilesMenu(IniFile& config);

// The favourite-file items of the toolbar menu, in the list's order: caption without
// folder and extension, icon 32.
std::vector<FileMenuItem> FavoriteFileMenuItems(const FileList& favorites);

} // namespace vlm
