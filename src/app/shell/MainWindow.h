#pragma once
// TfrmMain, the reader's one long-lived window and the hub of the program. It owns the
// long-lived state (options, the open document, the library rows, the flags) and the
// widgets; the behaviour lives in controllers that work on this window: the viewer, the
// document loader, the library and the bookmarks. Widgets and actions keep the object
// names that the program and its tests find them by.

#include <QMainWindow>
#include <QSet>
#include <QTimer>
#include <memory>

#include "core/document/DocumentFiles.h"
#include "core/document/DocumentModel.h"
#include "core/library/LibraryState.h"
#include "core/settings/Configuration.h"
#include "core/options/ReaderOptions.h"
#include "app/shell/AppDialogs.h"
#include "core/text/Color.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QLineEdit;
class QFrame;
class QWidget;

namespace vlmapp {

class HtmlPanel;
class ViewerController;
class DocumentController;
class LibraryController;
class BookmarksController;
class LibraryTableModel;
class SingleInstance;

// Everything the program knows between events.
struct ReaderState {
    vlm::DataFolders folders;
    std::string ConfigFile;
    vlm::ReaderOptions Options;
    vlm::WindowLayout Layout;
    vlm::DocumentState Document;
    std::vector<std::string> FileFavList;
    vlm::LibraryState Library;
    bool Busy = false;
    bool FirstShow = true;
    bool LibraryMaximized = false;
    QStringList Parameters; // the command line, program path excluded
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `dialogs` answers every question and shows every warning; it must outlive the
    // window. `folders` says where the configuration and library live.
    TfrmMain(AppDialogs& dialogs, const vlm::DataFolders& folders, const QStringList& parameters,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    ReaderState& State() { return m_state; }
    AppDialogs& Dialogs() { return m_dialogs; }
    // What the core operations report through: warnings and questions go to Dialogs(),
    // status texts to the footer, progress to the library's bar.
    vlm::UserDialogs& Core() { return m_coreDialogs; }
    // Why working copies cannot be made (no private folder); empty when they can.
    const QString& WorkFolderError() const { return m_workFolderError; }
    const vlm::DocumentFiles& Files() const { return *m_files; }
    const vlm::SystemColorTable& SystemColors() const { return m_systemColors; }

    ViewerController& Viewer() { return *m_viewer; }
    DocumentController& Documents() { return *m_documents; }
    LibraryController& Library() { return *m_library; }
    BookmarksController& Bookmarks() { return *m_bookmarks; }

    // Operations that several controllers call.
    void ShowWarning(const std::string& title, const std::string& message);
    bool AskQuestion(const std::string& question);
    void ShowStatus(const QString& message);
    void LoadDocument(const QString& path);
    void ProcessMessages();
    bool StatusShowing() const;
    // Enables an action unless its feature is not wired into this window yet.
    void EnableAction(QAction* action, bool enabled);
    // Starts the viewer timers as the options say (tmrScroll on exactly when AutoScroll).
    void ApplyAutoScroll();

    // Widgets, by the names the program uses.
    QToolBar* ToolBar1 = nullptr;
    QWidget* pnlTOC = nullptr;
    QLabel* Panel2 = nullptr;
    QTabWidget* pcTOC = nullptr;
    QListWidget* lvTOC = nullptr;
    QListWidget* lvFav = nullptr;
    QToolBar* tbFav = nullptr;
    QWidget* pnlReader = nullptr;
    QFrame* pnlHeader = nullptr;
    QLabel* stHeaderLeft = nullptr;
    QLabel* stHeaderCenter = nullptr;
    QLabel* stHeaderRight = nullptr;
    HtmlPanel* htmPreview = nullptr;
    QFrame* pnlFooter = nullptr;
    QLabel* pnlFooterCaption = nullptr; // the footer bar's own caption: the status line
    QLabel* stFooterLeft = nullptr;
    QLabel* stFooterCenter = nullptr;
    QLabel* stFooterRight = nullptr;
    QWidget* pnlLibrary = nullptr;
    QProgressBar* pbar = nullptr;
    QWidget* pnlQuick = nullptr;
    QTreeWidget* tvQuick = nullptr;
    QLineEdit* txtSearch = nullptr;
    QToolButton* btnSearchMRU = nullptr;
    QTabWidget* pcLibrary = nullptr;
    QToolBar* tbLibrary = nullptr;
    QTreeView* lvLibrary = nullptr;
    QTreeView* lvResults = nullptr;
    QLabel* stResults = nullptr;
    QToolButton* btnFavs = nullptr;
    QToolButton* btnFavFiles = nullptr;
    QToolButton* btnThemeSelector = nullptr;
    QSplitter* spltMain = nullptr;    // the table of contents beside the reader
    QSplitter* spltLibrary = nullptr; // the reader above the library
    QSplitter* spltQuick = nullptr;   // the index tree beside the lists
    LibraryTableModel* libraryModel = nullptr;
    LibraryTableModel* resultsModel = nullptr;

    // Actions, in declaration order.
    QAction *actFileExit, *actFileOpen, *actNavBack, *actNavForward, *actnavTOC,
        *actFileSettings, *actFavAdd, *actFavDelete, *actEditCopy, *actLibrary, *actLibraryAdd,
        *actLibraryEdit, *actLibraryDelete, *actLibrarySearch, *actLibraryCheck, *actFileNew,
        *actLibraryImportMRU, *actLibraryRefresh, *actLibraryClear, *actFileProperties,
        *actHelpAbout, *actToolbar, *actFileAutoScrollToggle, *actLibraryCheckAll,
        *actLibraryUnCheckAll, *actLibraryCheckInvert, *actFavCheck, *actFFavAdd, *actFFavDelete,
        *actFFavCheck, *actFFavManager, *actLibraryMaximize;

    // Popup menus, rebuilt when they open.
    QMenu* popReader = nullptr;
    QMenu* popMRU = nullptr;
    QMenu* popFavs = nullptr;
    QMenu* popFileFavs = nullptr;
    QMenu* popTheme = nullptr;
    QMenu* popSimpleSearchMRU = nullptr;
    QMenu* mnuReaderFavorites = nullptr;
    QMenu* mnuReaderTOC = nullptr;
    QMenu* mnuReaderBookmarks = nullptr;
    QMenu* mnuReaderThemes = nullptr;

    QTimer tmrClear, tmrUpdate, tmrDelayedOpen, tmrEnable, tmrScroll, tmrUpdateViewer;

    // The handlers named after their components.
    void FormShow();
    void tmrDelayedOpenTimer();
    void sysUniqueOtherInstance(int count, const QStringList& parameters);
    void tmrEnableTimer();
    void tmrScrollTimer();
    void tmrUpdateTimer();
    void tmrUpdateViewerTimer();
    void tmrClearTimer();
    void popReaderPopup();
    void popMRUPopup();
    void popFileFavsPopup();
    void popFavsPopup();
    void popSimpleSearchMRUPopup();
    // mnuMRUITemClick and mnuFFavItemClick: opens the file when it still exists.
    void OpenListedFile(const QString& path);

    // The single-instance channel; null when another instance took the hand-over.
    void SetSingleInstance(SingleInstance* instance);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildLayout();
    void BuildToolbars();
    void BuildMenus();
    void ConnectActions();
    void ConnectTimers();
    void FormCreate();
    void FormClose();
    void ApplyOptionsToWindow();

    class CoreDialogs : public vlm::UserDialogs {
    public:
        explicit CoreDialogs(TfrmMain& window) : m_window(window) {}
        void ShowWarning(const std::string& title, const std::string& message) override;
        bool AskQuestion(const std::string& question) override;
        void ShowStatus(const std::string& message) override;
        void ProcessMessages() override;
        void SetProgress(int position, int maximum, bool visible) override;

    private:
        TfrmMain& m_window;
    };

    ReaderState m_state;
    AppDialogs& m_dialogs;
    CoreDialogs m_coreDialogs;
    QString m_workFolderError;
    std::string m_pendingWarning; // shown once the window is on screen
    QSet<QAction*> m_laterActions;
    vlm::SystemColorTable m_systemColors;
    std::unique_ptr<vlm::DocumentFiles> m_files;
    std::unique_ptr<ViewerController> m_viewer;
    std::unique_ptr<DocumentController> m_documents;
    std::unique_ptr<LibraryController> m_library;
    std::unique_ptr<BookmarksController> m_bookmarks;
    bool m_closed = false;
};

} // namespace vlmapp
