/*
 * Searches the loaded library rows and keeps the list of recently searched terms inside the
 * library file. A search turns its type number into a column and a matching rule, tests each row's
 * cells in memory, and appends copies of the matching rows to the results list in the state, which
 * is then sorted like the library list. The term history takes a separate path: functions given a
 * file name open that file and hand over to their counterparts working on an already opened one.
 * The quick search joins both paths, storing the term before it searches.
 */
#include "core/library/LibrarySearch.h"

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibraryState.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

constexpr std::string_view kHistorySection = "SimpleSearchMRU";

// Long searches report progress and let the window breathe every this many rows, which
// keeps the window responsive without paying for an event round per row.
constexpr std::size_t kProgressStride = 128;

struct FieldInfo {
    // Zero is free to mean this because column 0, the item key, has no search type of its own.
    int column; // 0 for "any field"
    // Where false, a whole-field request falls back to finding the term anywhere in the cell.
    bool wholeFieldAllowed;
    // Follows the result count and leaves a parenthesis open, which SearchLibrary closes after the
    // term.
    std::string_view lineText;
};

std::optional<FieldInfo> FieldOf(int type) {
    switch (type) {
    case stAnyField:
        return FieldInfo{0, false, " for Search Type: Any Field On Search("};
    case stCategory:
        return FieldInfo{colCategory, true, " for Search Type: Category On Search("};
    case stSubject:
        return FieldInfo{colSubject, true, " for Search Type: Subject On Search("};
    case stGenre:
        return FieldInfo{colGenre, true, " for Search Type: Genre On Search("};
    case stTags:
        return FieldInfo{colTags, false, " for Search Type: Tags On Search("};
    case stAuthor:
        return FieldInfo{colAuthor, true, " for Search Type: Author On Search("};
    case stRating:
        return FieldInfo{colRating, true, " for Search Type: Rating On Search("};
    case stTitle:
        return FieldInfo{colTitle, true, " for Search Type: Title On Search("};
    case stSummary:
        return FieldInfo{colSummary, true, " for Search Type: Summary On Search("};
    default:
        return std::nullopt;
    }
}

// `needle` is upper-cased already when case is ignored.
bool Contains(std::string_view haystack, std::string_view needle, bool ignoreCase) {
    // The size test also protects the subtraction below, which would wrap around for a needle
    // longer than the haystack.
    if (needle.empty() || needle.size() > haystack.size()) return false;
    if (!ignoreCase) return haystack.find(needle) != std::string_view::npos;
    const char first = needle[0];
    // The last start at which the needle still fits: with 7 characters searched for 4 it is 3, so
    // i + j stays at most 6.
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (UpperAscii(haystack[i]) != first) continue;
        std::size_t j = 1;
        while (j < needle.size() && UpperAscii(haystack[i + j]) == needle[j])
            ++j;
        if (j == needle.size()) return true;
    }
    return false;
}

bool Equals(std::string_view value, std::string_view term, bool ignoreCase) {
    return ignoreCase ? SameText(value, term) : value == term;
}

bool RowMatches(const LibraryRow& row, const FieldInfo& field, const std::string& term,
                bool ignoreCase, bool wholeField, bool termHasLineBreak) {
    if (field.column != 0) {
        const std::string_view value = row.Cell(field.column);
        // An empty term finds empty cells here, whereas Contains never matches one.
        if (wholeField && field.wholeFieldAllowed) return Equals(value, term, ignoreCase);
        return Contains(value, term, ignoreCase);
    }
    // Any field searches the cells joined, each followed by a line break. Only a term
    // that holds a line break can match across two cells, so only then is the joined
    // text built.
    if (!termHasLineBreak) {
        // Starts at 1, so a term found only in the item key is no match.
        for (int column = 1; column < kColumnCount; ++column)
            if (Contains(row.Cell(column), term, ignoreCase)) return true;
        return false;
    }
    // Author and Category are neighbours, so "Smith\r\nHorror" matches a row whose author ends in
    // "Smith" and whose category begins with "Horror".
    std::string joined;
    for (int column = 1; column < kColumnCount; ++column) {
        joined += row.Cell(column);
        joined += "\r\n";
    }
    return Contains(joined, term, ignoreCase);
}

} // namespace

// An index outside 0 .. 8 falls back to any field; 2 gives the author search.
int SearchTypeOfFieldIndex(int fieldIndex) {
    static constexpr int kTypes[] = {stAnyField, stTitle,  stAuthor, stCategory, stSummary,
                                     stGenre,    stRating, stTags,   stSubject};
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(std::size(kTypes))) return stAnyField;
    return kTypes[fieldIndex];
}

// Names match exactly, in lower case: "title" is found, "Title" is not, and the caller gets no
// type instead of a default.
std::optional<int> SearchTypeOfName(std::string_view name) {
    static constexpr std::pair<std::string_view, int> kNames[] = {
        {"any", stAnyField},      {"title", stTitle},     {"author", stAuthor},
        {"category", stCategory}, {"summary", stSummary}, {"genre", stGenre},
        {"rating", stRating},     {"tags", stTags},       {"subject", stSubject}};
    for (const auto& [text, type] : kNames)
        if (name == text) return type;
    return std::nullopt;
}

bool SearchLibrary(LibraryState& state, const std::string& term, int type, bool ignoreCase,
                   bool clearFirst, bool wholeField, UserDialogs& dialogs) {
    const int maximum = static_cast<int>(state.rows.size()) - 1;
    dialogs.SetProgress(0, maximum, true);
    // Without clearing, new matches join the earlier ones, so a row that matches again is listed
    // twice and the count covers both searches.
    if (clearFirst) state.results.clear();
    const std::optional<FieldInfo> field = FieldOf(type);
    // An unknown type adds no rows and leaves the results line as it was.
    if (field) {
        const std::string wanted = ignoreCase ? UpperCase(term) : term;
        const bool hasLineBreak = wanted.find_first_of("\r\n") != std::string::npos;
        for (std::size_t i = 0; i < state.rows.size(); ++i) {
            if (i % kProgressStride == 0) {
                dialogs.SetProgress(static_cast<int>(i), maximum, true);
            }
            const LibraryRow& row = state.rows[i];
            // The copy shares the row's cell block, and later edits to the library row make a new
            // block, so the result keeps the text it was found with.
            if (RowMatches(row, *field, wanted, ignoreCase, wholeField, hasLineBreak))
                state.results.push_back(row);
        }
        state.resultsLine =
            "Results: " + FormatThousands(static_cast<std::int64_t>(state.results.size())) +
            std::string(field->lineText) + term + ")";
    }
    SortRows(state.results, state.sortColumn, state.sortDescending);
    dialogs.SetProgress(0, maximum, false);
    return !state.results.empty();
}

// Changes only the opened library; saving is left to the caller.
Result<void> AddSimpleSearchTerm(IniFile& library, const std::string& term) {
    if (term.empty()) return {};
    if (HasLineBreak(term))
        return Fail(ErrorCode::BadArgument, "a search term to remember must be a single line");
    std::vector<std::string> history = ReadSimpleSearchHistory(library);
    std::string head = term;
    for (auto it = history.begin(); it != history.end(); ++it) {
        if (SameText(*it, term)) {
            // The stored spelling wins: with "Dragon" in the history, searching "DRAGON" moves
            // "Dragon" to the front. It is moved out before the erase, and the loop must end there
            // because erasing invalidates the iterator.
            head = std::move(*it);
            history.erase(it);
            break;
        }
    }
    history.insert(history.begin(), std::move(head));
    if (history.size() > kSimpleSearchHistoryLength) history.resize(kSimpleSearchHistoryLength);
    library.WriteList(kHistorySection, history);
    return {};
}

Result<void> AddSimpleSearchTerm(const std::string& libraryFile, const std::string& term) {
    if (libraryFile.empty()) return {};
    auto ini = OpenOwnFile(libraryFile, kLibraryKind);
    if (!ini) return std::unexpected(ini.error());
    if (auto added = AddSimpleSearchTerm(**ini, term); !added) return added;
    return (*ini)->UpdateFile();
}

std::vector<std::string> ReadSimpleSearchHistory(const IniFile& library) {
    std::vector<std::string> history;
    library.ReadList(kHistorySection, history, "");
    return history;
}

std::vector<std::string> ReadSimpleSearchHistory(const std::string& libraryFile) {
    if (libraryFile.empty()) return {};
    auto ini = ReadIniFile(libraryFile);
    return ini ? ReadSimpleSearchHistory(**ini) : std::vector<std::string>{};
}

// A failure to store the term does not stop the search. The returned result tells only whether the
// term was remembered, not whether anything was found.
Result<void> SimpleSearch(LibraryState& state, std::string& searchBox, UserDialogs& dialogs) {
    if (searchBox.empty()) return {};
    const std::string term = searchBox;
    Result<void> remembered = AddSimpleSearchTerm(state.libraryFile, term);
    SearchLibrary(state, term, stAnyField, true, true, false, dialogs);
    searchBox.clear();
    return remembered;
}

} // namespace vlm
