#pragma once
// Searching the library rows into the results list, and the simple search's history.
//
// The search reads the rows only, never the library file. A found row is copied to the
// end of the results; without clearing first, results accumulate (a row found twice is
// listed twice) and the results line counts every row in the list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini/IniFile.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

struct LibraryState;

// The field searched. Any other value searches nothing.
enum SearchType : int {
    stAnyField = -1, // cells 1 .. 16, never the file name; always "contains"
    stCategory = 0,
    stSubject = 1,
    stGenre = 2,
    stTags = 3, // always "contains", even with whole-field match asked for
    stAuthor = 4,
    stRating = 5,
    stTitle = 6,
    stSummary = 7,
};

// The search dialog's field list, in its order, and the search type of each entry;
// no choice (-1) or anything unknown searches any field.
inline constexpr std::string_view kSearchFieldNames[] = {
    "All Fields", "Title", "Author", "Category", "Summary", "Genre", "Rating", "Tags", "Subject"};
int SearchTypeOfFieldIndex(int fieldIndex);

// The search type for a lower-case field name of the command line: any, title, author,
// category, summary, genre, rating, tags, subject.
std::optional<int> SearchTypeOfName(std::string_view name);

// Searches the rows for `term` in the field of `type`, ASCII case ignored when
// `ignoreCase`, after emptying the results when `clearFirst`. With `wholeField` (and a
// field that allows it) the field must equal the term, else contain it; an empty term is
// contained in nothing. Writes the results line ("Results: 3 for Search Type: Any Field
// On Search(dragon)"; unchanged for an unknown type) and sorts the results by the sort
// column. Returns true when the results list is not empty, the sign for the window to
// bring the results to the front.
bool SearchLibrary(LibraryState& state, const std::string& term, int type, bool ignoreCase,
                   bool clearFirst, bool wholeField, UserDialogs& dialogs);

// At most this many simple-search terms are remembered.
inline constexpr std::size_t kSimpleSearchHistoryLength = 30;

// Puts `term` at the head of the library's "SimpleSearchMRU" list: an entry that equals it
// without regard to case moves there (keeping its letters), a new one is inserted; the list
// keeps the 30 newest. An empty term is not remembered; a term of more than one line is
// BadArgument and changes nothing. The store form leaves saving to the caller's session;
// the path form opens the file and saves it, and with no library file set does nothing.
Result<void> AddSimpleSearchTerm(IniFile& library, const std::string& term);
Result<void> AddSimpleSearchTerm(const std::string& libraryFile, const std::string& term);

// The remembered simple-search terms, newest first.
std::vector<std::string> ReadSimpleSearchHistory(const IniFile& library);
std::vector<std::string> ReadSimpleSearchHistory(const std::string& libraryFile);

// The search box: an empty text does nothing; otherwise the term goes into the history
// and the rows are searched in any field, case ignored, results cleared first, and the
// box is emptied. The search runs even if the history cannot be saved; that failure is
// the error returned.
Result<void> SimpleSearch(LibraryState& state, std::string& searchBox, UserDialogs& dialogs);

} // namespace vlm
