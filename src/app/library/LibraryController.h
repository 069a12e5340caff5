#pragma once
// The library feature as the window and the reading coordinator see it: one object that
// takes the library commands and hands each to the part that does it.
//
//   LibraryStore             the library in memory: rows, results, index tree, layout,
//                            and the file's session (LibrarySession) with the records
//   AddJob, RefreshJob,      the long list commands; their slow half runs on the one
//   MissingFilesJob          work runner (LibraryWork), one run at a time
//   LibrarySearchController  the search box, the index tree's values, the search dialog
//   FolderWatchJob           the documents saved into the library folder, added by
//                            themselves
//
// What it decides itself: whether a list command may start now (the window idle, no work
// behind it, a library in use), how work behind the window is stopped and finished, the
// library's maximised view and opening a row.
//
// Threads: the window's thread only. Ownership: it owns the parts above; the reader's
// state, the busy state, the panel, the dialogs, the document files and the writer are
// the window's and must outlive it.

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/common/Busy.h"
#include "app/library/AddJob.h"
#include "app/library/FolderWatchJob.h"
#include "app/library/LibrarySearchController.h"
#include "app/library/LibraryStore.h"
#include "app/library/LibraryWork.h"
#include "app/library/MissingFilesJob.h"
#include "app/library/RefreshJob.h"
#include "core/document/DocumentFiles.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class LibraryPanel;
class ReaderSettings;

class LibraryController : public QObject {
    Q_OBJECT
public:
    // `library` holds the rows the panel shows; only the store changes it (through the
    // panel's models, so the views hear of every change). The library file is held in a
    // session that saves through `writer`.
    LibraryController(vlm::LibraryState& library, ReaderSettings& settings, BusyState& busy,
                      LibraryPanel& panel, AppDialogs& appDialogs, vlm::UserDialogs& dialogs,
                      const vlm::DocumentFiles& files, vlm::BackgroundWriter& writer,
                      QWidget* dialogParent);
    ~LibraryController() override;

    // Makes `path` the library in use (LibraryStore::Load, LoadBehind), after the work
    // behind the window is recorded into the library it was for.
    void LoadLibrary(const std::string& path);
    void LoadLibraryBehind(const std::string& path);

    // The row of a document and its record: see LibraryStore.
    int IndexOf(const std::string& path) const { return m_store.IndexOf(path); }
    std::string ItemValue(const std::string& path, const std::string& key,
                          const std::string& fallback) const {
        return m_store.Session().ItemValue(path, key, fallback);
    }
    std::int32_t ItemInteger(const std::string& path, const std::string& key) const {
        return m_store.Session().ItemInteger(path, key);
    }
    void SetItemValues(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values) {
        m_store.Session().SetItemValues(path, values);
    }
    void SetItemInteger(const std::string& path, const std::string& key, std::int32_t value) {
        m_store.Session().SetItemInteger(path, key, value);
    }
    void UpdateReadingColumns(const std::string& path, const std::string& chapter, int position,
                              bool withChapter) {
        m_store.UpdateReadingColumns(path, chapter, position, withChapter);
    }
    // After a section of the open document is shown: its reading state into the library.
    void RecordSectionShown(const std::string& path, const QString& name, int position);
    void RecordLastRead(const std::string& path) { m_store.RecordLastRead(path); }
    void RecordEditedProperties(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& values) {
        m_store.RecordEditedProperties(path, values);
    }

    // The automatic add of an opened document: the row comes at the end of the list,
    // which is neither sorted nor re-indexed for it.
    void AddToLibrary(const std::string& path);
    // Two or more files handed over by another start of the program.
    void AddHandedOverFiles(const QStringList& files);
    void AddDroppedFiles(const QStringList& files);
    // The add command: files chosen in a file dialog.
    void AddChosenFiles();
    // Documents an import has just written into the library folder.
    void AddImportedFiles(const QStringList& files);
    // Documents found in the library folder (FolderWatchJob) that the library lacks.
    void AddFromLibraryFolder(std::vector<std::string> paths);
    // Adds the recent files (`recent`, as the configuration lists them), after the question.
    void ImportRecentFiles(std::vector<std::string> recent);
    // The list commands; each does nothing while the window is busy or work runs.
    void RefreshMarkedRows();
    void CheckMissingEntries();
    // The checked rows, or the selected ones when none is checked, after the question.
    void DeleteCheckedEntries();
    void ClearLibrary();
    bool HasCheckedRows() const;
    void ChangeChecks(int change) { m_store.ChangeChecks(change); } // a vlm::CheckChange
    // A click on a column header: the lists are sorted by that column, a second click on
    // it reverses the order; both are kept.
    void SortBy(int column) { m_store.SortBy(column); }

    // The searches: see LibrarySearchController.
    void SearchIndexValue(int kind, const QString& value) {
        m_search.SearchIndexValue(kind, value);
    }
    void SimpleSearch(const QString& term) { m_search.SimpleSearch(term); }
    void ClearResults() { m_search.ClearResults(); }
    void RunSearchDialog() { m_search.RunSearchDialog(); }
    void FillSearchHistory() { m_search.FillSearchHistory(); }

    // Whether documents are being read or files looked for behind the window; the list
    // commands wait meanwhile. (A scan of the library folder does not hold them up: what
    // it finds is added as any add is.)
    bool IsWorking() const { return m_work.IsRunning() || m_adding.IsRecording(); }
    // Stops the work behind the window and records what was done (the stop button; the
    // close, which lets the automatic add of an opened book finish).
    enum class KeepAutomaticAdds { No, Yes };
    void StopWork(KeepAutomaticAdds keep = KeepAutomaticAdds::No);
    // Waits for the work behind the window and records it: tests, and the close.
    void FinishWork();

    void ToggleMaximized();
    bool IsMaximized() const { return m_maximized; }
    // The rows and results as loaded and changed, and the library file in use.
    const vlm::LibraryState& State() const { return m_store.State(); }
    const std::string& LibraryFile() const { return m_store.LibraryFile(); }
    bool IsUsable() const { return m_store.IsUsable(); }
    // Opens the document of a row; one whose file is missing: see OfferMissingFile.
    void OpenRow(int row, bool results);
    // The layout of the library list kept in the library file.
    void SaveLayout() { m_store.SaveLayout(); }
    // Saves the library's recorded changes now and waits for them.
    void FlushSaves() { m_store.Session().FlushSaves(); }
    // The library file's session, when one is held (null otherwise): the close rescues
    // what it could not save.
    vlm::FileSession* HeldFileSession() { return m_store.Session().Held(); }

signals:
    void MaximizedChanged(bool maximized);
    void OpenRequested(const QString& path);
    // Books in other formats among the files given to an add: they are imported, and the
    // documents made of them come back through AddImportedFiles.
    void ImportRequested(const QStringList& files);
    // The list commands' conditions may have changed (work started or ended).
    void CommandsChanged();

private:
    // Whether a list command may start: the window idle, no work behind it, a library.
    bool CanStartCommand() const;
    // A row whose file is gone was opened: the user may look for the file (the row then
    // lists it where it was found, and it opens) or remove the row.
    void OfferMissingFile(const std::string& key, const std::string& path);
    void AddFiles(const QStringList& files, bool setCurrentDir, bool announceIndexing);
    // Watches the options' library folder while a library is in use.
    void WatchLibraryFolder();

    ReaderSettings& m_settings;
    BusyState& m_busy;
    vlm::UserDialogs& m_dialogs;
    LibraryPanel& m_panel;
    AppDialogs& m_appDialogs; // the file chooser
    QWidget* m_dialogParent;
    LibraryStore m_store;
    LibraryWork m_work; // one run at a time, for all the jobs
    AddJob m_adding;
    RefreshJob m_refreshing;
    MissingFilesJob m_missingFiles;
    bool m_maximized = false; // the library panel fills the window
    LibrarySearchController m_search;
    FolderWatchJob m_watch;
};

} // namespace vlmapp
