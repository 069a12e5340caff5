#pragma once
// The reader's one long-lived window. It assembles the program: it holds the reader's
// settings, the open book and the library's rows, makes the commands from their table,
// the menus and the toolbar, puts the contents, page and library panels into their
// splitters, creates the controllers and wires signals to them. The start and close
// sequences live in ReaderLifecycle, full screen and the window's place in ReadingComforts,
// the behaviour in the controllers and the widgets in the panels.

#include <QMainWindow>
#include <memory>
#include <vector>

#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/settings/SettingsController.h"
#include "app/shell/CoreReports.h"
#include "app/shell/WindowColours.h"
#include "app/viewer/ViewerController.h"
#include "core/library/LibraryState.h"
#include "core/platform/BackgroundWriter.h"
#include "core/settings/Configuration.h"
#include "core/text/Color.h"

class QSplitter;
class QToolBar;
class QToolButton;

namespace vlmapp {

class BookmarksController;
class FavoriteFilesController;
class ContentsPanel;
class DocumentController;
class FindBar;
class FindController;
class FullTextController;
class FullTextView;
class HighlightsController;
class ImportController;
class LibraryController;
class LibraryPanel;
class PagePanel;
class ReaderCommands;
class ReaderLifecycle;
class ReaderMenus;
class ReadingComforts;
class SingleInstance;
struct CommandRow;

class MainWindow : public QMainWindow, private NavigationControls, private SettingsWindow {
    Q_OBJECT
public:
    // `dialogs` answers every question and shows every warning; it must outlive the
    // window. `folders` says where the configuration and library live.
    MainWindow(AppDialogs& dialogs, const vlm::DataFolders& folders, const QStringList& parameters,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The settings (changed through their methods, saved behind), the open book and the
    // library's rows, for tests and tools that look at the window.
    ReaderSettings& Settings() { return m_readerSettings; }
    const OpenBook& Book() const { return m_book; }
    const vlm::LibraryState& Library() const { return m_libraryState; }
    // The configuration file, held in memory from start to close: read from here, changed
    // here, saved behind the window's back (FlushSaves waits for it).
    vlm::FileSession& Configuration();
    const BusyState& Busy() const { return m_busy; }

    // Starts opening a document; it is read behind the window and shown once read.
    void LoadDocument(const QString& path);
    bool IsOpening() const;
    // Whether documents are being read or files looked for behind the library panel.
    bool IsLibraryWorking() const;
    // Files given to a second start of the program: one is opened, more are added to the
    // library. Queued while the window is busy.
    void OnFilesHandedOver(int count, const QStringList& parameters);
    // Connects the hand-over channel; null when there is none.
    void SetSingleInstance(SingleInstance* instance);

    // Waits for an open under way and until every change of the open document and the
    // library is on disk (for tests and for programs that read the file next).
    void FlushSaves();
    // Writes now what the sessions already handed to their writer; safe on any thread
    // (the signal watchdog's, while this window's thread is stuck).
    void FlushWriter() { m_writer.Flush(); }
    // Enables each command as the open document and the library allow.
    void UpdateCommandStates();
    bool IsAutoScrolling() const;
    // Shows the window where and as large as the user left it (maximised the first time).
    void ShowAsLastLeft();
    // True once the start-up work (the first show and the delayed open) is done.
    bool IsStarted() const;

signals:
    void Started();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // MainWindowCommands.cpp: the table of commands, the facts their rules read
    // (UpdateCommandStates), the toolbar and the menus.
    std::vector<CommandRow> CommandTable();
    void BuildToolbar();
    void BuildMenus();
    void ShowDocumentProperties();
    // This file.
    void BuildPanels();
    void CreateControllers();
    void ConnectPanels();
    // A recent or favourite file picked from a menu, when it is there.
    void OpenListedFile(const QString& path);
    void SetNavigationEnabled(bool enabled) override;
    // What the settings change in the window.
    void ApplyPanelOptions() override;
    vlm::WindowLayout CurrentLayout() const override;
    std::string LibraryFile() const override;
    void ReloadLibrary(const std::string& path) override;
    void PauseAutoScroll() override;
    void ResumeAutoScroll() override;
    void ShowWithOptions() override;

    // Declared first so that it outlives the sessions it writes for.
    vlm::BackgroundWriter m_writer;
    AppDialogs& m_dialogs;
    CoreReports m_coreReports; // what the core's operations report through
    // Holds the configuration session, which everything that reads or changes the
    // configuration is handed; made before the parts that hold it, gone after them.
    std::unique_ptr<ReaderLifecycle> m_lifecycle;
    ReaderSettings m_readerSettings;
    // After the writer: the book's session saves through it.
    OpenBook m_book;
    // The library's rows and results: the panel's models show them, and only the library
    // store changes them.
    vlm::LibraryState m_libraryState;
    BusyState m_busy;
    vlm::SystemColorTable m_systemColors;
    WindowColours m_windowColours; // the panels in the page's colours

    ReaderCommands* m_commands = nullptr; // a child of the window, as its actions are
    QToolBar* m_toolbar = nullptr;
    QToolButton* m_bookmarksButton = nullptr;
    ReaderMenus* m_menus = nullptr; // a child of the window

    QSplitter* m_libraryBelow = nullptr;   // the reading area above the library
    QSplitter* m_contentsBeside = nullptr; // the contents panel beside the page
    ContentsPanel* m_contents = nullptr;
    PagePanel* m_page = nullptr;
    LibraryPanel* m_library = nullptr;
    FindBar* m_findBar = nullptr;

    std::unique_ptr<ViewerController> m_viewer;
    std::unique_ptr<LibraryController> m_libraryController;
    std::unique_ptr<BookmarksController> m_bookmarks;
    std::unique_ptr<FavoriteFilesController> m_favoriteFiles;
    std::unique_ptr<DocumentController> m_documents;
    std::unique_ptr<FindController> m_find;
    std::unique_ptr<HighlightsController> m_highlights;
    std::unique_ptr<SettingsController> m_settingsController;
    std::unique_ptr<ReadingComforts> m_comforts;
    std::unique_ptr<ImportController> m_import;
    // Last, so that it goes first: indexing stops before the rest of the window goes.
    std::unique_ptr<FullTextController> m_fullText;
    FullTextView* m_fullTextView = nullptr;
};

} // namespace vlmapp
