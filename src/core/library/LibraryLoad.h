#pragma once
// Loading the library file into the rows of the library list.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ini/IniFactory.h"
#include "core/ini/IniFile.h"
#include "core/library/LibraryState.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

// A library: its name ends in ".vlmLIB", and it is empty, holds "Contents", or carries the
// header this program writes into a new library. Anything else at the library's path is
// never read as a library nor written to (see OpenOwnFile).
// Writes the "Header" of a new library (Created, CreatedBy, CreatedOn).
void WriteLibraryHeader(IniFile& library);
inline constexpr std::string_view kLibrarySections[] = {"Contents"};
inline constexpr FileKind kLibraryKind{"library", ".vlmLIB", kLibrarySections,
                                       "Header",  "Created", &WriteLibraryHeader};

// Makes `path` the library in use and fills the state from it:
//  - a missing file is created holding only its "Header" (Created, CreatedBy, CreatedOn);
//  - one row per key of "Contents", in order, each cell from the item section, except
//    Modified and Size, which come from the document file now ("Missing!" and -1 when
//    there is none); Last Read shows the item's stored "Modified";
//  - an empty "Contents" gives no rows; a caller says kEmptyLibraryMessage where it
//    does not stand in the way (the window over its empty list and in the status line);
//  - column widths from "Columns" ("00" .. "16", the column table's defaults), the sort
//    column from "Options"/"SortColumn" (default the Title column) and its direction
//    from "Options"/"SortDescending" (default ascending); rows and results are sorted so;
//  - the clouds and their tree are rebuilt.
// A path that is not a library's (kLibraryKind) is the error returned, and the file is
// left as it is. The results list is kept. A file that exists is only read, without its change
// lock. A file that exists but cannot be read leaves the rows empty and is the error returned; so
// is a new file that cannot be created. With `fileFacts` Later, Modified and Size are left empty
// (unless the list is sorted by one of them) for the caller to fill from FileFactCells off its own
// thread: a library of 50,000 documents would otherwise wait for 50,000 stat calls before it shows.
enum class FileFactsTiming { Now, Later };
inline constexpr const char* kEmptyLibraryMessage =
    "Library is empty, please feel free to add items!";
Result<void> LoadLibrary(LibraryState& state, const std::string& path, UserDialogs& dialogs,
                         FileFactsTiming fileFacts = FileFactsTiming::Now);

// Creates an empty library file at `path` holding only its "Header" (Created, CreatedBy,
// CreatedOn). An existing library is left alone; an existing file
// that is not a library is the error.
Result<void> CreateLibraryFile(const std::string& path);

// The same from a library file already read into `library` (the content of `path`),
// which is neither created nor saved here. Touches nothing but `state` and `dialogs`, so
// it may run off the window's thread with dialogs that only record.
void LoadLibraryFrom(LibraryState& state, const IniFile& library, const std::string& path,
                     UserDialogs& dialogs, FileFactsTiming fileFacts);

// The Modified and Size cells of the documents at `paths` ("Missing!" and "-1" for a
// document that is not there). Reads only the file system: safe on any thread.
std::vector<std::pair<std::string, std::string>>
FileFactCells(const std::vector<std::string>& paths);

// The "Contents" list as it should be stored when what is stored is damaged: a "Count"
// beyond the entries present, or entries missing in between (which would be empty rows).
// Nothing when the stored list is sound.
std::optional<std::vector<std::string>> RepairedContents(const IniFile& library);

// Sorts the library list and the results list by the sort column.
void SortLibrary(LibraryState& state);

// The full path of a row's document (its key resolved against the library folder), or
// empty when no file exists there: what a double click opens.
std::string RowDocumentPath(const LibraryState& state, const LibraryRow& row);

} // namespace vlm
