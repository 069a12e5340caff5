// The library list's commands but adding (LibraryAdding.cpp): refreshing and the
// missing-files check (their slow half on the worker), deleting, clearing, the check
// boxes, and the searches.

#include "app/library/LibraryController.h"

#include <unordered_map>

#include "app/library/LibraryPanel.h"
#include "app/library/SearchDialog.h"
#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/ReaderState.h"
#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "core/library/LibrarySearch.h"
#include "core/library/ItemKey.h"
#include "core/settings/Configuration.h"
#include "core/platform/FileIo.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
// The core's dialogs for an operation that runs in one go on the window's thread: what
// it says reaches the user, but it never runs the event loop from inside itself.
class InOneGo : public vlm::UserDialogs {
public:
    explicit InOneGo(vlm::UserDialogs& dialogs) : m_dialogs(dialogs) {}
    void ShowWarning(const std::string& title, const std::string& message) override {
        m_dialogs.ShowWarning(title, message);
    }
    bool AskQuestion(const std::string& question) override { return m_dialogs.AskQuestion(question); }
    void ShowStatus(const std::string& message) override { m_dialogs.ShowStatus(message); }

private:
    // Held by reference: the wrapped dialogs must outlive this object, which the callers here keep
    // as a local.
    vlm::UserDialogs& m_dialogs;
};

} // namespace

// Tells the user itself when the file is missing, so callers only have to return.
bool LibraryController::LibraryFileOnDisk() {
    if (vlm::FileExists(LibraryFile())) return true;
    m_dialogs.ShowWarning("VLMReader", "Cannot operate on that file! \"" + LibraryFile() + "\" It's Missing!");
    return false;
}

void LibraryController::RebuildIndex() {
    // Cleared first: the timer that FinishAdding started looks at this flag, and the index is not
    // built a second time when something else has rebuilt it already.
    m_indexPending = false;
    InOneGo dialogs(m_dialogs);
    vlm::BuildCloudLists(m_state.Library);
    vlm::BuildCloudTree(m_state.Library, dialogs);
    m_panel.ShowIndexTree(m_state.Library.cloudTree);
    // What the work before the index used and left behind, in a turn of its own.
    QTimer::singleShot(5, this, [] { vlm::ReleaseFreeMemory(); });
}

// Collects the files of the selected and the checked rows and has the worker read them. Batches
// come back to RecordRefreshed, the end to FinishRefreshing; until then IsWorking keeps the other
// commands out.
void LibraryController::RefreshMarkedRows() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!m_dialogs.AskQuestion("Are you sure?")) return;
    const std::vector<int> selected = m_panel.SelectedRows();
    auto& rows = m_state.Library.rows;
    // The panel's selection replaces the flags in the rows: old ones are cleared first, or rows
    // selected earlier would be refreshed too.
    for (auto& row : rows) row.selected = false;
    for (int index : selected)
        if (index >= 0 && index < int(rows.size())) rows[std::size_t(index)].selected = true;
    const vlm::KeyResolver resolver(LibraryFile(), m_state.Library.pathMode);
    std::vector<std::string> paths;
    for (const auto& row : rows) {
        // Either mark is enough, and a row with both is still taken once.
        if (!row.selected && !row.checked) continue;
        const std::string path = resolver.Expand(row.Key());
        if (!vlm::IsLibraryDocument(path)) {
            m_dialogs.ShowWarning("Library", std::string(vlm::kWrongTypeText));
            continue;
        }
        // A file that is gone is passed over without a message; finding such rows is the work of
        // CheckMissingEntries.
        if (vlm::FileExists(path)) paths.push_back(path);
    }
    // With nothing to read no work starts, so the closing steps are called directly; the list is
    // still sorted and the index rebuilt.
    if (paths.empty()) {
        FinishRefreshing(false);
        return;
    }
    m_work.Start(std::move(paths), LibraryWork::ReadDocuments(m_files, vlm::RecordPurpose::Refresh),
                 [this](std::vector<LibraryWork::Done>&& batch) { RecordRefreshed(std::move(batch)); },
                 [this](bool stopped) { FinishRefreshing(stopped); });
    emit CommandsChanged();
}

// Runs for each batch the worker hands back. Failures are only gathered here, and FinishRefreshing
// shows them in one warning; a cancelled document is not a failure.
void LibraryController::RecordRefreshed(std::vector<LibraryWork::Done>&& batch) {
    // Looked up anew for each batch, since the library file may go while the work runs.
    vlm::FileSession* session = vlm::FileExists(LibraryFile()) ? Session() : nullptr;
    for (auto& done : batch) {
        if (!done.record) {
            if (done.record.error().code != vlm::ErrorCode::Cancelled)
                m_addFailures.push_back(vlm::ExtractFileName(done.path) + ": " + done.record.error().message);
            continue;
        }
        if (!session) continue; // no library file: the document was still rewritten
        // Stays -1 unless the document's record was taken over. The row is looked up by path at
        // that moment, not remembered from the start of the refresh.
        int row = -1;
        session->Edit([&](vlm::IniFile& library) {
            if (vlm::RecordRefreshedDocument(m_state.Library, library, *done.record) == vlm::RefreshOutcome::Refreshed)
                row = IndexOf(done.path);
        });
        m_panel.RowChanged(row);
    }
    // One save for the whole batch, not one per document.
    if (session) ScheduleSave();
}

void LibraryController::FinishRefreshing(bool stopped) {
    m_panel.SetProgress(0, 0, false);
    if (!m_addFailures.empty()) {
        std::string text = std::to_string(m_addFailures.size()) + " files could not be refreshed:\n\r";
        // At most 20 names are listed, while the heading gives the full number: 25 failures show
        // "25 files" and the first 20 of them.
        for (std::size_t i = 0; i < m_addFailures.size() && i < 20; ++i) text += m_addFailures[i] + "\n\r";
        m_addFailures.clear();
        m_dialogs.ShowWarning("Library", text);
    }
    if (stopped) m_dialogs.ShowStatus("Stopped: the files refreshed so far are kept.");
    // Refreshed cells may belong to the sort column, so the order is restored before the index is
    // built and shown.
    m_panel.ChangeRows([&] { vlm::SortLibrary(m_state.Library); });
    m_dialogs.ShowStatus("Re-Indexing and creating clouds...");
    RebuildIndex();
    emit CommandsChanged();
}

void LibraryController::CheckMissingEntries() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!LibraryFileOnDisk()) return;
    if (!m_dialogs.AskQuestion("Are you sure?")) return;
    const vlm::KeyResolver resolver(LibraryFile(), m_state.Library.pathMode);
    std::vector<std::string> paths;
    paths.reserve(m_state.Library.rows.size());
    // Keys are expanded to full paths here, on the window's thread, so the worker needs nothing
    // from the library's rows.
    for (const auto& row : m_state.Library.rows) paths.push_back(resolver.Expand(row.Key()));
    // The rows are found again by key when the scan is back: the reading state may change
    // cells meanwhile, but no row comes or goes while the work runs.
    auto missing = std::make_shared<std::vector<std::string>>();
    m_work.Start(
        std::move(paths),
        [](const std::string& path, LibraryWork::Progress&) -> vlm::Result<vlm::DocumentRecord> {
            // The answer travels in the step's result: an empty record for a file that is there,
            // an error for one that is not. No document is read.
            if (vlm::FileExists(path)) return vlm::DocumentRecord{};
            return vlm::Fail(vlm::ErrorCode::NotFound, "missing");
        },
        [missing](std::vector<LibraryWork::Done>&& batch) {
            for (auto& done : batch)
                if (!done.record) missing->push_back(done.path);
        },
        [this, missing](bool) {
            m_panel.SetProgress(0, 0, false);
            std::unordered_map<std::string, bool> gone;
            for (const auto& path : *missing) gone.emplace(vlm::UpperCase(path), true);
            const vlm::KeyResolver resolver(LibraryFile(), m_state.Library.pathMode);
            std::vector<std::size_t> positions;
            // Positions are gathered in rising order before anything is removed, so each one still
            // fits its row when RemoveRows gets them.
            for (std::size_t i = 0; i < m_state.Library.rows.size(); ++i)
                if (gone.count(vlm::UpperCase(resolver.Expand(m_state.Library.rows[i].Key())))) positions.push_back(i);
            if (vlm::FileSession* session = Session(); session && !positions.empty()) {
                m_panel.ChangeRows([&] {
                    // The rows and the library file's store are handed to RemoveRows in one edit,
                    // so that both lose the same entries. Sorting follows inside the same
                    // ChangeRows, and the panel sees one change.
                    session->Edit([&](vlm::IniFile& library) { vlm::RemoveRows(m_state.Library, library, positions); });
                    vlm::SortLibrary(m_state.Library);
                });
                ScheduleSave();
            }
            m_dialogs.ShowStatus("Removed \"" + std::to_string(positions.size()) + "\" missing entries.");
            emit CommandsChanged();
        });
    emit CommandsChanged();
}

void LibraryController::DeleteCheckedEntries() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!LibraryFileOnDisk()) return;
    const bool yes = m_dialogs.AskQuestion("Are you sure?");
    // The answer decides only about the removal: the list is sorted again after a "no" as well.
    m_panel.ChangeRows([&] {
        if (yes) {
            std::vector<std::size_t> positions;
            // Collected first, removed afterwards: with rows 1 and 3 checked this gives {1, 3},
            // whereas removing row 1 inside the loop would move row 3 to position 2.
            for (std::size_t i = 0; i < m_state.Library.rows.size(); ++i)
                if (m_state.Library.rows[i].checked) positions.push_back(i);
            if (vlm::FileSession* session = Session(); session && !positions.empty()) {
                session->Edit([&](vlm::IniFile& library) { vlm::RemoveRows(m_state.Library, library, positions); });
                ScheduleSave();
            }
        }
        vlm::SortLibrary(m_state.Library);
    });
}

void LibraryController::ClearLibrary() {
    if (m_busy.IsBusy() || IsWorking() || LibraryFile().empty()) return;
    if (!m_dialogs.AskQuestion("Are you sure this will delete the library file too!")) return;
    // What the session still holds goes first, so nothing of it is written after the
    // file is gone.
    FlushSaves();
    // The session goes before the rows and the file, so it cannot write the library again once the
    // file is deleted.
    m_session.reset();
    m_panel.ChangeRows([&] { m_state.Library.rows.clear(); });
    // True only when the file was there and its removal succeeded. The rows are cleared in either
    // case.
    const bool deleted = vlm::FileExists(LibraryFile()) && vlm::RemoveFile(LibraryFile()).has_value();
    m_dialogs.ShowWarning("VLMReader", deleted ? "Library cleared and file deleted!"
                                               : "Failed to delete the library file!");
}

void LibraryController::ChangeChecks(int change) {
    // The number is cast as it is, so callers must pass a value of vlm::CheckChange.
    m_panel.ChangeChecks([&] { vlm::ChangeChecks(m_state.Library, vlm::CheckChange(change)); });
}

// Ends the work under way and returns once it is recorded. With KeepAutomaticAdds::Yes an
// automatic add that is running may read to its end; other work is told to stop.
void LibraryController::StopWork(KeepAutomaticAdds keep) {
    // The automatic add of an opened book is kept at close: the configuration names that
    // book as the last file, and the library must list it.
    const auto automatic = [](const AddRequest& request) { return !request.sortAndIndex; };
    // Only the automatic requests stay in the queue, in their order: automatic A, chosen files B,
    // automatic C becomes A, C.
    if (keep == KeepAutomaticAdds::Yes)
        std::erase_if(m_waitingAdds, [&](const AddRequest& request) { return !automatic(request); });
    else
        m_waitingAdds.clear();
    const bool addingAutomatically = m_work.IsRunning() && automatic(m_adding);
    if (keep == KeepAutomaticAdds::No || !addingAutomatically) m_work.Stop();
    FinishWork();
}

// Brings all work to its end without the event loop. It goes on while the worker runs, while read
// documents are not recorded yet, or while an add waits for that recording to finish.
void LibraryController::FinishWork() {
    // A finished add may start a waiting one; what was read is recorded in one go here.
    while (m_work.IsRunning() || !m_readForAdding.empty() || m_finishPending) {
        m_work.Finish();
        // With true the recording takes no pauses and waits for the session's edit instead of
        // trying again from a timer, which would not fire inside this loop.
        if (!m_readForAdding.empty() || m_finishPending) RecordReadDocuments(true);
    }
    // FinishAdding leaves the index to a timer; here it is built at once, and the timer then finds
    // the flag cleared.
    if (m_indexPending) RebuildIndex();
}

void LibraryController::FillSearchHistory() {
    const vlm::IniFile* library = LibraryStore();
    // Without a store the panel gets an empty list, which replaces the history of a library shown
    // before.
    m_panel.SetSearchHistory(library ? vlm::ReadSimpleSearchHistory(*library) : std::vector<std::string>{});
}

void LibraryController::RunSearchDialog() {
    // The session must be there before the dialog opens, because the dialog's first function
    // dereferences LibraryStore() without testing it.
    if (LibraryFile().empty() || !Session()) return;
    SearchDialog dialog([this]() -> const vlm::IniFile& { return *LibraryStore(); },
                        [this](const std::function<void(vlm::IniFile&)>& change) { EditLibrary(change); },
                        m_appDialogs, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted) return;
    Search(dialog.Term(), dialog.SearchType(), dialog.IgnoreCase(), dialog.ClearFirst(), dialog.WholeField());
}

void LibraryController::SaveLayout() {
    if (LibraryFile().empty()) return;
    const std::vector<std::int32_t> widths = m_panel.ColumnWidths();
    // Widths and sort column go into the store in one edit; the widths are read from the panel
    // beforehand.
    EditLibrary([&](vlm::IniFile& library) { vlm::WriteLibraryLayout(library, widths, m_state.Library.sortColumn); });
}

void LibraryController::SortBy(int column) {
    if (column < 0 || column >= vlm::kColumnCount) return;
    m_panel.ChangeRows([&] {
        // Kept in the library's state, not just used once: later calls of SortLibrary, the merging
        // of added rows and SaveLayout all go by it.
        m_state.Library.sortColumn = column;
        vlm::SortLibrary(m_state.Library);
    });
    m_panel.SetSortIndicator(column);
}

// The dialog, the simple search and the index tree all end here. The results change inside
// ChangeResults, and the outcome line is read only after the search has run.
void LibraryController::Search(const std::string& term, int type, bool ignoreCase, bool clearFirst,
                               bool wholeField) {
    InOneGo dialogs(m_dialogs);
    bool found = false;
    m_panel.ChangeResults([&] {
        found = vlm::SearchLibrary(m_state.Library, term, type, ignoreCase, clearFirst, wholeField, dialogs);
    });
    m_panel.ShowSearchOutcome(QString::fromStdString(m_state.Library.resultsLine), found);
}

void LibraryController::SimpleSearch(const QString& text) {
    const std::string term = text.toStdString();
    if (term.empty()) return;
    if (!LibraryFile().empty()) {
        vlm::Result<void> added;
        // The result is carried out of the edit through `added`, so the message is shown after the
        // edit has ended.
        EditLibrary([&](vlm::IniFile& library) { added = vlm::AddSimpleSearchTerm(library, term); });
        // The search runs all the same; only the history misses the term.
        if (!added) m_dialogs.ShowStatus(added.error().message);
    }
    // A simple search looks in any field, ignores case, replaces the earlier results and accepts a
    // match on part of a field.
    Search(term, vlm::stAnyField, true, true, false);
}

void LibraryController::ClearResults() {
    if (!m_dialogs.AskQuestion("This will clear your results!\n\rAre you sure?")) return;
    // Only the results are emptied; the library's rows stay.
    m_panel.ChangeResults([&] { m_state.Library.results.clear(); });
    m_panel.ShowSearchOutcome(QString::fromStdString(m_state.Library.resultsLine), false);
}

void LibraryController::SearchIndexValue(int kind, const QString& value) {
    if (!m_dialogs.AskQuestion("This will clear your current search results!\n\rIs it okay to continue?")) return;
    // Five kinds, 0 to 4, as many as the index tree has clouds; any other number starts no search.
    if (kind < 0 || kind > 4) return;
    // The kind serves as the search type as well. Earlier results are replaced, hence the question
    // above, and the kind decides whether the whole field must match.
    Search(value.toStdString(), kind, true, true, vlm::CloudSearchIsWholeField(kind));
}

} // namespace vlmapp
