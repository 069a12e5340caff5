/*
 * Stores searches by name in the library's ini store and fills the search dialog's state from
 * them. Saving a search touches two places: the name goes into one list section, the values into a
 * section of the search's own. The path forms that write go through ChangeLibraryFile, which opens
 * the file, runs the store form on it and saves. SearchDialogState holds its own copy of the
 * names, which saving can extend and deleting shortens without the library's list following.
 */
#include "core/library/SavedSearches.h"

#include <utility>

#include "core/ini/IniFactory.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr std::string_view kNamesSection = "SavedSearches";

std::string SearchSection(const std::string& name) {
    return "SavedSearch_" + name;
}

// Gives the position of the first match, ignoring case: with "Dragons" at 0, "dragons" gives 0.
// The -1 for an absent name doubles as the dialog's "nothing chosen".
int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], name)) return static_cast<int>(i);
    return -1;
}

// Opens the library file, runs `change` on it and saves what it changed. A failed
// change is returned as it is and nothing is saved.
template <typename Change>
auto ChangeLibraryFile(const std::string& libraryFile, Change&& change)
    -> decltype(change(std::declval<IniFile&>())) {
    auto ini = OpenOwnFile(libraryFile, kLibraryKind);
    if (!ini) return std::unexpected(ini.error());
    auto changed = change(**ini);
    if (!changed) return changed;
    // A failed save replaces the change's own result, so the caller gets a value only when both
    // the change and the save succeeded.
    if (auto saved = (*ini)->UpdateFile(); !saved) return std::unexpected(saved.error());
    return changed;
}
} // namespace

std::vector<std::string> ReadSavedSearchNames(const IniFile& library) {
    std::vector<std::string> names;
    library.ReadList(kNamesSection, names, "");
    return names;
}

std::vector<std::string> ReadSavedSearchNames(const std::string& libraryFile) {
    if (libraryFile.empty()) return {};
    auto ini = ReadIniFile(libraryFile);
    return ini ? ReadSavedSearchNames(**ini) : std::vector<std::string>{};
}

SavedSearch ReadSavedSearch(const IniFile& library, const std::string& name) {
    SavedSearch search;
    const std::string section = SearchSection(name);
    // Each key falls back on its own: a section holding only "SearchTerm" gives that term with no
    // field, case ignored and clearing on.
    search.term = library.ReadString(section, "SearchTerm", "");
    search.fieldIndex = library.ReadInteger(section, "SearchField", -1);
    search.caseSensitive = library.ReadBool(section, "CaseSensitive", false);
    search.clearList = library.ReadBool(section, "ClearList", true);
    return search;
}

SavedSearch ReadSavedSearch(const std::string& libraryFile, const std::string& name) {
    if (libraryFile.empty()) return {};
    auto ini = ReadIniFile(libraryFile);
    return ini ? ReadSavedSearch(**ini, name) : SavedSearch{};
}

Result<bool> WriteSavedSearch(IniFile& library, const std::string& name,
                              const SavedSearch& search) {
    // All checks come before the first write, which is what leaves the store untouched on
    // BadArgument.
    if (name.empty()) return Fail(ErrorCode::BadArgument, "a saved search needs a name");
    if (HasLineBreak(name) || HasLineBreak(search.term))
        return Fail(ErrorCode::BadArgument, "a saved search must be a single line");
    std::vector<std::string> names = ReadSavedSearchNames(library);
    // A name differing only in case counts as listed, so the list keeps the spelling it was first
    // given.
    const bool appended = IndexOfName(names, name) < 0;
    if (appended) {
        names.push_back(name);
        library.WriteList(kNamesSection, names);
    }
    const std::string section = SearchSection(name);
    library.WriteString(section, "SearchTerm", search.term);
    library.WriteInteger(section, "SearchField", search.fieldIndex);
    library.WriteBool(section, "CaseSensitive", search.caseSensitive);
    library.WriteBool(section, "ClearList", search.clearList);
    return appended;
}

Result<bool> WriteSavedSearch(const std::string& libraryFile, const std::string& name,
                              const SavedSearch& search) {
    // The lambda's IniFile& argument selects the store form, so this does not call itself.
    return ChangeLibraryFile(
        libraryFile, [&](IniFile& library) { return WriteSavedSearch(library, name, search); });
}

SearchDialogState SearchDialogState::Open(const IniFile& library) {
    SearchDialogState state;
    state.savedNames = ReadSavedSearchNames(library);
    return state;
}

SearchDialogState SearchDialogState::Open(const std::string& libraryFile) {
    SearchDialogState state;
    state.savedNames = ReadSavedSearchNames(libraryFile);
    return state;
}

void SearchDialogState::LoadSavedSearch(const IniFile& library, const std::string& name) {
    if (name.empty()) return;
    // A name the drop-down lacks gives -1, yet the fields below are still filled from the library.
    chosen = IndexOfName(savedNames, name);
    const SavedSearch search = ReadSavedSearch(library, name);
    term = search.term;
    fieldIndex = search.fieldIndex;
    matchCase = search.caseSensitive;
    clearResults = search.clearList;
}

void SearchDialogState::LoadSavedSearch(const std::string& libraryFile, const std::string& name) {
    if (name.empty()) return;
    auto ini = ReadIniFile(libraryFile);
    if (ini) {
        LoadSavedSearch(**ini, name);
    } else {
        const IniFile unreadable; // reads as the defaults of a missing search
        LoadSavedSearch(unreadable, name);
    }
}

void SearchDialogState::NewSearch() {
    // This differs from a freshly opened dialog, which starts at field 0 with clearing off. The
    // names and the whole-field choice stay as they are.
    chosen = -1;
    term.clear();
    fieldIndex = -1;
    matchCase = false;
    clearResults = true;
}

Result<void> SearchDialogState::SaveAs(IniFile& library, const std::string& name) {
    if (name.empty()) {
        chosen = -1;
        return {};
    }
    // Must run before the lookup, because it adds a missing name to savedNames. When it fails, the
    // earlier choice stands.
    if (auto saved = SaveSearch(library, name); !saved) return saved;
    chosen = IndexOfName(savedNames, name);
    return {};
}

Result<void> SearchDialogState::SaveAs(const std::string& libraryFile, const std::string& name) {
    if (name.empty()) {
        // Handled here so that the library file is neither opened nor saved; the store form only
        // clears the choice.
        IniFile nothing; // an empty name writes nothing
        return SaveAs(nothing, name);
    }
    return ChangeLibraryFile(libraryFile, [&](IniFile& library) { return SaveAs(library, name); });
}

Result<void> SearchDialogState::SaveSearch(IniFile& library, const std::string& name) {
    auto written =
        WriteSavedSearch(library, name, SavedSearch{term, fieldIndex, matchCase, clearResults});
    if (!written) return std::unexpected(written.error());
    // The drop-down is checked by itself, not by the flag WriteSavedSearch returns: a name removed
    // by DeleteChosen is still in the library, so that flag is false although the drop-down lacks
    // the name.
    if (IndexOfName(savedNames, name) < 0) savedNames.push_back(name);
    return {};
}

Result<void> SearchDialogState::SaveSearch(const std::string& libraryFile,
                                           const std::string& name) {
    return ChangeLibraryFile(libraryFile,
                             [&](IniFile& library) { return SaveSearch(library, name); });
}

void SearchDialogState::DeleteChosen(UserDialogs& dialogs) {
    if (chosen < 0 || chosen >= static_cast<int>(savedNames.size())) return;
    if (!dialogs.AskQuestion("Delete this item?")) return;
    savedNames.erase(savedNames.begin() + chosen);
    // The old index would now mean the following entry: with A, B, C and 1 chosen, index 1 holds C
    // after the erase.
    chosen = -1;
}

int SearchDialogState::SearchType() const {
    // The index must be translated because the dialog's order is not the enum's: "Title" is entry
    // 1, while stTitle is 6.
    return SearchTypeOfFieldIndex(fieldIndex);
}

} // namespace vlm
