#pragma once
// Opening a document: the steps that read it, and the small rules around them that the
// window applies while it opens one (type check, open count, cached word count, the
// reading position handed to the library).
//
// The window runs the whole sequence: it checks the type (CheckDocumentType), keeps the
// reading state of the document open so far (ReadingStateForLibrary), returns quietly
// when the file is missing, counts the open in the library (NextOpenCount), reads the
// cached "WordCount" of the library item (ParseCachedWordCount), may offer the file as a
// favourite, records it as recent, and then calls ReadDocumentIntoState.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/DocumentFiles.h"
#include "core/document/DocumentModel.h"
#include "core/document/TextPlace.h"
#include "core/ini/IniFile.h"
#include "core/platform/Error.h"
#include "core/platform/Progress.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

constexpr std::int32_t kDefaultPanelWidth = 256;

// What the document itself holds, read from its store.
struct OpenedDocument {
    DocumentProperties properties;
    std::vector<std::string> sectionList;
    std::vector<std::string> bookmarkList;
    std::int32_t panelWidth = kDefaultPanelWidth; // width of the contents panel
};

// Whether the reader opens the path: ".vlm" or ".stxt" in any case. Anything else,
// working copies (".~vlm") included, is refused with a warning naming the file.
bool IsSupportedDocumentPath(const std::string& path);
bool CheckDocumentType(const std::string& path, UserDialogs& dialogs);

// The open count to store after one more open, from the stored one (-1 when none).
std::int32_t NextOpenCount(std::int32_t storedOpenCount);

// The cached word total from a library item's "WordCount" text ("12,345"): the number
// with the commas removed, or nothing when the words must be counted: the text is
// missing, "-1", or not a whole number.
std::optional<std::int32_t> ParseCachedWordCount(std::string_view text);

// The library item values that keep the reading state of the document open so far:
// "LastChapter" (only while a section is on show), "LastPos" and "LastFontSize", in
// that order, then "LastPlace" (`place` with the position and the chapter) when a section
// is on show and `place` is known. Empty when no document is open.
std::vector<std::pair<std::string, std::string>>
ReadingStateForLibrary(const DocumentState& state, std::int32_t scrollPosition,
                       std::int32_t fontSize, const TextPlace& place = {});

// Reads properties, notes, sections, bookmarks and the panel width from a document's
// store, with their defaults; the title defaults to the file name of `documentPath`
// without its extension. The words are counted section by section unless
// `cachedWordCount` holds the total. `keepGoing` hears after each counted section (done,
// total) and stops the read by returning false: the answer is then empty. May run off the
// window's thread: it only reads `ini`.
std::optional<OpenedDocument> ReadOpenedDocument(const IniFile& ini,
                                                 const std::string& documentPath,
                                                 std::optional<std::int32_t> cachedWordCount,
                                                 const KeepGoing& keepGoing = {});

// Takes into `state` what another program changed in the open document, once its
// session has read the file again (FileSession::ReloadIfChangedOnDisk): the properties
// (title, author and the rest, with the words counted again), the sections and the
// bookmarks; the current section is found again by its name (none when it is gone). The
// reading counts of this visit (the chapter's and the collected words) are kept.
void RefreshOpenedDocument(DocumentState& state, const IniFile& ini);

// Reads the document at `path` and makes it the open document: DocumentPath, the
// properties with fresh counts, SectionList, BookmarkList, and no current section.
// Returns the width of the contents panel. Status texts go to `dialogs`. A document that
// cannot be read is reported by a warning and returned as an error; the state is then
// left as it was.
Result<std::int32_t> ReadDocumentIntoState(DocumentState& state, const std::string& path,
                                           std::optional<std::int32_t> cachedWordCount,
                                           const DocumentFiles& files, UserDialogs& dialogs);

} // namespace vlm
