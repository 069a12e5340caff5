#pragma once
// The library list's commands that work on many rows or files: adding chosen or dropped
// files (optionally copying them into the library folder first), importing the recent
// files, refreshing the marked rows, removing missing or checked entries, clearing the
// library, and the check-box commands.
//
// Sorting the list and rebuilding the clouds after an add is left to the caller, since
// the add command, dropping files and the import each do it in their own order.

#include <functional>
#include <string>
#include <vector>

#include "core/document/DocumentFiles.h"
#include "core/ini/IniFile.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryState.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

// Where chosen files may be copied before they are added.
struct LibraryCopyOptions {
    bool askToMove = false;  // offer to copy the files into the library folder
    std::string libraryDir;  // the library folder
};

struct AddedFile {
    std::string path;          // what was handed to AddToLibrary (the copy, if one was made)
    Result<AddOutcome> outcome;
};

struct AddFilesReport {
    int added = 0;  // files handed to AddToLibrary, whatever it made of them
    int failed = 0; // files whose copy into the library folder failed
    std::vector<AddedFile> files;
};

// Copies `file` into `libraryDir` under its own name, keeping its last-write time, and
// returns the copy's path. The copy is written whole or not at all.
Result<std::string> CopyIntoLibraryFolder(const std::string& file, const std::string& libraryDir);

// Adds `files` in order. With `askToMove`, asks once whether to copy them into the
// library folder ("Copy these "N" files to library directory?"); a file whose name is
// already taken there is added where it is, without a copy. Ends with the status line
// "Added "N" Files to Library. Failed to Add "M" files!".
AddFilesReport AddFilesToLibrary(LibraryState& state, const std::vector<std::string>& files,
                                 const LibraryCopyOptions& options,
                                 const DocumentFiles& documents, UserDialogs& dialogs);

// Adds every entry of the configuration file's recent-files list ("FileMRU") after the
// user agrees, then sorts the list and rebuilds the clouds. Returns the files handed to
// AddToLibrary; nothing when the user says No. A configuration file that cannot be read
// is the error returned.
Result<std::vector<AddedFile>> ImportRecentFiles(LibraryState& state,
                                                 const std::string& configFile,
                                                 const DocumentFiles& documents,
                                                 UserDialogs& dialogs);

struct RefreshedFile {
    std::string path;
    Result<RefreshOutcome> outcome;
};

// After "Are you sure?": refreshes every selected or checked row, then sorts the list
// and rebuilds the clouds.
std::vector<RefreshedFile> RefreshMarkedRows(LibraryState& state, const DocumentFiles& documents,
                                             UserDialogs& dialogs);

// After "Are you sure?": removes every row whose document file is gone, with its
// "Contents" entry and its item section, and sorts the list. Returns the removed keys in
// list order. No library file on disk: the warning "Cannot operate on that file! ..." and
// nothing changes. The file is saved before the rows change; a failed save is the error
// returned and leaves the rows as they were.
Result<std::vector<std::string>> CheckMissingEntries(LibraryState& state, UserDialogs& dialogs);

// After "Are you sure?": removes the checked rows (whatever is selected) with their
// "Contents" entries and item sections; the list is sorted after Yes and after No.
// Returns the removed keys in list order; the same warning and error rules as above.
Result<std::vector<std::string>> DeleteCheckedEntries(LibraryState& state, UserDialogs& dialogs);

// After the user agrees, empties the list and deletes the library file, then says whether
// the file went ("Library cleared and file deleted!" or "Failed to delete the library
// file!"). The library file name stays in use, so the next add or load makes a new file.
// Returns true when the file was deleted.
bool ClearLibrary(LibraryState& state, UserDialogs& dialogs);

// Removes the rows at `positions` (ascending, each a valid row) from `library` (their
// "Contents" entries and item sections; the caller saves it) and then from the list.
// Returns their keys in list order.
std::vector<std::string> RemoveRows(LibraryState& state, IniFile& library,
                                    const std::vector<std::size_t>& positions);

// The positions of the rows whose document file is gone, given the rows' full paths.
// Reads only the file system: safe on any thread. `keepGoing` is asked now and then and
// ends the scan early with what was found so far.
std::vector<std::size_t> MissingDocuments(const std::vector<std::string>& paths,
                                          const std::function<bool(std::size_t done)>& keepGoing = {});

enum class CheckChange { CheckAll, UncheckAll, Invert };
// Sets, clears or inverts every row's check box; nothing without a library file.
void ChangeChecks(LibraryState& state, CheckChange change);

} // namespace vlm
