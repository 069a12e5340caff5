#pragma once
// Named searches kept in the library file, and the state of the search dialog that
// stores and recalls them.
//
// "SavedSearches" lists the names in the order they were first saved; each search lives
// in "SavedSearch_" + name with "SearchTerm", "SearchField" (the dialog's field index,
// -1 for none), "CaseSensitive" and "ClearList". The whole-field choice is not saved.
//
// Each operation comes in two forms. The store form works on a library already in
// memory (the window's library session) and never saves: the caller's session does. The
// path form opens the library file, runs the store form and saves; the command-line tool
// uses it.

#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

struct SavedSearch {
    std::string term;
    int fieldIndex = -1; // index into kSearchFieldNames; -1 none
    bool caseSensitive = false;
    bool clearList = true;
};

// The saved names in order.
std::vector<std::string> ReadSavedSearchNames(const IniFile& library);
// The same from a file; empty without a library file or when it cannot be read.
std::vector<std::string> ReadSavedSearchNames(const std::string& libraryFile);

// The search stored under `name`; the defaults above when it is missing.
SavedSearch ReadSavedSearch(const IniFile& library, const std::string& name);
SavedSearch ReadSavedSearch(const std::string& libraryFile, const std::string& name);

// Stores `search` under `name`, overwriting a search of that name; a name new to the list
// (compared without regard to case) is appended to "SavedSearches". Returns whether the
// name was appended. An empty name, or a name or term of more than one line (which would
// break the file's line structure), is BadArgument and changes nothing.
Result<bool> WriteSavedSearch(IniFile& library, const std::string& name, const SavedSearch& search);
Result<bool> WriteSavedSearch(const std::string& libraryFile, const std::string& name,
                              const SavedSearch& search);

// What the search dialog shows. The window binds its widgets to this and calls the
// operations from their events; a fresh dialog starts from Open().
struct SearchDialogState {
    std::vector<std::string> savedNames; // the saved-search drop-down
    int chosen = -1;                     // the drop-down's choice; -1 none
    std::string term;
    int fieldIndex = 0; // "All Fields" when the dialog opens
    bool matchCase = false;
    bool clearResults = false;
    bool wholeField = false;

    // A new dialog: the saved names from the library, everything else cleared.
    static SearchDialogState Open(const IniFile& library);
    static SearchDialogState Open(const std::string& libraryFile);

    // Chooses a saved search and fills term, field, case and clearing from it (the
    // whole-field box keeps its state). An empty name chooses nothing.
    void LoadSavedSearch(const IniFile& library, const std::string& name);
    void LoadSavedSearch(const std::string& libraryFile, const std::string& name);
    // The new-search button: nothing chosen, empty term, no field, case clear, clearing set.
    void NewSearch();
    // The save button: saves the chosen search, or with none chosen asks for a name as
    // "save as" does (`askName` returns the answer of the "Enter Name" box).
    template <typename AskName> Result<void> Save(IniFile& library, AskName&& askName) {
        if (chosen < 0) return SaveAs(library, askName());
        return SaveSearch(library, savedNames[static_cast<std::size_t>(chosen)]);
    }
    template <typename AskName>
    Result<void> Save(const std::string& libraryFile, AskName&& askName) {
        if (chosen < 0) return SaveAs(libraryFile, askName());
        return SaveSearch(libraryFile, savedNames[static_cast<std::size_t>(chosen)]);
    }
    // Save as: an empty name saves nothing and leaves nothing chosen; otherwise the search
    // is saved under the name, which then is chosen.
    Result<void> SaveAs(IniFile& library, const std::string& name);
    Result<void> SaveAs(const std::string& libraryFile, const std::string& name);
    // Saves the dialog's term, field, case and clearing under `name`, and offers the name
    // in the drop-down if it is not there (also after it was deleted from it).
    Result<void> SaveSearch(IniFile& library, const std::string& name);
    Result<void> SaveSearch(const std::string& libraryFile, const std::string& name);
    // The delete button: after "Delete this item?" the chosen entry leaves the drop-down
    // only; the library keeps it, so the next dialog offers it again.
    void DeleteChosen(UserDialogs& dialogs);
    // The search the dialog asks for on OK, as SearchLibrary's arguments.
    int SearchType() const;
};

} // namespace vlm
