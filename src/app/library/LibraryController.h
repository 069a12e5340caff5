#pragma once
// The library in the window: loading it, the reading state the reader stores in each
// document's record, the list commands (adding, importing, refreshing, checking,
// deleting, clearing, sorting, the check boxes), the searches and the index tree, the
// maximised view and opening a row.
//
// The library file is held in one session in memory: every read and change of it goes
// through that session and is saved behind the window. The slow part of adding and
// refreshing documents and of the missing-files check runs on a worker (LibraryWork).

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <string>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/library/LibraryWork.h"
#include "app/common/Busy.h"
#include "core/document/DocumentFiles.h"
#include "core/document/FileSession.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class LibraryPanel;
struct ReaderState;

class LibraryController : public QObject {
    Q_OBJECT
public:
    // The library file is held in a session that saves through `writer`.
    LibraryController(ReaderState& state, BusyState& busy, LibraryPanel& panel,
                      AppDialogs& appDialogs, vlm::UserDialogs& dialogs,
                      const vlm::DocumentFiles& files, vlm::BackgroundWriter& writer,
                      QWidget* dialogParent);
    ~LibraryController() override;

    // Makes `path` the library in use and shows its rows, column layout and index tree.
    void LoadLibrary(const std::string& path);
    // The same with the file read and parsed off the window's thread: the window paints
    // and answers meanwhile, while it counts as busy (commands wait, hand-overs queue).
    // A missing library is created and loaded at once, as LoadLibrary does.
    void LoadLibraryBehind(const std::string& path);
    bool IsLoading() const { return m_loadBusy.has_value(); }
    const std::string& LibraryFile() const;

    // The row of a document (by its full path), or -1.
    int IndexOf(const std::string& path) const;

    // The document's record in the library file.
    std::string ItemValue(const std::string& path, const std::string& key,
                          const std::string& fallback) const;
    std::int32_t ItemInteger(const std::string& path, const std::string& key) const;
    void SetItemValue(const std::string& path, const std::string& key, const std::string& value);
    // Several keys in one change: one save of the library for all of them.
    void SetItemValues(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values);
    void SetItemInteger(const std::string& path, const std::string& key, std::int32_t value);

    // The Last Chapter (when `withChapter`) and Last Pos cells of a listed document's row.
    void UpdateReadingColumns(const std::string& path, const std::string& chapter, int position,
                              bool withChapter);
    // After a section of the open document is shown: LastRead, LastChapter and LastPos
    // into its record and row.
    void RecordSectionShown(const QString& name, int position);
    // LastRead := now, into the record and the row.
    void RecordLastRead(const std::string& path);

    // The automatic add of an opened document: the row comes at the end of the list,
    // which is neither sorted nor re-indexed for it.
    void AddToLibrary(const std::string& path);
    // Two or more files handed over by another start of the program.
    void AddHandedOverFiles(const QStringList& files);
    void AddDroppedFiles(const QStringList& files);
    // The add command: files chosen in a file dialog.
    void AddChosenFiles();
    // Adds the recent files (`recent`, as the configuration lists them), after the question.
    void ImportRecentFiles(std::vector<std::string> recent);
    // Refreshes every selected or checked row, after "Are you sure?".
    void RefreshMarkedRows();
    void CheckMissingEntries();
    void DeleteCheckedEntries();
    void ClearLibrary();
    void ChangeChecks(int change); // a vlm::CheckChange
    // A click on a column header: the lists are sorted by that column, which is kept.
    void SortBy(int column);
    // A click on a value of the index tree: after the user agrees, the results list
    // holds the rows with that value.
    void SearchIndexValue(int kind, const QString& value);
    // The search box (Enter or its button), a term from its history menu.
    void SimpleSearch(const QString& term);
    void ClearResults();
    // The search dialog, and the search it asks for.
    void RunSearchDialog();
    // Runs a search.
    void Search(const std::string& term, int type, bool ignoreCase, bool clearFirst, bool wholeField);

    // The library file's content as the session holds it (null without a library file),
    // and a change of it that is saved behind the window.
    const vlm::IniFile* LibraryStore() const;
    void EditLibrary(const std::function<void(vlm::IniFile&)>& change);

    // Whether documents are being read or files looked for behind the window; the list
    // commands wait meanwhile.
    bool IsWorking() const { return m_work.IsRunning() || !m_readForAdding.empty() || m_finishPending; }
    // Stops the work behind the window and records what was done (the stop button; the
    // close, which lets the automatic add of an opened book finish).
    enum class KeepAutomaticAdds { No, Yes };
    void StopWork(KeepAutomaticAdds keep = KeepAutomaticAdds::No);
    // Waits for the work behind the window and records it: tests, and the close.
    void FinishWork();

    void ToggleMaximized();
    void OpenRow(int row, bool results);
    void FillSearchHistory();
    // The layout of the library list kept in the library file.
    void SaveLayout();
    // Saves the library's recorded changes now and waits for them.
    void FlushSaves();

signals:
    void MaximizedChanged(bool maximized);
    void OpenRequested(const QString& path);
    // The list commands' conditions may have changed (work started or ended).
    void CommandsChanged();

private:
    // A session on the library file, creating the file when it is missing (after a
    // clear, or a library set but never written); null when that fails (reported).
    vlm::FileSession* Session();
    void ScheduleSave();
    // What a batch of added files asks for once it is read and recorded.
    struct AddRequest {
        std::vector<std::string> paths;
        bool sortAndIndex = true;  // the automatic add leaves the row at the end
        bool announceIndexing = false;
        bool report = true;        // the "Added ... Files" status line
        bool copyIntoLibrary = false;
        int failedCopies = 0;
    };
    void StartAdding(AddRequest request);
    void RecordAdded(std::vector<LibraryWork::Done>&& batch);
    // Records what was read for the add under way, a slice per turn of the event loop
    // and not while the writer takes a snapshot of the library; all at once when `now`.
    void RecordReadDocuments(bool now);
    // Builds the add's lookups a step per turn while the worker reads, so that recording
    // can begin with the first documents read.
    void PrepareLookupsAhead(unsigned generation);
    // The next of those steps: the rows' keys, then the file's list.
    void PrepareLookupsStep(vlm::FileSession& session);
    void FinishAdding(bool stopped);
    void RecordRefreshed(std::vector<LibraryWork::Done>&& batch);
    void FinishRefreshing(bool stopped);
    void RebuildIndex();
    void ReportDocumentFailure(const std::string& path, const vlm::Error& error, const char* what);
    // Fills the Modified and Size cells left empty by the load, off the window's thread,
    // a slice at a time as they come.
    void FillFileFactsBehind();
    struct LoadedLibrary;
    void FinishLoadBehind(unsigned generation, std::shared_ptr<LoadedLibrary> loaded);
    // Shows what a load put into the library state: layout, index tree, file facts.
    void ShowLoadedLibrary();
    void ApplyFileFacts(unsigned generation, const std::vector<std::string>& keys,
                        const std::vector<std::pair<std::string, std::string>>& cells);
    void AddFiles(const QStringList& files, bool setCurrentDir, bool announceIndexing);
    bool LibraryFileOnDisk();
    void ReportWriteFailure(const std::string& message);

    ReaderState& m_state;
    BusyState& m_busy;
    LibraryPanel& m_panel;
    AppDialogs& m_appDialogs; // the file chooser
    vlm::UserDialogs& m_dialogs;
    const vlm::DocumentFiles& m_files;
    vlm::BackgroundWriter& m_writer;
    QWidget* m_dialogParent;
    LibraryWork m_work;
    AddRequest m_adding;                    // the add under way
    std::vector<AddRequest> m_waitingAdds;  // adds that came while other work ran
    std::vector<std::string> m_addFailures; // "name: reason" of the add under way
    int m_added = 0;
    std::size_t m_rowsBeforeAdd = 0; // rows listed (and sorted) when the add began
    vlm::AddLookups m_addLookups; // kept between the batches of the add under way
    std::vector<vlm::DocumentRecord> m_readForAdding; // read, not recorded yet
    bool m_indexPending = false; // the index tree waits for its own turn of the event loop
    bool m_recordScheduled = false; // RecordReadDocuments is due in a coming turn
    unsigned m_addGeneration = 0;   // tells a step scheduled for an earlier add to stop
    std::optional<bool> m_finishPending; // the worker ended (stopped or not); recording goes on
    // The row IndexOf found last, with the path asked for and the row's key then.
    mutable std::string m_foundPath, m_foundKey;
    mutable int m_foundRow = -1;
    // The library file in memory: the reading state of every page turn goes here and is
    // saved behind the window, not into a file of tens of MB on each turn.
    std::unique_ptr<vlm::FileSession> m_session;
    QTimer m_saveTimer; // gathers the edits of a second into one save
    bool m_writeFailureShown = false;
    unsigned m_factsGeneration = 0; // results of an older load are dropped
    unsigned m_loadGeneration = 0;
    std::optional<BusyGuard> m_loadBusy; // while a library is read behind the window
    std::jthread m_loadWorker;
    std::jthread m_factsWorker;     // last: stopped and joined before the rest goes
};

} // namespace vlmapp
