#include "core/library/SavedSearches.h"

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibrarySearch.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr std::string_view kNamesSection = "SavedSearches";

std::string SearchSection(const std::string& name) { return "SavedSearch_" + name; }

int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], name)) return static_cast<int>(i);
    return -1;
}
} // namespace

std::vector<std::string> ReadSavedSearchNames(const std::string& libraryFile) {
    std::vector<std::string> names;
    if (libraryFile.empty()) return names;
    auto ini = OpenIniFile(libraryFile);
    if (ini) (*ini)->ReadList(kNamesSection, names, "");
    return names;
}

SavedSearch ReadSavedSearch(const std::string& libraryFile, const std::string& name) {
    SavedSearch search;
    if (libraryFile.empty()) return search;
    auto ini = OpenIniFile(libraryFile);
    if (!ini) return search;
    const std::string section = SearchSection(name);
    search.term = (*ini)->ReadString(section, "SearchTerm", "");
    search.fieldIndex = (*ini)->ReadInteger(section, "SearchField", -1);
    search.caseSensitive = (*ini)->ReadBool(section, "CaseSensitive", false);
    search.clearList = (*ini)->ReadBool(section, "ClearList", true);
    return search;
}

Result<bool> WriteSavedSearch(const std::string& libraryFile, const std::string& name,
                              const SavedSearch& search) {
    if (name.empty()) return Fail(ErrorCode::BadArgument, "a saved search needs a name");
    if (HasLineBreak(name) || HasLineBreak(search.term))
        return Fail(ErrorCode::BadArgument, "a saved search must be a single line");
    auto ini = OpenIniFile(libraryFile);
    if (!ini) return std::unexpected(ini.error());
    std::vector<std::string> names;
    (*ini)->ReadList(kNamesSection, names, "");
    const bool appended = IndexOfName(names, name) < 0;
    if (appended) {
        names.push_back(name);
        (*ini)->WriteList(kNamesSection, names);
    }
    const std::string section = SearchSection(name);
    (*ini)->WriteString(section, "SearchTerm", search.term);
    (*ini)->WriteInteger(section, "SearchField", search.fieldIndex);
    (*ini)->WriteBool(section, "CaseSensitive", search.caseSensitive);
    (*ini)->WriteBool(section, "ClearList", search.clearList);
    if (auto saved = (*ini)->UpdateFile(); !saved) return std::unexpected(saved.error());
    return appended;
}

SearchDialogState SearchDialogState::Open(const std::string& libraryFile) {
    SearchDialogState state;
    state.savedNames = ReadSavedSearchNames(libraryFile);
    return state;
}

void SearchDialogState::LoadSavedSearch(const std::string& libraryFile, const std::string& name) {
    if (name.empty()) return;
    chosen = IndexOfName(savedNames, name);
    const SavedSearch search = ReadSavedSearch(libraryFile, name);
    term = search.term;
    fieldIndex = search.fieldIndex;
    matchCase = search.caseSensitive;
    clearResults = search.clearList;
}

void SearchDialogState::NewSearch() {
    chosen = -1;
    term.clear();
    fieldIndex = -1;
    matchCase = false;
    clearResults = true;
}

Result<void> SearchDialogState::SaveAs(const std::string& libraryFile, const std::string& name) {
    if (name.empty()) {
        chosen = -1;
        return {};
    }
    if (auto saved = SaveSearch(libraryFile, name); !saved) return saved;
    chosen = IndexOfName(savedNames, name);
    return {};
}

Result<void> SearchDialogState::SaveSearch(const std::string& libraryFile,
                                           const std::string& name) {
    auto written = WriteSavedSearch(libraryFile, name,
                                    SavedSearch{term, fieldIndex, matchCase, clearResults});
    if (!written) return std::unexpected(written.error());
    if (IndexOfName(savedNames, name) < 0) savedNames.push_back(name);
    return {};
}

void SearchDialogState::DeleteChosen(UserDialogs& dialogs) {
    if (chosen < 0 || chosen >= static_cast<int>(savedNames.size())) return;
    if (!dialogs.AskQuestion("Delete this item?")) return;
    savedNames.erase(savedNames.begin() + chosen);
    chosen = -1;
}

int SearchDialogState::SearchType() const { return SearchTypeOfFieldIndex(fieldIndex); }

} // namespace vlm
