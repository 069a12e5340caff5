#pragma once
// The library file and the record of one document in it.
//
// The library file is an INI text:
//   [Header]           Created, CreatedBy, CreatedOn: written once, when the file is made
//   [Contents]         numbered list of the listed documents' keys, in the order added
//   [Item_<key>]       one document's record (keys below)
//   [Columns]          "00" .. "16": the list's column widths
//   [Options]          SortColumn: the list's sort column
//   [SimpleSearchMRU]  numbered list of recent simple-search terms, newest first
//   [SavedSearches]    numbered list of saved search names
//   [SavedSearch_<n>]  SearchTerm, SearchField, CaseSensitive, ClearList
// An item section may exist without its key in "Contents" (the set operations write the
// reading position of any document); such a section is not a listed document.
//
// The record operations work on a library the caller holds in memory (the window's
// session on the library file) and leave saving it to the caller.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ini/IniFile.h"
#include "core/library/ItemKey.h"
#include "core/platform/Error.h"

namespace vlm {

// The item keys, in the order a new record is written.
namespace item {
inline constexpr std::string_view kTitle = "Title";
inline constexpr std::string_view kAuthor = "Author";
inline constexpr std::string_view kCategory = "Category";
inline constexpr std::string_view kSummary = "Summary";
inline constexpr std::string_view kGenre = "Genre";
inline constexpr std::string_view kRating = "Rating";
inline constexpr std::string_view kTags = "Tags";
inline constexpr std::string_view kModified = "Modified";
inline constexpr std::string_view kSize = "Size";
inline constexpr std::string_view kLastRead = "LastRead";
inline constexpr std::string_view kDateAdded = "DateAdded";
inline constexpr std::string_view kAddedBy = "AddedBy";
inline constexpr std::string_view kChapterCount = "ChapterCount";
inline constexpr std::string_view kWordCount = "WordCount";
inline constexpr std::string_view kGuid = "GUIID";
inline constexpr std::string_view kSubject = "Subject";
inline constexpr std::string_view kDateModified = "DateModified";
inline constexpr std::string_view kModifiedBy = "ModifiedBy";
inline constexpr std::string_view kOpenCount = "OpenCount";
inline constexpr std::string_view kLastChapter = "LastChapter";
inline constexpr std::string_view kLastPos = "LastPos";
inline constexpr std::string_view kLastFontSize = "LastFontSize";
} // namespace item

inline constexpr std::string_view kContentsSection = "Contents";

// "Item_" + key.
std::string ItemSection(std::string_view key);

// True when `text` holds a CR or LF. Every value of the library file is one line, so such
// a text (a POSIX file name may hold one) cannot be stored without breaking the file.
bool HasLineBreak(std::string_view text);

// The current date and time as the program's date-time text.
std::string NowText();

// The key's text in the document's item section of `library` (the content of the file
// `libraryFile`, which names the folder keys are relative to); empty when the section or
// the key is missing.
std::string LibraryItemValue(const IniFile& library, const std::string& path, std::string_view key,
                             const std::string& libraryFile, PathMode mode = NativePathMode());
// The key's value as an integer; -1 when absent or not a number.
std::int32_t LibraryItemInteger(const IniFile& library, const std::string& path,
                                std::string_view key, const std::string& libraryFile,
                                PathMode mode = NativePathMode());
// Stores the key in the document's item section (created when missing, listed or not) and
// stamps the change with "DateModified" and "ModifiedBy"; the caller saves. An empty key
// is refused (the store would take it as "erase the section"), and so is a text or path
// with a line break; nothing changes then.
Result<void> SetLibraryItemValue(IniFile& library, const std::string& path, std::string_view key,
                                 std::string_view text, const std::string& libraryFile,
                                 PathMode mode = NativePathMode());

} // namespace vlm
