#pragma once
// The reader's one long-lived window. It assembles the program: it owns the reader's
// settings, the open book and the library's rows, builds the actions, menus and toolbar, puts the
// contents, page and library panels into their splitters, creates the controllers and wires signals
// to them. The behaviour lives in the controllers; the widgets live in the panels.

#include <QMainWindow>
#include <QSet>
#include <QTimer>
#include <memory>

#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/settings/SettingsController.h"
#include "app/viewer/ViewerController.h"
#include "core/document/DocumentFiles.h"
#include "core/library/LibraryState.h"
#include "core/platform/BackgroundWriter.h"
#include "core/settings/UnsavedChanges.h"
#include "core/text/Color.h"

class QAction;
class QMenu;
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
class LibraryController;
class LibraryPanel;
class PagePanel;
class ReaderMenus;
class SingleInstance;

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
    vlm::FileSession& Configuration() { return *m_configuration; }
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
    bool IsStarted() const { return m_started; }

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
    // MainWindowActions.cpp: the commands, the toolbar and the reader's menu.
    void BuildActions();
    void BuildToolbar();
    void BuildMenus();
    // A recent or favourite file picked from a menu, when it is there.
    void OpenListedFile(const QString& path);
    // MainWindowThemes.cpp: what the settings change in the window.
    void ApplyPanelOptions() override;
    vlm::WindowLayout CurrentLayout() const override;
    // The layout with the sizes of the panels on screen now, and with the window's place
    // when `windowPlace` (a window never shown has none worth keeping).
    vlm::WindowLayout LayoutOnScreen(bool windowPlace) const;
    std::string LibraryFile() const override;
    void ReloadLibrary(const std::string& path) override;
    void PauseAutoScroll() override;
    void ResumeAutoScroll() override;
    void ShowWithOptions() override;
    // MainWindowLifecycle.cpp: the start and close sequences.
    void OpenConfiguration();
    void LoadSettings();
    void ApplySettingsToWindow();
    void SaveSettingsOnClose();
    // The settings, with the sizes of the window's parts as they are on screen, into the
    // configuration (saved behind); a change reaches it within half a second.
    void ScheduleSettingsSave();
    void SaveSettingsBehind(const vlm::WindowLayout& layout);
    // At the close, for a file whose save still fails: offers to save a copy elsewhere,
    // else keeps our unsaved changes in a recovery file; says what was at stake.
    void RescueUnsavedChanges(vlm::FileSession& session, vlm::FileRole role);
    // At the start: offers to apply the changes an earlier close could not save.
    void OfferRecoveredChanges();
    std::string RecoveryFolder() const;
    // MainWindowReading.cpp: the reading comforts (keys, text size, find, full screen,
    // the window's place on the desktop).
    void BuildReadingActions();
    void ConnectReading();
    void ApplyWindowGeometry();
    void KeepReadingAreaLarge();
    // This file.
    void BuildPanels();
    void ConnectCommands();
    void ConnectPanels();
    void OnFirstShow();
    void OpenStartupDocument();
    void FinishStart();
    void SetLibraryMaximized(bool maximized);
    // Full screen shows the reading area alone; leaving it brings back the panels and
    // the window state from before.
    void SetFullScreen(bool on);
    void SetNavigationEnabled(bool enabled) override;
    // A save of the open document failed on the writer's thread: said once per document.
    void OnSaveFailed(const QString& path, const QString& message);

    // What the core operations report through: warnings and questions go to the
    // dialogs, status texts to the footer, progress to the library's bar.
    class CoreDialogs : public vlm::UserDialogs {
    public:
        explicit CoreDialogs(MainWindow& window) : m_window(window) {}
        void ShowWarning(const std::string& title, const std::string& message) override;
        bool AskQuestion(const std::string& question) override;
        void ShowStatus(const std::string& message) override;
        void SetProgress(int position, int maximum, bool visible) override;

    private:
        MainWindow& m_window;
    };

    // Declared first so that it outlives the document session it writes for.
    vlm::BackgroundWriter m_writer;
    // Read once when the window is created; every part that reads or changes the
    // configuration is handed this one session.
    std::unique_ptr<vlm::FileSession> m_configuration;
    ReaderSettings m_readerSettings;
    // After the writer: the book's session saves through it.
    OpenBook m_book;
    // The library's rows and results: the panel's models show them, and only the library
    // store changes them.
    vlm::LibraryState m_libraryState;
    BusyState m_busy;
    AppDialogs& m_dialogs;
    CoreDialogs m_coreDialogs;
    vlm::DataFolders m_folders;
    std::string m_configFile;
    QStringList m_parameters; // the command line, program path excluded
    bool m_firstShow = true;
    QString m_workFolderError;
    std::string m_pendingWarning; // shown once the window is on screen
    vlm::SystemColorTable m_systemColors;
    std::unique_ptr<vlm::DocumentFiles> m_files;

    // Commands, with the object names the tests and style sheets find them by.
    QAction* m_exitAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_backAction = nullptr;
    QAction* m_nextAction = nullptr;
    QAction* m_contentsAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_addBookmarkAction = nullptr;
    QAction* m_removeBookmarkAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_libraryAction = nullptr;
    QAction* m_libraryAddAction = nullptr;
    QAction* m_libraryEditAction = nullptr;
    QAction* m_libraryDeleteAction = nullptr;
    QAction* m_librarySearchAction = nullptr;
    QAction* m_libraryCheckAction = nullptr;
    QAction* m_welcomeAction = nullptr;
    QAction* m_importRecentAction = nullptr;
    QAction* m_libraryRefreshAction = nullptr;
    QAction* m_libraryClearAction = nullptr;
    QAction* m_propertiesAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_toolbarAction = nullptr;
    QAction* m_autoScrollAction = nullptr;
    QAction* m_checkAllAction = nullptr;
    QAction* m_uncheckAllAction = nullptr;
    QAction* m_invertChecksAction = nullptr;
    QAction* m_checkBookmarksAction = nullptr;
    QAction* m_addFavoriteFileAction = nullptr;
    QAction* m_deleteFavoriteFileAction = nullptr;
    QAction* m_checkFavoriteFilesAction = nullptr;
    QAction* m_favoritesManagerAction = nullptr;
    QAction* m_maximizeLibraryAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_findNextAction = nullptr;
    QAction* m_findPreviousAction = nullptr;
    QAction* m_biggerTextAction = nullptr;
    QAction* m_smallerTextAction = nullptr;
    QAction* m_defaultTextAction = nullptr;
    QAction* m_fullScreenAction = nullptr;
    // Commands whose dialogs are not part of the window yet: shown, never enabled.
    QSet<QAction*> m_laterActions;

    QToolBar* m_toolbar = nullptr;
    QToolButton* m_bookmarksButton = nullptr;
    QToolButton* m_themesButton = nullptr;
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

    // What full screen hid, put back when it ends.
    struct BeforeFullScreen {
        bool toolbar = true, contents = true, library = true, maximized = false;
    } m_beforeFullScreen;
    std::unique_ptr<SettingsController> m_settingsController;

    QTimer m_commandStateTimer; // keeps the commands' enabled states current
    QTimer m_delayedOpen;       // opens the start-up document once the window is painted
    QTimer m_settingsSave;      // a settings change on its way to the configuration
    QSet<QString> m_saveFailuresShown;
    bool m_started = false;
    bool m_closed = false;
};

} // namespace vlmapp
