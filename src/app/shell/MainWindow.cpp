#include "app/shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/bookmarks/BookmarksController.h"
#include "app/bookmarks/FavoriteFilesController.h"
#include "app/common/Elided.h"
#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/shell/ReaderMenus.h"
#include "app/shell/SingleInstance.h"
#include "app/viewer/FindBar.h"
#include "app/viewer/FindController.h"
#include "app/viewer/PagePanel.h"
#include "core/platform/PrivateFolder.h"
#include "core/settings/FileLists.h"

namespace vlmapp {

MainWindow::MainWindow(AppDialogs& dialogs, const vlm::DataFolders& folders,
                       const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), m_writer([this](const std::string& path, const vlm::Error& error) {
          // On the writer's thread: the window hears of it from its own event loop.
          QMetaObject::invokeMethod(
              this,
              [this, path = QString::fromStdString(path),
               message = QString::fromStdString(error.message)] { OnSaveFailed(path, message); },
              Qt::QueuedConnection);
      }),
      m_busy(this), m_dialogs(dialogs), m_coreDialogs(*this) {
    InitResources();
    setObjectName("frmMain");
    setWindowTitle("VLM/STXT Reader");
    setWindowIcon(ProgramIcon());
    resize(1022, 838);
    setAcceptDrops(true);
    m_folders = folders;
    m_parameters = parameters;
    OpenConfiguration();

    auto work = vlm::PrivateRuntimeFolder();
    m_files = std::make_unique<vlm::DocumentFiles>(work ? *work : std::string(), m_coreDialogs);
    if (work)
        m_files->RemoveStaleWorkingCopies(); // left by readers and tools that were killed
    else
        m_workFolderError = QString::fromStdString(work.error().message);

    BuildActions();
    BuildReadingActions();
    BuildMenus();
    BuildPanels();
    BuildToolbar();
    NavigationControls& navigation = *this;
    m_viewer =
        std::make_unique<ViewerController>(m_book, m_readerSettings, m_busy, *m_page, *m_contents,
                                           navigation, m_coreDialogs, m_systemColors);
    m_libraryController =
        std::make_unique<LibraryController>(m_libraryState, m_readerSettings, m_busy, *m_library,
                                            m_dialogs, m_coreDialogs, *m_files, m_writer, this);
    m_bookmarks = std::make_unique<BookmarksController>(m_book, m_readerSettings, m_busy,
                                                        *m_contents, *m_viewer, m_coreDialogs);
    m_favoriteFiles = std::make_unique<FavoriteFilesController>(m_book, m_readerSettings, m_dialogs,
                                                                m_coreDialogs, this);
    m_find = std::make_unique<FindController>(m_book, m_busy, *m_findBar, *m_page, *m_viewer);
    m_documents = std::make_unique<DocumentController>(
        m_book, m_readerSettings, m_busy,
        DocumentController::Parts{*m_viewer, *m_libraryController, *m_bookmarks, *m_find,
                                  *m_contents, *m_page, navigation},
        m_dialogs, m_coreDialogs, m_writer, *m_configuration, this);
    SettingsWindow& settingsWindow = *this;
    m_settingsController = std::make_unique<SettingsController>(
        m_readerSettings, m_book, *m_configuration, settingsWindow, m_dialogs, this);
    ConnectCommands();
    ConnectPanels();
    ConnectReading();
    LoadSettings();
}

MainWindow::~MainWindow() = default;

void MainWindow::CoreDialogs::ShowWarning(const std::string& title, const std::string& message) {
    m_window.m_dialogs.ShowWarning(title, message);
}
bool MainWindow::CoreDialogs::AskQuestion(const std::string& question) {
    return m_window.m_dialogs.AskQuestion(question);
}
void MainWindow::CoreDialogs::ShowStatus(const std::string& message) {
    m_window.m_dialogs.ShowStatus(message);
    m_window.m_page->ShowStatus(QString::fromStdString(message));
}
void MainWindow::CoreDialogs::SetProgress(int position, int maximum, bool visible) {
    m_window.m_library->SetProgress(position, maximum, visible);
}

void MainWindow::BuildPanels() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    m_libraryBelow = new QSplitter(Qt::Vertical, central);
    m_libraryBelow->setObjectName("spltLibrary");
    m_libraryBelow->setHandleWidth(5);
    layout->addWidget(m_libraryBelow);
    m_contentsBeside = new QSplitter(Qt::Horizontal, m_libraryBelow);
    m_contentsBeside->setObjectName("spltTOC");
    m_contentsBeside->setHandleWidth(5);

    m_contents = new ContentsPanel(
        {m_addBookmarkAction, m_removeBookmarkAction, m_checkBookmarksAction}, m_contentsBeside);
    m_page = new PagePanel(m_contentsBeside);
    m_findBar = new FindBar(m_page);
    m_page->AddTopBar(m_findBar);
    m_contentsBeside->addWidget(m_contents);
    m_contentsBeside->addWidget(m_page);
    m_contentsBeside->setStretchFactor(1, 1);

    m_library = new LibraryPanel(
        m_libraryState,
        {m_libraryAction, m_libraryAddAction, nullptr, m_libraryDeleteAction, m_librarySearchAction,
         m_importRecentAction, m_libraryCheckAction, nullptr, m_libraryRefreshAction, nullptr,
         m_checkAllAction, m_uncheckAllAction, m_invertChecksAction, m_libraryClearAction},
        m_maximizeLibraryAction, m_libraryBelow);
    m_libraryBelow->addWidget(m_contentsBeside);
    m_libraryBelow->addWidget(m_library);
    m_libraryBelow->setStretchFactor(0, 1);
}

void MainWindow::ConnectPanels() {
    connect(m_contents, &ContentsPanel::SectionChosen, m_viewer.get(),
            &ViewerController::GoToChosenSection);
    connect(m_contents, &ContentsPanel::BookmarkChosen, m_bookmarks.get(),
            &BookmarksController::GoToChosenBookmark);
    connect(m_contents, &ContentsPanel::CloseRequested, m_contentsAction, &QAction::trigger);

    connect(m_page, &PagePanel::LinkClicked, m_viewer.get(), &ViewerController::OnLinkClicked);
    connect(m_page, &PagePanel::Touched, m_viewer.get(), &ViewerController::RefreshBars);
    connect(m_page, &PagePanel::ContextMenuRequested, this, [this](const QPoint& at) {
        m_menus->RebuildReaderMenu();
        m_menus->ReaderMenu()->popup(at);
    });
    connect(m_menus, &ReaderMenus::FileChosen, this, &MainWindow::OpenListedFile);
    connect(m_menus, &ReaderMenus::SectionChosen, m_viewer.get(),
            &ViewerController::GoToSectionFromMenu);
    connect(m_menus, &ReaderMenus::BookmarkChosen, m_bookmarks.get(),
            &BookmarksController::GoToBookmarkFromMenu);
    connect(m_menus, &ReaderMenus::ThemeChosen, this, [this](const QString& name) {
        m_busy.RunWhenIdle([this, name] { m_settingsController->ApplyThemeNamed(name); });
    });
    connect(m_menus, &ReaderMenus::AllContentsWanted, this, [this] {
        if (!m_contentsAction->isChecked()) m_contentsAction->trigger();
        m_contents->ShowContentsPage();
        m_contents->SelectSection(m_book.CurrentSection());
        m_contents->FocusContents();
    });
    connect(m_page, &PagePanel::StatusExpired, this,
            [this] { m_busy.RunWhenIdle([this] { m_page->ClearStatus(); }); });

    connect(m_library, &LibraryPanel::RowActivated, m_libraryController.get(),
            &LibraryController::OpenRow);
    connect(m_library, &LibraryPanel::SearchHistoryWanted, m_libraryController.get(),
            &LibraryController::FillSearchHistory);
    auto* library = m_libraryController.get();
    connect(m_library, &LibraryPanel::SearchRequested, library, &LibraryController::SimpleSearch);
    connect(m_library, &LibraryPanel::ClearResultsRequested, library,
            &LibraryController::ClearResults);
    connect(m_library, &LibraryPanel::SortRequested, library, &LibraryController::SortBy);
    connect(m_library, &LibraryPanel::IndexValueChosen, library,
            [library](int kind, const QString& value) {
                if (kind >= 0) library->SearchIndexValue(kind, value);
            });
    connect(m_library, &LibraryPanel::StopRequested, library, [library] { library->StopWork(); });
    connect(library, &LibraryController::CommandsChanged, this, &MainWindow::UpdateCommandStates);
    connect(m_library, &LibraryPanel::CloseRequested, this, [this] {
        if (m_libraryController->IsMaximized()) m_maximizeLibraryAction->trigger();
        m_libraryAction->trigger();
    });

    connect(m_viewer.get(), &ViewerController::SectionShown, this,
            &MainWindow::UpdateCommandStates);
    connect(m_viewer.get(), &ViewerController::ContentsToggleRequested, m_contentsAction,
            &QAction::trigger);
    connect(m_viewer.get(), &ViewerController::BookmarkRequested, m_addBookmarkAction,
            &QAction::trigger);
    connect(m_viewer.get(), &ViewerController::AboutRequested, m_aboutAction, &QAction::trigger);
    connect(m_viewer.get(), &ViewerController::OpenRequested, m_documents.get(),
            &DocumentController::OpenChosenFile);
    connect(m_libraryController.get(), &LibraryController::MaximizedChanged, this,
            &MainWindow::SetLibraryMaximized);
    connect(m_libraryController.get(), &LibraryController::OpenRequested, this,
            &MainWindow::LoadDocument);
    connect(m_favoriteFiles.get(), &FavoriteFilesController::OpenRequested, this,
            &MainWindow::OpenListedFile);
    connect(m_documents.get(), &DocumentController::DocumentOpened, this,
            [this](const QString& fileName, int contentsWidth) {
                setWindowTitle("VLM Reader - [" + Elided(fileName) + "]");
                const QList<int> sizes = m_contentsBeside->sizes();
                if (sizes.size() == 2)
                    m_contentsBeside->setSizes(
                        {contentsWidth, std::max(sizes[0] + sizes[1] - contentsWidth, 1)});
            });
    connect(m_documents.get(), &DocumentController::LoadFinished, this,
            &MainWindow::UpdateCommandStates);
    connect(&m_book, &OpenBook::BookmarksChanged, this, [this] {
        m_contents->SetBookmarks(m_book.State().BookmarkList);
        UpdateCommandStates();
    });
    // Every settings change, and every change of the window's parts, is saved behind.
    connect(&m_readerSettings, &ReaderSettings::Changed, this, &MainWindow::ScheduleSettingsSave);
    for (QSplitter* splitter : {m_libraryBelow, m_contentsBeside})
        connect(splitter, &QSplitter::splitterMoved, this, &MainWindow::ScheduleSettingsSave);
}

void MainWindow::LoadDocument(const QString& path) {
    m_documents->LoadDocument(path.toStdString());
}

bool MainWindow::IsOpening() const {
    return m_documents->IsOpening();
}

bool MainWindow::IsLibraryWorking() const {
    return m_libraryController->IsWorking();
}

void MainWindow::FlushSaves() {
    m_documents->FinishOpen();
    m_libraryController->FinishWork(); // documents being read for the library are recorded
    m_libraryController->FlushSaves();
    if (m_settingsSave.isActive()) {
        m_settingsSave.stop();
        SaveSettingsBehind(CurrentLayout());
    }
    m_writer.Flush();
}

bool MainWindow::IsAutoScrolling() const {
    return m_viewer->IsAutoScrolling();
}

void MainWindow::SetNavigationEnabled(bool enabled) {
    m_bookmarksButton->setEnabled(enabled);
    m_backAction->setEnabled(enabled);
    m_nextAction->setEnabled(enabled);
    m_contents->SetNavigationEnabled(enabled);
}

void MainWindow::OpenListedFile(const QString& path) {
    if (QFileInfo(path).isFile()) LoadDocument(path);
}

void MainWindow::OnSaveFailed(const QString& path, const QString& message) {
    // A document that cannot be written would otherwise warn on every page turn.
    if (m_saveFailuresShown.contains(path)) return;
    m_saveFailuresShown.insert(path);
    if (path.toStdString() == m_libraryController->LibraryFile()) {
        std::string pending;
        if (vlm::FileSession* library = m_libraryController->HeldFileSession())
            if (auto kinds = vlm::KindsOfChange(library->UnsavedSections(), vlm::FileRole::Library);
                !kinds.empty())
                pending = "\n\rNot saved yet: " + vlm::JoinKinds(kinds) +
                          ". The reader keeps trying until it closes.";
        m_dialogs.ShowWarning("Library", "The library " + path.toStdString() +
                                             " cannot be updated:\n\r" + message.toStdString() +
                                             pending);
        return;
    }
    if (path.toStdString() == m_configFile) {
        m_dialogs.ShowWarning("VLMReader", "Your settings could not be saved to " + m_configFile +
                                               ":\n\r" + message.toStdString() +
                                               "\n\rThey apply until the reader closes.");
        return;
    }
    // Everything of ours the file does not hold yet is named, not only the position.
    std::vector<std::string> kinds;
    if (m_book.Session() && m_book.Session()->Path() == path.toStdString())
        kinds = vlm::KindsOfChange(m_book.Session()->UnsavedSections(), vlm::FileRole::Document);
    if (kinds.empty()) kinds.push_back("reading position");
    m_dialogs.ShowWarning(
        "VLMReader", QFileInfo(path).fileName().toStdString() + "\n\rThe " + vlm::JoinKinds(kinds) +
                         " cannot be saved in this document: " + message.toStdString() +
                         "\n\rThe reader keeps trying until it closes.");
}

void MainWindow::UpdateCommandStates() {
    auto enable = [this](QAction* action, bool enabled) {
        action->setEnabled(enabled && !m_laterActions.contains(action));
    };
    const auto& document = m_book.State();
    const bool open = document.HasDocument();
    enable(m_backAction, open && document.CurrentSection > 0);
    enable(m_nextAction, open && document.CurrentSection < int(document.SectionList.size()) - 1);
    enable(m_propertiesAction, open);
    m_contents->UpdateEnabled(open);
    const bool bookmarks = open && !document.BookmarkList.empty();
    m_bookmarksButton->setEnabled(open);
    enable(m_addBookmarkAction, open && document.CurrentSection >= 0);
    enable(m_removeBookmarkAction, bookmarks);
    enable(m_checkBookmarksAction, bookmarks);
    const bool favorite =
        open && vlm::FileListContains(m_readerSettings.FavoriteFiles(), document.DocumentPath);
    enable(m_addFavoriteFileAction, open && !favorite);
    enable(m_deleteFavoriteFileAction, favorite);
    enable(m_checkFavoriteFilesAction, !m_readerSettings.FavoriteFiles().empty());
    const bool library = m_libraryController->IsUsable();
    const bool rows = !m_libraryController->State().rows.empty();
    m_library->UpdateEnabled(library, rows, !m_libraryController->State().results.empty());
    // While documents are read behind the window no other list command starts: each
    // would change the rows that work records into.
    const bool idle = library && !m_libraryController->IsWorking();
    enable(m_libraryAddAction, idle);
    enable(m_libraryEditAction, idle);
    enable(m_importRecentAction, idle);
    enable(m_libraryDeleteAction, idle && m_library->HasSelection());
    enable(m_librarySearchAction, library && rows);
    for (QAction* action : {m_libraryCheckAction, m_libraryRefreshAction, m_libraryClearAction,
                            m_checkAllAction, m_uncheckAllAction, m_invertChecksAction})
        enable(action, idle && rows);
}

void MainWindow::SetLibraryMaximized(bool maximized) {
    m_contentsBeside->setVisible(!maximized);
    m_viewer->SetBarRefreshRunning(!maximized);
    m_documents->SetPeriodicSaveRunning(!maximized);
    if (maximized) {
        m_library->show();
        m_viewer->StopAutoScroll();
    } else {
        m_library->setVisible(m_readerSettings.Options().ShowLibrary);
        m_contents->setVisible(m_readerSettings.Options().ShowTOC);
        const QList<int> sizes = m_libraryBelow->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            const int height =
                std::min(m_readerSettings.Layout().LibraryHeight, std::max(total - 50, 0));
            m_libraryBelow->setSizes({total - height, height});
        }
        m_viewer->ApplyAutoScroll();
    }
    m_maximizeLibraryAction->setChecked(maximized);
}

// ---- Start-up and hand-over ----------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Run the first-show work from the event loop, so the window is on screen before
    // any message box that work may show.
    if (m_firstShow) QTimer::singleShot(0, this, &MainWindow::OnFirstShow);
}

void MainWindow::SetSingleInstance(SingleInstance* instance) {
    // Queued: the files are taken up from the event loop, never from inside the channel's
    // own signal while it is still closing the connection.
    if (instance)
        connect(instance, &SingleInstance::OtherInstance, this, &MainWindow::OnFilesHandedOver,
                Qt::QueuedConnection);
}

void MainWindow::OnFilesHandedOver(int count, const QStringList& parameters) {
    if (count <= 0 || parameters.isEmpty()) return;
    m_busy.RunWhenIdle([this, count, parameters] {
        if (count == 1) {
            // Bring the reader forward: the user started it to see this document.
            if (isMinimized()) showNormal();
            raise();
            activateWindow();
            LoadDocument(parameters.first());
            return;
        }
        m_libraryController->AddHandedOverFiles(parameters);
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    m_busy.RunWhenIdle([this, files] { m_libraryController->AddDroppedFiles(files); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        m_closed = true;
        SaveSettingsOnClose();
    }
    QMainWindow::closeEvent(event);
}

} // namespace vlmapp
