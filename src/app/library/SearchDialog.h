#pragma once
// The library search dialog: a term, the field to search, case, clearing the results and
// whole-field matching, with named searches the user saves and recalls and the simple
// search's history to pick a term from.
//
// The dialog reads the library through the store it is given and changes it only
// through `editLibrary`, which the window maps to its library session (change in memory,
// then save). `editLibrary` must run the change before it returns. The session may
// replace its store when it takes in another program's changes, so a caller whose store
// can be replaced passes a reader that returns the current one instead of the store.
// Questions and the name of a new saved search are asked through `dialogs`. After
// exec() returns Accepted, the accessors give the search to run.

#include <QDialog>
#include <functional>
#include <string>

#include "core/ini/IniFile.h"
#include "core/library/SavedSearches.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace vlmapp {

class AppDialogs;

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    using LibraryReader = std::function<const vlm::IniFile&()>;
    using LibraryEditor = std::function<void(const std::function<void(vlm::IniFile&)>&)>;

    SearchDialog(const vlm::IniFile& library, LibraryEditor editLibrary, AppDialogs& dialogs,
                 QWidget* parent = nullptr);
    SearchDialog(LibraryReader library, LibraryEditor editLibrary, AppDialogs& dialogs,
                 QWidget* parent = nullptr);

    // The search asked for, as SearchLibrary's arguments.
    std::string Term() const;
    int SearchType() const;
    bool IgnoreCase() const;
    bool ClearFirst() const;
    bool WholeField() const;

    // The toolbar: a new search, deleting the chosen saved search from the list, saving
    // under a new name, saving the chosen search (or under a new name when none is).
    void NewSearch();
    void DeleteChosen();
    void SaveAs();
    void Save();
    // Recalls the saved search at `index` of the drop-down.
    void LoadChosen(int index);

private:
    void BuildWidgets();
    void FillHistoryMenu();
    // The state from the widgets, and back.
    void TakeFromWidgets();
    void ShowState();
    // Runs a change of the saved searches on the library; a refused change is shown.
    void ChangeLibrary(const std::function<vlm::Result<void>(vlm::IniFile&)>& change);

    LibraryReader m_library;
    LibraryEditor m_editLibrary;
    AppDialogs& m_dialogs;
    vlm::SearchDialogState m_state;

    QComboBox* m_savedSearches = nullptr;
    QLineEdit* m_term = nullptr;
    QToolButton* m_historyButton = nullptr;
    QMenu* m_history = nullptr;
    QComboBox* m_field = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_clearResults = nullptr;
    QCheckBox* m_wholeField = nullptr;
};

} // namespace vlmapp
