#pragma once
// The library in use, in memory: the rows and results of the two lists, the index tree
// and the column layout, with the library file's session (LibrarySession: each
// document's record, saves behind the window) beside them.
//
// The store is the one writer of the rows and results: every change of them runs through
// the panel's models (a reset, an append, a changed row or column), so the views get the
// model signals in Qt's order. The jobs and the search read the rows through State() and
// change them only through the methods here.
//
// Threads: every call on the window's thread. A load behind the window reads and parses
// the file in a LoadJob, and the Modified and Size cells are filled by a FileFactsJob;
// both hand their results back to the window's thread, and a newer load drops what an
// older one sends. The index tree is built by an IndexJob after every change of rows.
//
// Ownership: the store owns the library file's session and its three jobs. The library
// state (the window's), the panel, the busy state, the dialogs and the writer are not its
// own and must outlive it.

#include <QObject>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/Busy.h"
#include "app/library/FileFactsJob.h"
#include "app/library/IndexJob.h"
#include "app/library/LibrarySession.h"
#include "app/library/LoadJob.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryState.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class LibraryPanel;

class LibraryStore : public QObject {
    Q_OBJECT
public:
    LibraryStore(vlm::LibraryState& library, BusyState& busy, LibraryPanel& panel,
                 vlm::UserDialogs& dialogs, vlm::BackgroundWriter& writer);
    ~LibraryStore() override;

    // Makes `path` the library in use and shows its rows, column layout and index tree.
    // What the old library's session still holds is saved first.
    void Load(const std::string& path);
    // The same with the file read and parsed off the window's thread: the window paints
    // and answers meanwhile, while it counts as busy (commands wait, hand-overs queue).
    // A missing library is created and loaded at once, as Load does.
    void LoadBehind(const std::string& path);
    bool IsLoading() const { return m_loading.IsRunning(); }

    const std::string& LibraryFile() const { return m_library.libraryFile; }
    // A library is in use and could be opened: commands and adds may change it.
    bool IsUsable() const { return !LibraryFile().empty() && !m_session.IsRefused(); }
    // The rows, results, sort column and index tree, for reading. Valid until the next
    // change through this store.
    const vlm::LibraryState& State() const { return m_library; }
    // The library file's session: its content and each document's record.
    LibrarySession& Session() { return m_session; }
    const LibrarySession& Session() const { return m_session; }
    // Whether the library file is there; warns when it is not.
    bool CheckFileOnDisk();

    // The row of a document (by its full path), or -1.
    int IndexOf(const std::string& path) const;
    // The Last Chapter (when `withChapter`) and Last Pos cells of a listed document's row.
    void UpdateReadingColumns(const std::string& path, const std::string& chapter, int position,
                              bool withChapter);
    // After a section of the document at `path` is shown: LastRead, LastChapter and
    // LastPos into its record and row.
    void RecordSectionShown(const std::string& path, const std::string& section, int position);
    // LastRead := now, into the record and the row.
    void RecordLastRead(const std::string& path);
    // A listed document's properties edited by the reader (keys as the document names
    // them: Title, Author, ...): into its record, its row and, soon, the index tree.
    void RecordEditedProperties(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& values);

    // The lists sorted by `column`, which is kept.
    void SortBy(int column);
    // The lists sorted again by the kept column.
    void SortRows();
    // The layout of the library list, into the library file.
    void SaveLayout();
    void ChangeChecks(int change); // a vlm::CheckChange
    // Removes the checked rows (the selected ones when none is checked) and their records
    // after "Are you sure?".
    void DeleteCheckedEntries();
    // Empties the lists and deletes the library file, after the question.
    void Clear();

    // The add: room for `count` more rows, then the read documents recorded at the end
    // of the list, as many as a frame allows (all of them when `pace` is AllNow). Returns
    // how many of `read`, from its front, were recorded, or nothing when the writer held
    // the library and the documents must wait a turn.
    enum class Pace { Sliced, AllNow };
    void ReserveRows(std::size_t count);
    std::optional<std::size_t> AppendDocuments(std::vector<vlm::DocumentRecord>& read,
                                               vlm::AddLookups& lookups, Pace pace);
    // The rows appended since the list held `sortedCount` merged into their places.
    void MergeAppendedRows(std::size_t sortedCount);
    // The refresh: the rows the user selected are marked, and a document read again is
    // recorded into its record and row.
    void SelectRows(const std::vector<int>& rows);
    void RecordRefreshed(const std::string& path, const vlm::DocumentRecord& record);
    // Removes the rows at `positions` (ascending) and their records, then sorts.
    void RemoveRows(const std::vector<std::size_t>& positions);
    // The row listing `key`, or -1.
    int RowOfKey(std::string_view key) const;
    // Points the row listing `key` at the document found at `newPath`, its record kept;
    // false, after a warning, when that cannot be done.
    bool RelocateRow(std::string_view key, const std::string& newPath);

    // The index tree built again from the rows, behind the window (IndexJob);
    // FinishPendingIndex waits for it and shows it now.
    void RebuildIndex();
    void FinishPendingIndex();

    // Runs a search into the results (SearchLibrary's arguments); true when found.
    bool Search(const std::string& term, int type, bool ignoreCase, bool clearFirst,
                bool wholeField);
    void ClearResults();

signals:
    // A load's rows, layout and index tree are shown.
    void Loaded();

private:
    // Puts what a load behind the window read in place of the library in use.
    void Install(LoadJob::Loaded& loaded);
    // Shows what a load put into the library state: layout, index tree, file facts.
    void ShowLoadedLibrary(bool failed);
    void ApplyFileFacts(const std::vector<std::string>& keys,
                        const std::vector<std::pair<std::string, std::string>>& cells);

    vlm::LibraryState& m_library;
    LibraryPanel& m_panel;
    vlm::UserDialogs& m_dialogs;
    LibrarySession m_session;
    // The row IndexOf found last, with the path asked for and the row's key then.
    mutable std::string m_foundPath, m_foundKey;
    mutable int m_foundRow = -1;
    LoadJob m_loading;
    IndexJob m_index;
    FileFactsJob m_facts; // last: stopped and joined before the rest goes
};

} // namespace vlmapp
