#pragma once
// Putting one document into the library and bringing a listed document's record up to
// date. Both read the document through its working copy and count its words; progress
// goes out through the dialogs' status line.
//
// The window's Busy flag is the caller's: it holds it around these calls and clears it
// when they return.

#include <string>

#include "core/document/DocumentFiles.h"
#include "core/library/LibraryState.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

enum class AddOutcome {
    Added,         // listed in "Contents", record written, row appended at the end
    WrongType,     // not ".vlm" or ".stxt": warned about (title "VLMReader")
    AlreadyListed, // a row stands for the path already; nothing changes
    Missing,       // no file at the path; nothing changes
};

enum class RefreshOutcome {
    Refreshed,      // record and row rewritten from the document
    WrongType,      // warned about (title "Library")
    NotListed,      // no row stands for the path; nothing changes
    Missing,        // no file at the path; nothing changes
    LibraryMissing, // no library file on disk: record and row left alone, the document
                    // still rewritten from its working copy
};

// The text the tool prints for an outcome that added nothing: the warning's text,
// "already listed" or "missing".
std::string OutcomeText(AddOutcome outcome);
std::string OutcomeText(RefreshOutcome outcome);

// Adds the document at `path` (a full path) to the library in use: appends its key to
// "Contents", writes its item section (Title, Author, Category, Summary, Genre, Rating,
// Tags from its properties, with "Unknown" for a missing author or rating and the file
// name for a missing title; the file's time and size; LastRead "Unknown"; DateAdded,
// AddedBy; ChapterCount; WordCount with thousands separators; GUIID; Subject) and appends
// its row. The list is not sorted and the clouds are not rebuilt. A ".stxt" document is
// only read. A document that cannot be read or a library that cannot be read or written
// is the error returned, and then neither the file nor the rows change.
Result<AddOutcome> AddToLibrary(LibraryState& state, const std::string& path,
                                const DocumentFiles& documents, UserDialogs& dialogs);

// Re-reads a listed document into its record and row: the properties (a missing rating
// now empty), the file's time and size, the chapter count (plain decimal), the word
// count, the identity and the subject, stamped with DateModified and ModifiedBy. The
// reading state (LastRead, LastChapter, LastPos, OpenCount ...) stays. A document
// without an identity (no "}" in "Header"/"GUIID") is given a new GUID, written into the
// document itself. A ".vlm" document is always rewritten from its working copy.
Result<RefreshOutcome> RefreshLibraryItem(LibraryState& state, const std::string& path,
                                          const DocumentFiles& documents, UserDialogs& dialogs);

} // namespace vlm
