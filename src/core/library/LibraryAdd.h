#pragma once
// Putting one document into the library and bringing a listed document's record up to
// date. Both read the document through its working copy and count its words; progress
// goes out through the dialogs' status line.
//
// The window's Busy flag is the caller's: it holds it around these calls and clears it
// when they return.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/document/DocumentFiles.h"
#include "core/ini/IniFile.h"
#include "core/library/KeySet.h"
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

// What the library keeps of one document, read from the document alone. Gathering it is
// the slow part of adding or refreshing (the whole document is inflated and its words
// counted), and it touches neither the library file nor the rows, so it may run on a
// worker while the window goes on; recording it afterwards is quick.
struct DocumentRecord {
    std::string path;                      // the document, a full path
    std::array<std::string, 7> properties; // Title .. Tags, in record order; Title, Author
                                           // and Rating with the add's defaults
    std::string ratingOrEmpty;             // Rating as a refresh stores it (no default)
    std::string modified;                  // the file's last-write time as date-time text
    std::string size;                      // the file's size in bytes, decimal
    std::int32_t chapters = 0;
    std::int32_t words = 0;
    std::string guid;
    std::string subject;
};

enum class RecordPurpose {
    Add,     // the document is only read
    Refresh, // a document without an identity gets a new GUID written into it, and a
             // ".vlm" is rewritten from its working copy, as a refresh does
};

// Reads the document at `path`: for an add only read, without its change lock; for a
// refresh through its working copy, under its change lock until it is written back.
// `afterSection` runs after each counted section with the section's name and answers
// whether to go on; false ends the read with a Cancelled error and nothing changed.
Result<DocumentRecord>
ReadDocumentRecord(const std::string& path, RecordPurpose purpose, const DocumentFiles& documents,
                   const std::function<bool(const std::string& section)>& afterSection = {});

// What recording looks up on every document, kept between the batches of one add so that
// a library of 50,000 items is not gone through again for each batch. Valid while only
// RecordAddedDocuments adds rows and "Contents" entries.
struct AddLookups {
    bool ready = false;
    bool rowsReady = false; // rowKeys is filled (it stays so while only the add changes the rows)
    KeySet rowKeys;
    KeySet contentsKeys;
    std::int32_t contentsCount = 0;
};

// Fills `lookups` from the rows and the library's "Contents"; RecordAddedDocuments does
// it on first use, a caller that wants it in a step of its own calls this first.
void PrepareAddLookups(const LibraryState& state, const IniFile& library, AddLookups& lookups);
// The rows' half of it alone, for a caller that spreads the work over two steps; the
// rest follows in PrepareAddLookups.
void PrepareRowLookups(const LibraryState& state, AddLookups& lookups);

// Records documents read for an add into `library` (the library file's content, saved by
// the caller) and appends their rows, in order: "Contents" gains each key, its item
// section is written. A document whose key a row has already is AlreadyListed and
// changes nothing. Neither sorts nor rebuilds the clouds.
std::vector<AddOutcome> RecordAddedDocuments(LibraryState& state, IniFile& library,
                                             const std::vector<DocumentRecord>& records,
                                             AddLookups* lookups = nullptr);

// Records a document read for a refresh into its item section and its row: the reading
// state stays, DateModified and ModifiedBy are stamped. NotListed when no row stands
// for it (any more).
RefreshOutcome RecordRefreshedDocument(LibraryState& state, IniFile& library,
                                       const DocumentRecord& record);

// Whether the extension is one the library takes (".vlm", ".stxt", any case).
bool IsLibraryDocument(const std::string& path);
// The warning for any other file.
inline constexpr std::string_view kWrongTypeText = "Can only add .vlm and .stxt files to library!";

} // namespace vlm
