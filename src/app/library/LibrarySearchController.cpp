/*
 * Turns each search request into one call of Search, which has the store run it and then shows the
 * store's results line on the panel. The search box, the index tree and the dialog differ in the
 * arguments they pass and in what they do first: record the term, ask the user, or collect the
 * options. The history is read and changed through the store's session, while the rows found stay
 * with the store.
 */
#include "app/library/LibrarySearchController.h"
#include "core/library/LibraryClouds.h"

#include <functional>

#include "app/library/LibraryPanel.h"
#include "app/library/LibraryStore.h"
#include "app/library/SearchDialog.h"
#include "core/library/LibrarySearch.h"

namespace vlmapp {

LibrarySearchController::LibrarySearchController(LibraryStore& store, LibraryPanel& panel,
                                                 vlm::UserDialogs& dialogs, AppDialogs& appDialogs,
                                                 QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_store(store), m_panel(panel), m_dialogs(dialogs), m_appDialogs(appDialogs),
      m_dialogParent(dialogParent) {}

void LibrarySearchController::FillSearchHistory() {
    // Null while no session is open; the menu then gets an empty list, which replaces the terms
    // set before.
    const vlm::IniFile* library = m_store.Session().Content();
    m_panel.SetSearchHistory(library ? vlm::ReadSimpleSearchHistory(*library)
                                     : std::vector<std::string>{});
}

void LibrarySearchController::RunSearchDialog() {
    // ReadyToWrite must come first: the dialog's reader below dereferences Content(), which is
    // null without a session.
    if (m_store.LibraryFile().empty() || !m_store.Session().ReadyToWrite()) return;
    SearchDialog dialog([this]() -> const vlm::IniFile& { return *m_store.Session().Content(); },
                        [this](const std::function<void(vlm::IniFile&)>& change) {
                            m_store.Session().Edit(change);
                        },
                        m_appDialogs, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted) return;
    Search(dialog.Term(), dialog.SearchType(), dialog.IgnoreCase(), dialog.ClearFirst(),
           dialog.WholeField());
}

void LibrarySearchController::Search(const std::string& term, int type, bool ignoreCase,
                                     bool clearFirst, bool wholeField) {
    // The store searches first, because resultsLine is read from its state afterwards.
    const bool found = m_store.Search(term, type, ignoreCase, clearFirst, wholeField);
    m_panel.ShowSearchOutcome(QString::fromStdString(m_store.State().resultsLine), found);
}

void LibrarySearchController::SimpleSearch(const QString& text) {
    const std::string term = text.toStdString();
    if (term.empty()) return;
    if (!m_store.LibraryFile().empty()) {
        // Starts as a success, so an Edit that never runs the change shows no status message.
        vlm::Result<void> added;
        m_store.Session().Edit(
            [&](vlm::IniFile& library) { added = vlm::AddSimpleSearchTerm(library, term); });
        // The search runs all the same; only the history misses the term.
        if (!added) m_dialogs.ShowStatus(added.error().message);
    }
    Search(term, vlm::stAnyField, true, true, false);
}

void LibrarySearchController::ClearResults() {
    if (!m_dialogs.AskQuestion("This will clear your results!\n\rAre you sure?")) return;
    m_store.ClearResults();
    m_panel.ShowSearchOutcome(QString::fromStdString(m_store.State().resultsLine), false);
}

void LibrarySearchController::SearchIndexValue(int kind, const QString& value) {
    if (!m_dialogs.AskQuestion(
            "This will clear your current search results!\n\rIs it okay to continue?"))
        return;
    // The kind doubles as the search type: 3 searches type 3, while a top node's -1 ends here.
    if (kind < 0 || kind > 4) return;
    Search(value.toStdString(), kind, true, true, vlm::CloudSearchIsWholeField(kind));
}

} // namespace vlmapp
