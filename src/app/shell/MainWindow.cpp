/*
 * Builds the reader's window in a fixed order and then mostly passes work on. Commands come first,
 * then the menus and panels that use them, then the controllers, which hold references to the
 * panels and to one shared book, settings object and busy state. Signals are wired last, so user
 * actions run from a panel or menu to a controller, and results come back as signals that refresh
 * the window. Work that must not interrupt a running task goes through m_busy.RunWhenIdle, with
 * its arguments copied. Save results arrive on the writer's thread and are queued to the window's
 * own.
 */
#include "app/shell/MainWindow.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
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
#include "app/fulltext/FullTextController.h"
#include "app/fulltext/FullTextView.h"
#include "app/highlights/HighlightsController.h"
#include "app/import/ImportController.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/shell/ReaderCommands.h"
#include "app/shell/ReaderLifecycle.h"
#include "app/shell/ReaderMenus.h"
#include "app/shell/ReadingComforts.h"
#include "app/shell/SingleInstance.h"
#include "app/viewer/FindBar.h"
#include "app/viewer/FindController.h"
#include "app/viewer/PagePanel.h"

namespace vlmapp {

// The body runs in order of dependency. BuildPanels hands out actions from m_commands,
// BuildToolbar hangs up menus that BuildMenus made, CreateControllers dereferences the panels, and
// ConnectPanels dereferences the controllers. Settings are loaded after the wiring, and the
// colours are applied after that because they are taken from the options. Moving a step up makes
// it use a null pointer or options not yet loaded.
MainWindow::MainWindow(AppDialogs& dialogs, const vlm::DataFolders& folders,
                       const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), m_writer([this](const std::string& path, const vlm::Error& error) {
          // On the writer's thread: the window hears of it from its own event loop.
          QMetaObject::invokeMethod(
              this,
              [this, path = QString::fromStdString(path),
               message = QString::fromStdString(error.message)] {
                  // The text was copied into QStrings before the call was queued, so nothing here
                  // refers to the writer's own strings. With the window as context, Qt drops the
                  // call if the window is gone by then. m_lifecycle is set by the time this runs,
                  // since a queued call waits for the event loop.
                  m_lifecycle->OnSaveFailed(path, message);
              },
              Qt::QueuedConnection);
      }),
      m_dialogs(dialogs), m_coreReports(dialogs), m_busy(this) {
    // Must precede ProgramIcon and every MainIcon call: until the resources are registered the
    // icon paths do not exist, and a missing path gives an empty icon, which the icon cache would
    // then keep.
    InitResources();
    setObjectName("frmMain");
    setWindowTitle("VLM/STXT Reader");
    setWindowIcon(ProgramIcon());
    resize(1022, 838);
    setAcceptDrops(true);
    // Made ahead of the panels and controllers because CreateControllers takes the configuration
    // session and the library files from it. It gets its own references to those later parts
    // through Attach.
    m_lifecycle = std::make_unique<ReaderLifecycle>(*this, m_dialogs, m_coreReports, m_writer,
                                                    folders, parameters);
    connect(m_lifecycle.get(), &ReaderLifecycle::Started, this, &MainWindow::Started);

    m_commands = new ReaderCommands(CommandTable(), this);
    BuildMenus();
    BuildPanels();
    BuildToolbar();
    CreateControllers();
    ConnectPanels();
    // Started only now, because the refresh looks at the book and the library through parts that
    // did not exist earlier in the constructor.
    m_commands->StartRefreshing([this] { UpdateCommandStates(); });
    m_lifecycle->LoadSettings();
    m_windowColours.Apply(m_readerSettings.Options(), m_systemColors);
}

MainWindow::~MainWindow() {
    // An empty function replaces the callback that holds a bare pointer to the full-text
    // controller. The destructor's body runs before any member is destroyed, and m_fullText is
    // destroyed before m_writer, so a save landing in between would otherwise reach a dead
    // controller.
    m_writer.OnWritten({});
}

// Nests two splitters: the outer one stacks the reading area over the library, the inner one sets
// the contents beside the page. The widgets belong to their Qt parents, so the members that point
// to them are never deleted by hand.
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

    const ReaderCommands& c = *m_commands;
    m_contents =
        new ContentsPanel({c["actFavAdd"], c["actFavDelete"], c["actFavCheck"]}, m_contentsBeside);
    m_page = new PagePanel(m_contentsBeside);
    m_findBar = new FindBar(m_page);
    m_page->AddTopBar(m_findBar);
    // The order of these two calls fixes the indices, contents 0 and page 1. The stretch factor
    // below and the widths set when a document opens both count on them.
    m_contentsBeside->addWidget(m_contents);
    m_contentsBeside->addWidget(m_page);
    // Index 1 is the page, so extra width goes to the text when the window grows. In the outer
    // splitter index 0, the reading area, gets the extra height in the same way.
    m_contentsBeside->setStretchFactor(1, 1);

    // The library's own toolbar; null is a separator.
    m_library = new LibraryPanel(
        m_libraryState,
        {c["actLibrary"], c["actLibraryAdd"], nullptr, c["actLibraryDelete"], c["actLibrarySearch"],
         c["actLibraryImportMRU"], c["actLibraryCheck"], nullptr, c["actLibraryRefresh"], nullptr,
         c["actLibraryCheckAll"], c["actLibraryUnCheckAll"], c["actLibraryCheckInvert"],
         c["actLibraryClear"]},
        c["actLibraryMaximize"], m_libraryBelow);
    m_libraryBelow->addWidget(m_contentsBeside);
    m_libraryBelow->addWidget(m_library);
    m_libraryBelow->setStretchFactor(0, 1);
    // The reports object was built with the dialogs alone, as the panels did not exist yet. It
    // gets them here, before the first controller is handed the object.
    m_coreReports.ShowIn(*m_page, *m_library);
}

// Each controller is given references to those made above it, so the order matters: the viewer
// comes first because bookmarks, find, highlights and documents use it, and documents come after
// the library, bookmarks and find controllers they are built from. Dereferencing a unique_ptr that
// is still empty would compile and fail only at run time.
void MainWindow::CreateControllers() {
    vlm::FileSession& configuration = m_lifecycle->Configuration();
    // The base is private, so this conversion works only inside the class. The controllers can
    // then switch navigation on and off without knowing the window.
    NavigationControls& navigation = *this;
    m_viewer =
        std::make_unique<ViewerController>(m_book, m_readerSettings, m_busy, *m_page, *m_contents,
                                           navigation, m_coreReports, m_systemColors);
    m_libraryController = std::make_unique<LibraryController>(
        m_libraryState, m_readerSettings, m_busy, *m_library, m_dialogs, m_coreReports,
        m_lifecycle->Files(), m_writer, this);
    m_bookmarks = std::make_unique<BookmarksController>(m_book, m_readerSettings, m_busy,
                                                        *m_contents, *m_viewer, m_coreReports);
    m_favoriteFiles = std::make_unique<FavoriteFilesController>(m_book, m_readerSettings, m_dialogs,
                                                                m_coreReports, this);
    m_find = std::make_unique<FindController>(m_book, m_busy, *m_findBar, *m_page, *m_viewer);
    m_highlights = std::make_unique<HighlightsController>(m_book, m_busy, *m_page, *m_viewer,
                                                          m_readerSettings, m_dialogs, this);
    // This page cannot be added in BuildPanels with the rest of the contents panel, because its
    // list belongs to the highlights controller made just above.
    m_contents->AddPage(m_highlights->List(), MainIcon(7), "Highlights");
    m_documents = std::make_unique<DocumentController>(
        m_book, m_readerSettings, m_busy,
        DocumentController::Parts{*m_viewer, *m_libraryController, *m_bookmarks, *m_find,
                                  *m_contents, *m_page, navigation},
        m_dialogs, m_coreReports, m_writer, configuration, this);
    SettingsWindow& settingsWindow = *this;
    m_settingsController = std::make_unique<SettingsController>(
        m_readerSettings, m_book, configuration, settingsWindow, m_dialogs, this);
    m_comforts = std::make_unique<ReadingComforts>(
        ReadingComforts::Parts{*this, *m_toolbar, *m_contents, *m_page, *m_library, *m_libraryBelow,
                               *m_contentsBeside, *m_commands},
        m_readerSettings, *m_viewer, *m_documents, *m_libraryController);
    // Completes the lifecycle object, which was built before these parts existed. This has to
    // happen before the constructor calls LoadSettings.
    m_lifecycle->Attach({m_readerSettings, m_book, m_libraryState, m_busy, *m_commands, *m_comforts,
                         *m_viewer, *m_documents, *m_libraryController, *m_contents, *m_page});
    // Books in other formats: the bar lies under the panels; what is imported goes into
    // the library, and a single book opens.
    m_import = std::make_unique<ImportController>(m_readerSettings, m_busy, m_dialogs,
                                                  m_coreReports, this);
    centralWidget()->layout()->addWidget(m_import->Bar());
    connect(m_documents.get(), &DocumentController::ImportRequested, m_import.get(),
            &ImportController::Import);
    connect(m_libraryController.get(), &LibraryController::ImportRequested, m_import.get(),
            &ImportController::Import);
    connect(m_import.get(), &ImportController::BooksImported, m_libraryController.get(),
            &LibraryController::AddImportedFiles);
    connect(m_import.get(), &ImportController::OpenRequested, this, [this](const QString& book) {
        // LibraryAdd::No because imported books reach the library through BooksImported, connected
        // above; opening the book must not add it a second time.
        m_documents->LoadDocument(book.toStdString(), DocumentController::LibraryAdd::No);
    });
}

// Where a signal shows or hides a panel, it triggers the panel's command instead of touching the
// widget. The check mark, the panel and the stored option then change together, as if the user had
// picked the command. Direct work goes to the controllers, so this must run after
// CreateControllers.
void MainWindow::ConnectPanels() {
    const ReaderCommands& c = *m_commands;
    connect(m_contents, &ContentsPanel::SectionChosen, m_viewer.get(),
            &ViewerController::GoToChosenSection);
    connect(m_contents, &ContentsPanel::BookmarkChosen, m_bookmarks.get(),
            &BookmarksController::GoToChosenBookmark);
    // After a chapter or bookmark is chosen, Space and Page Down read on in the page.
    for (auto chosen : {&ContentsPanel::SectionChosen, &ContentsPanel::BookmarkChosen})
        connect(m_contents, chosen, m_page, &PagePanel::FocusPage);
    // The braced list works because both signals have the same signature and so the same pointer
    // type; a signal with other arguments needs a connect of its own.
    for (auto chosen : {&ReaderMenus::SectionChosen, &ReaderMenus::BookmarkChosen})
        connect(m_menus, chosen, m_page, &PagePanel::FocusPage);
    connect(m_contents, &ContentsPanel::CloseRequested, c["actnavTOC"], &QAction::trigger);

    connect(m_page, &PagePanel::LinkClicked, m_viewer.get(), &ViewerController::OnLinkClicked);
    connect(m_page, &PagePanel::Touched, m_viewer.get(), &ViewerController::RefreshBars);
    connect(m_page, &PagePanel::ContextMenuRequested, this, [this](const QPoint& at) {
        // A highlight under the pointer takes the click and the reader's menu is not shown.
        // Otherwise that menu is rebuilt on each request, so its entries match the present state,
        // and opened at the given point, which QMenu::popup takes as a screen position.
        if (m_highlights->OfferMenuAt(at)) return; // a highlight's own menu
        m_menus->RebuildReaderMenu();
        m_menus->ReaderMenu()->popup(at);
    });
    connect(m_menus, &ReaderMenus::FileChosen, this, &MainWindow::OpenListedFile);
    connect(m_menus, &ReaderMenus::SectionChosen, m_viewer.get(),
            &ViewerController::GoToSectionFromMenu);
    connect(m_menus, &ReaderMenus::BookmarkChosen, m_bookmarks.get(),
            &BookmarksController::GoToBookmarkFromMenu);
    connect(m_menus, &ReaderMenus::ThemeChosen, this, [this](const QString& name) {
        // The name is captured by value, since the signal's reference may be gone when the busy
        // state lets this run.
        m_busy.RunWhenIdle([this, name] { m_settingsController->ApplyThemeNamed(name); });
    });
    connect(m_menus, &ReaderMenus::AllContentsWanted, this, [this] {
        QAction* contents = (*m_commands)["actnavTOC"];
        // trigger() flips a checkable command, so it is called only when the contents are hidden;
        // without the test, asking for all contents would close a panel that is already open.
        if (!contents->isChecked()) contents->trigger();
        m_contents->ShowContentsPage();
        m_contents->SelectSection(m_book.CurrentSection());
        m_contents->FocusContents();
    });
    // A message that expires during a running task stays up until the task is over.
    connect(m_page, &PagePanel::StatusExpired, this,
            [this] { m_busy.RunWhenIdle([this] { m_page->ClearStatus(); }); });

    auto* library = m_libraryController.get();
    connect(m_library, &LibraryPanel::RowActivated, library, &LibraryController::OpenRow);
    connect(m_library, &LibraryPanel::SearchHistoryWanted, library,
            &LibraryController::FillSearchHistory);
    connect(m_library, &LibraryPanel::SearchRequested, library, &LibraryController::SimpleSearch);
    connect(m_library, &LibraryPanel::ClearResultsRequested, library,
            &LibraryController::ClearResults);
    connect(m_library, &LibraryPanel::SortRequested, library, &LibraryController::SortBy);
    connect(m_library, &LibraryPanel::IndexValueChosen, library,
            [library](int kind, const QString& value) {
                // A negative kind starts no search; only 0 and above are passed on.
                if (kind >= 0) library->SearchIndexValue(kind, value);
            });
    connect(m_library, &LibraryPanel::StopRequested, library, [library] { library->StopWork(); });
    connect(library, &LibraryController::CommandsChanged, this, &MainWindow::UpdateCommandStates);
    connect(m_library, &LibraryPanel::CloseRequested, this, [this] {
        // The library leaves its maximised state before it is hidden. Each trigger flips its
        // command, hence the test: an unconditional one would maximise a library of normal size
        // just before closing it.
        if (m_libraryController->IsMaximized()) (*m_commands)["actLibraryMaximize"]->trigger();
        (*m_commands)["actLibrary"]->trigger();
    });

    connect(m_viewer.get(), &ViewerController::SectionShown, this,
            &MainWindow::UpdateCommandStates);
    connect(m_viewer.get(), &ViewerController::ContentsToggleRequested, c["actnavTOC"],
            &QAction::trigger);
    connect(m_viewer.get(), &ViewerController::BookmarkRequested, c["actFavAdd"],
            &QAction::trigger);
    connect(m_viewer.get(), &ViewerController::AboutRequested, c["actHelpAbout"],
            &QAction::trigger);
    connect(m_viewer.get(), &ViewerController::OpenRequested, m_documents.get(),
            &DocumentController::OpenChosenFile);
    connect(library, &LibraryController::MaximizedChanged, this,
            [this](bool maximized) { m_comforts->SetLibraryMaximized(maximized); });
    connect(library, &LibraryController::OpenRequested, this, &MainWindow::LoadDocument);
    connect(m_favoriteFiles.get(), &FavoriteFilesController::OpenRequested, this,
            &MainWindow::OpenListedFile);
    connect(m_documents.get(), &DocumentController::DocumentOpened, this,
            [this](const QString& fileName, int contentsWidth) {
                setWindowTitle("VLM Reader - [" + Elided(fileName) + "]");
                const QList<int> sizes = m_contentsBeside->sizes();
                // The total width is kept and only its division changes. With sizes 250 and 750
                // and a contents width of 300, the page gets 700. A width of 1200 would leave
                // -200, so the page is held to at least 1. Without exactly two sizes nothing is
                // moved.
                if (sizes.size() == 2)
                    m_contentsBeside->setSizes(
                        {contentsWidth, std::max(sizes[0] + sizes[1] - contentsWidth, 1)});
            });
    connect(m_documents.get(), &DocumentController::LoadFinished, this,
            &MainWindow::UpdateCommandStates);
    connect(m_documents.get(), &DocumentController::LoadFinished, m_find.get(),
            &FindController::OnDocumentLoaded);
    connect(m_find.get(), &FindController::IndexReady, m_viewer.get(),
            &ViewerController::RefreshBars);
    m_fullText = std::make_unique<FullTextController>(this);
    m_fullText->setObjectName("fullTextSearch");
    m_fullTextView = new FullTextView(*m_fullText, m_library);
    m_library->AddBesideSearch(m_fullTextView->Field(), m_fullTextView->Results());
    connect(m_library, &LibraryPanel::RowsChanged, m_fullText.get(), [this] {
        // The library file is passed along with every change of rows. LibraryChanged is called
        // only when SetLibrary returns false, so one signal never leads to both.
        if (!m_fullText->SetLibrary(m_libraryController->LibraryFile()))
            m_fullText->LibraryChanged();
    });
    // A book saved is indexed again alone once its save has landed. Told on a writer's
    // thread; the destructor stops the telling before the controller goes.
    m_writer.OnWritten([fullText = m_fullText.get()](const std::string& path) {
        // The path is copied into the queued call because the reference is only good during the
        // callback. The controller as context makes FileSaved run on the controller's thread, not
        // the writer's.
        QMetaObject::invokeMethod(
            fullText, [fullText, path] { fullText->FileSaved(path); }, Qt::QueuedConnection);
    });
    connect(m_fullText.get(), &FullTextController::StatusChanged, m_page, &PagePanel::ShowStatus);
    connect(m_fullTextView, &FullTextView::OpenRequested, m_documents.get(),
            [this](const QString& path, const QString& chapter, const QString& text) {
                m_documents->OpenAtText(path.toStdString(), chapter, text);
            });
    // The signal carries no list, so the panel is filled again from the book's state, and the
    // commands are refreshed because some depend on the bookmarks.
    connect(&m_book, &OpenBook::BookmarksChanged, this, [this] {
        m_contents->SetBookmarks(m_book.State().BookmarkList);
        UpdateCommandStates();
    });
    // Every settings change, and every change of the window's parts, is saved behind.
    ReaderLifecycle* lifecycle = m_lifecycle.get();
    connect(&m_readerSettings, &ReaderSettings::Changed, lifecycle,
            &ReaderLifecycle::ScheduleSettingsSave);
    // splitterMoved comes from dragging a handle, not from setSizes, so the widths set when a
    // document opens do not schedule a save by themselves.
    for (QSplitter* splitter : {m_libraryBelow, m_contentsBeside})
        connect(splitter, &QSplitter::splitterMoved, lifecycle,
                &ReaderLifecycle::ScheduleSettingsSave);
}

vlm::FileSession& MainWindow::Configuration() {
    return m_lifecycle->Configuration();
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

bool MainWindow::IsStarted() const {
    return m_lifecycle->IsStarted();
}

void MainWindow::FlushSaves() {
    m_lifecycle->FlushSaves();
}

bool MainWindow::IsAutoScrolling() const {
    return m_viewer->IsAutoScrolling();
}

void MainWindow::ShowAsLastLeft() {
    m_comforts->ShowAsLastLeft();
}

void MainWindow::OpenListedFile(const QString& path) {
    // A folder or a file that has vanished since it was listed is passed over without a message.
    if (QFileInfo(path).isFile()) LoadDocument(path);
}

// Called by the controllers through NavigationControls. The bookmarks button, Back, Forward and
// the contents panel change together, so no single way of moving about stays open while the others
// are shut.
void MainWindow::SetNavigationEnabled(bool enabled) {
    m_bookmarksButton->setEnabled(enabled);
    (*m_commands)["actNavBack"]->setEnabled(enabled);
    (*m_commands)["actNavForward"]->setEnabled(enabled);
    m_contents->SetNavigationEnabled(enabled);
}

// ---- What the settings change in the window ------------------------------------------------

void MainWindow::ApplyPanelOptions() {
    m_comforts->ShowPanelsAsSet();
}

vlm::WindowLayout MainWindow::CurrentLayout() const {
    return m_comforts->LayoutOnScreen(isVisible());
}

std::string MainWindow::LibraryFile() const {
    return m_libraryController->LibraryFile();
}

void MainWindow::ReloadLibrary(const std::string& path) {
    // Read behind the window, as at start: a large library does not freeze it.
    m_busy.RunWhenIdle([this, path] { m_libraryController->LoadLibraryBehind(path); });
}

void MainWindow::PauseAutoScroll() {
    m_viewer->StopAutoScroll();
}

void MainWindow::ResumeAutoScroll() {
    // Goes back to what the option says and does not start scrolling outright: the same call
    // follows when the user switches the option off.
    m_viewer->ApplyAutoScroll();
}

void MainWindow::ShowWithOptions() {
    m_viewer->ReshowWithOptions();
    m_windowColours.Apply(m_readerSettings.Options(), m_systemColors);
}

// ---- Window events and hand-over -----------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt also sends show events when a minimised window is restored, so OnShown can be called more
    // than once.
    m_lifecycle->OnShown();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Runs before the base class accepts the event, while the window and its panels are still in
    // place. Nothing here refuses the close.
    m_lifecycle->Close();
    QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // A key that TakeKey claims stops here; the rest get Qt's usual handling.
    if (!m_comforts->TakeKey(*event)) QMainWindow::keyPressEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    m_lifecycle->OnWindowMoved();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Size and place are reported through the same call. The constructor resizes the window before
    // m_lifecycle exists, which works because Qt holds back the resize event of a hidden widget
    // until it is shown.
    m_lifecycle->OnWindowMoved();
}

void MainWindow::SetSingleInstance(SingleInstance* instance) {
    // Queued: the files are taken up from the event loop, never from inside the channel's
    // own signal while it is still closing the connection.
    if (instance)
        connect(instance, &SingleInstance::OtherInstance, this, &MainWindow::OnFilesHandedOver,
                Qt::QueuedConnection);
}

void MainWindow::OnFilesHandedOver(int count, const QStringList& parameters) {
    // Guarantees that parameters.first() exists below. After that the count, not the length of the
    // list, decides between opening one document and adding several.
    if (count <= 0 || parameters.isEmpty()) return;
    m_busy.RunWhenIdle([this, count, parameters] {
        if (count == 1) {
            // Bring the reader forward: the user started it to see this document.
            if (isMinimized()) showNormal();
            // raise() changes only the stacking order and activateWindow() asks for the keyboard,
            // so both are needed; a minimised window has to be restored first.
            raise();
            activateWindow();
            // A library is used as the library, as it is when given to the first start;
            // the book being read stays open.
            if (parameters.first().toLower().endsWith(".vlmlib"))
                m_libraryController->LoadLibrary(parameters.first().toStdString());
            else
                LoadDocument(parameters.first());
            return;
        }
        // Several files go into the library and the window stays where it is; only a single
        // document brings it forward.
        m_libraryController->AddHandedOverFiles(parameters);
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Lets in any drag that carries URLs. They are sorted out on the drop, so a web link is
    // accepted here and then yields no file.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // The paths were copied out of the event, whose data does not outlive the drop, because this
    // may run much later.
    m_busy.RunWhenIdle([this, files] { m_libraryController->AddDroppedFiles(files); });
}

} // namespace vlmapp
