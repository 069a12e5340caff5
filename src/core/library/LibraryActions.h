#pragma once
// The library list's pieces that work on many rows or files: copying a file into the
// library folder before it is added, removing rows with their records, the missing-entries
// check as vlmtool runs it, and the check-box commands. The window runs the slow halves of
// its list commands on a worker and records their outcome with these pieces.

#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "core/library/LibraryState.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

// Copies `file` into `libraryDir` under its own name, keeping its last-write time, and
// returns the copy's path. The copy is written whole or not at all.
Result<std::string> CopyIntoLibraryFolder(const std::string& file, const std::string& libraryDir);

// After "Are you sure?": removes every row whose document file is gone, with its
// "Contents" entry and its item section, and sorts the list. Returns the removed keys in
// list order. A row whose name stands for a pipe, socket, device or folder is not missing:
// a warning names what it is and the row stays. No library file on disk: the warning
// "Cannot operate on that file! ..." and nothing changes. The file is saved before the rows change;
// a failed save is the error returned and leaves the rows as they were.
Result<std::vector<std::string>> CheckMissingEntries(LibraryState& state, UserDialogs& dialogs);

// Removes the rows at `positions` (ascending, each a valid row) from `library` (their
// "Contents" entries and item sections; the caller saves it) and then from the list.
// Returns their keys in list order.
std::vector<std::string> RemoveRows(LibraryState& state, IniFile& library,
                                    const std::vector<std::size_t>& positions);

// Points the row at `position` (a valid row) at the document now at `newPath` (a full
// path), whose file was found elsewhere: its "Contents" entry, its item section (every
// value kept) and its File Name cell take the key of `newPath`; `library` is the caller's
// to save. Fails, changing nothing, when another row lists `newPath` already.
Result<void> RelocateRow(LibraryState& state, IniFile& library, std::size_t position,
                         const std::string& newPath);

enum class CheckChange { CheckAll, UncheckAll, Invert };
// Sets, clears or inverts every row's check box; nothing without a library file.
void ChangeChecks(LibraryState& state, CheckChange change);

} // namespace vlm
