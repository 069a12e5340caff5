#pragma once
// What the settings dialog does to the recent-files list and the options when the user
// presses OK. The dialog edits copies; these functions change the copies and, on OK,
// write them into the configuration's store in one change.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/options/ReaderOptions.h"
#include "core/platform/UserDialogs.h"
#include "core/settings/Configuration.h"
#include "core/settings/FileLists.h"

namespace vlm {

// The recent files as stored ("FileMRU").
FileList ReadRecentFiles(const IniFile& config);

// ---- The recent-files tools of the dialog (each asks first, goes ahead on Yes only) ----

// Appends the chosen files the list does not hold yet (compared without regard to case).
void RecentAddFiles(FileList& entries, const FileList& chosen);
// With a current entry, asks "Are you sure?" and deletes the selected entries.
int RecentDeleteSelected(FileList& entries, const std::vector<std::size_t>& selected,
                         bool hasCurrent, UserDialogs& dialogs);
// Asks "Are you sure?" and deletes the entries whose file is missing.
int RecentDeleteMissing(FileList& entries, UserDialogs& dialogs);
// Asks "Cull this list to N entries?"; cuts the list to N from its end, or says that
// there are not N entries. A negative N is taken as 0.
int RecentCull(FileList& entries, std::int32_t count, UserDialogs& dialogs);
// Asks "Are you sure you wish to clear this list?" and empties the list.
int RecentClear(FileList& entries, UserDialogs& dialogs);

// Why the options cannot be used as they stand (a font too small or too large to read,
// a scroll step that cannot move the page, a negative list length: the ranges of
// settings/OptionTable.h), or nothing.
std::optional<std::string> OptionsProblem(const ReaderOptions& options);

// What OK writes: every option of the dialog into "Options" (LastFile is the document
// open now, LibraryFile the library chosen; LibraryHeight is written even while the
// library is maximised), then "FileMRU" and "FileFav" as the dialog left them,
// unsorted. Made as one change, it reaches the file in one atomic replacement.
void WriteDialogSettings(IniFile& config, const ReaderOptions& options, const WindowLayout& layout,
                         const FileList& recent, const FileList& favorites,
                         const std::string& documentPath, const std::string& libraryFile);

} // namespace vlm
