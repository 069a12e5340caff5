#pragma once
// The library's searches: the search box with its history, a click on a value of the
// index tree, the search dialog, and clearing the results. The results themselves are
// the store's; this controller asks for a search and shows its outcome on the panel.
//
// Threads: the window's thread only; a search runs in one go.
//
// Ownership: nothing of its own. The store, the panel, the dialogs and the dialog parent
// must outlive it.

#include <QObject>
#include <QString>

#include <string>

#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class LibraryPanel;
class LibraryStore;

class LibrarySearchController : public QObject {
    Q_OBJECT
public:
    LibrarySearchController(LibraryStore& store, LibraryPanel& panel, vlm::UserDialogs& dialogs,
                            AppDialogs& appDialogs, QWidget* dialogParent,
                            QObject* parent = nullptr);

    // The search box (Enter or its button), a term from its history menu: the term goes
    // into the history, then the search runs.
    void SimpleSearch(const QString& term);
    // A click on a value of the index tree: after the user agrees, the results list
    // holds the rows with that value.
    void SearchIndexValue(int kind, const QString& value);
    // The search dialog, and the search it asks for.
    void RunSearchDialog();
    // Runs a search (SearchLibrary's arguments) and shows its outcome.
    void Search(const std::string& term, int type, bool ignoreCase, bool clearFirst,
                bool wholeField);
    // Empties the results, after the question.
    void ClearResults();
    // The search box's history menu, from the library file.
    void FillSearchHistory();

private:
    LibraryStore& m_store;
    LibraryPanel& m_panel;
    vlm::UserDialogs& m_dialogs;
    AppDialogs& m_appDialogs; // the search dialog asks through it
    QWidget* m_dialogParent;
};

} // namespace vlmapp
