#pragma once
// The library in the window: loading it, the reading state the reader stores in each
// document's record, adding documents (the automatic add, dropped files, files handed
// over by a second start), the maximised view, the search history and opening a row.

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

#include "app/shell/Busy.h"
#include "core/document/DocumentFiles.h"
#include "core/document/FileSession.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class LibraryPanel;
struct ReaderState;

class LibraryController : public QObject {
    Q_OBJECT
public:
    // The library file is held in a session that saves through `writer`.
    LibraryController(ReaderState& state, BusyState& busy, LibraryPanel& panel,
                      vlm::UserDialogs& dialogs, const vlm::DocumentFiles& files,
                      vlm::BackgroundWriter& writer);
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

    void AddToLibrary(const std::string& path);
    // Two or more files handed over by another start of the program.
    void AddHandedOverFiles(const QStringList& files);
    void AddDroppedFiles(const QStringList& files);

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

private:
    // Runs an operation that works on the library file itself (adding, the layout): what
    // the session holds is saved first, and what the operation wrote is read back after.
    void OnTheFile(const std::function<void()>& operation);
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
    void ReportWriteFailure(const std::string& message);

    ReaderState& m_state;
    BusyState& m_busy;
    LibraryPanel& m_panel;
    vlm::UserDialogs& m_dialogs;
    const vlm::DocumentFiles& m_files;
    vlm::BackgroundWriter& m_writer;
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
