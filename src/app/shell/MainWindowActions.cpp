// The main window's commands, its toolbar and the reader's menu, built once at creation,
// and what each command runs.

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "app/bookmarks/BookmarksController.h"
#include "app/bookmarks/FavoriteFilesController.h"
#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/reading/DocumentPropertiesDialog.h"
#include "app/shell/AboutDialog.h"
#include "app/shell/HelpDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ReaderMenus.h"
#include "app/viewer/PagePanel.h"
#include "core/library/LibraryActions.h"
#include "core/platform/PrivateFolder.h"
#include "core/settings/SettingsLists.h"

namespace vlmapp {

namespace {
// One row of the command table in BuildActions. The rows are filled by position, so a field added
// or moved here has to be changed in every row.
struct ActionEntry {
    // Names the window's field that receives the finished action, which lets one loop fill them
    // all. BuildActions may name these private fields because it is a member of the window.
    QAction* MainWindow::*member;
    const char* name; // the object name tests and style sheets know the command by
    // Kept on the action as a dynamic property; captions repeat across groups in meaning, and this
    // tells the groups apart.
    const char* category;
    const char* caption;
    // Read by QKeySequence. A row with no text here gets neither a key nor the shortcutText
    // property.
    const char* shortcut;
    // Index into the main icon set: 4 becomes ":/icons/main-04.svg". Two commands may share a
    // drawing, as About and Keys and Files share 23.
    int icon;
    bool checkable;
};
} // namespace

// Turns each table row into an action owned by the window and stores it in its field. BuildMenus
// and BuildToolbar copy these pointers, so this has to run before them; the handlers are attached
// separately in ConnectCommands.
void MainWindow::BuildActions() {
    // Declaration order matters where two commands share a shortcut: the first one
    // declared gets the key (the second keeps its shortcut text for the menus).
    const ActionEntry actions[] = {
        {&MainWindow::m_exitAction, "actFileExit", "File", "Exit", "Alt+F4", 4, false},
        {&MainWindow::m_openAction, "actFileOpen", "File", "Open", "Ctrl+O", 0, false},
        {&MainWindow::m_backAction, "actNavBack", "Navigation", "Back", "B", 1, false},
        {&MainWindow::m_nextAction, "actNavForward", "Navigation", "Forward", "N", 2, false},
        {&MainWindow::m_contentsAction, "actnavTOC", "Navigation", "Table of Contents", "F2", 3,
         true},
        {&MainWindow::m_settingsAction, "actFileSettings", "File", "Settings", "F10", 5, false},
        {&MainWindow::m_addBookmarkAction, "actFavAdd", "Favorite", "Add", "Ctrl+F", 7, false},
        {&MainWindow::m_removeBookmarkAction, "actFavDelete", "Favorite", "Remove", "Ctrl+R", 6,
         false},
        {&MainWindow::m_copyAction, "actEditCopy", "Edit", "&Copy", "Ctrl+C", 10, false},
        {&MainWindow::m_libraryAction, "actLibrary", "Library", "Toggle Library View", "F5", 11,
         true},
        {&MainWindow::m_libraryAddAction, "actLibraryAdd", "Library", "Add To", "Ctrl+A", 12,
         false},
        {&MainWindow::m_libraryEditAction, "actLibraryEdit", "Library", "Edit Entry", "Ctrl+E", 13,
         false},
        {&MainWindow::m_libraryDeleteAction, "actLibraryDelete", "Library", "Delete Entry/Entries",
         "Ctrl+Del", 14, false},
        {&MainWindow::m_librarySearchAction, "actLibrarySearch", "Library", "Search Entries",
         "Ctrl+F", 15, false},
        {&MainWindow::m_libraryCheckAction, "actLibraryCheck", "Library",
         "Check for Missing Entries", "Ctrl+Shift+C", 18, false},
        {&MainWindow::m_welcomeAction, "actFileNew", "File", "New Blank Reader", "", 17, false},
        {&MainWindow::m_importRecentAction, "actLibraryImportMRU", "Library",
         "Import from MRU List", "", 42, false},
        {&MainWindow::m_libraryRefreshAction, "actLibraryRefresh", "Library", "Refresh Entries",
         "Ctrl+Shift+F5", 20, false},
        {&MainWindow::m_libraryClearAction, "actLibraryClear", "Library", "Clear All Entries", "",
         21, false},
        {&MainWindow::m_propertiesAction, "actFileProperties", "File", "File Properties", "", 22,
         false},
        {&MainWindow::m_aboutAction, "actHelpAbout", "Help", "About", "Ctrl+F1", 23, false},
        {&MainWindow::m_toolbarAction, "actToolbar", "File", "Toggle Toolbar", "Ctrl+F3", 25, true},
        {&MainWindow::m_autoScrollAction, "actFileAutoScrollToggle", "File",
         "Toggle Auto Scrolling", "F8", 26, true},
        {&MainWindow::m_checkAllAction, "actLibraryCheckAll", "Library", "Check All", "", 27,
         false},
        {&MainWindow::m_uncheckAllAction, "actLibraryUnCheckAll", "Library", "Uncheck All", "", 29,
         false},
        {&MainWindow::m_invertChecksAction, "actLibraryCheckInvert", "Library", "Invert Checked",
         "", 28, false},
        {&MainWindow::m_checkBookmarksAction, "actFavCheck", "Favorite", "Check for Missing/Wrong",
         "", 31, false},
        {&MainWindow::m_addFavoriteFileAction, "actFFavAdd", "File Favorite", "Add Current",
         "Ctrl+A", 33, false},
        {&MainWindow::m_deleteFavoriteFileAction, "actFFavDelete", "File Favorite",
         "Delete Current", "Ctrl+D", 35, false},
        {&MainWindow::m_checkFavoriteFilesAction, "actFFavCheck", "File Favorite",
         "Check Favorites", "Ctrl+Shift+C", 34, false},
        {&MainWindow::m_favoritesManagerAction, "actFFavManager", "File Favorite",
         "Favorites Manager", "F6", 36, false},
        {&MainWindow::m_maximizeLibraryAction, "actLibraryMaximize", "Library",
         "Maximize Library View", "", 37, true},
        {&MainWindow::m_helpAction, "actHelpContents", "Help", "Keys and Files", "F1", 23, false},
    };
    // Shortcut texts already given to a command. They are compared as written, not as parsed keys,
    // so two spellings of one key would both be set and clash; use the same spelling throughout
    // the table.
    QStringList taken;
    for (const ActionEntry& entry : actions) {
        auto* action = new QAction(MainIcon(entry.icon), entry.caption, this);
        action->setObjectName(entry.name);
        action->setProperty("category", entry.category);
        action->setCheckable(entry.checkable);
        if (*entry.shortcut) {
            const QKeySequence keys(entry.shortcut);
            // Ctrl+F goes to actFavAdd, so the later actLibrarySearch only shows it. In the same
            // way actLibraryAdd gets Ctrl+A ahead of actFFavAdd, and actLibraryCheck gets
            // Ctrl+Shift+C ahead of actFFavCheck. If both had the key, Qt would call it ambiguous
            // and trigger neither.
            if (taken.contains(entry.shortcut)) {
                // Show the key in menus without making it ambiguous.
                action->setProperty("shortcutText", keys.toString(QKeySequence::NativeText));
            } else {
                action->setShortcut(keys);
                taken << entry.shortcut;
            }
        }
        // Writes the new action into the field named by the row; a field without a row is not set
        // by this loop.
        this->*(entry.member) = action;
        // Adding the action to the window itself keeps its shortcut working when it is in no
        // visible menu or toolbar, for example after the toolbar is hidden.
        addAction(action);
    }
    // The panels start out shown, and the check marks must agree. setChecked emits toggled but not
    // triggered, and the handlers listen to triggered, so these calls change no option and move no
    // panel.
    m_contentsAction->setChecked(true);
    m_libraryAction->setChecked(true);
    m_toolbarAction->setChecked(true);
    m_autoScrollAction->setChecked(true);
    m_libraryEditAction->setVisible(false);

    // Editing an entry has no dialog of its own: the command is kept, hidden and disabled.
    for (QAction* later : {m_libraryEditAction}) {
        // Ctrl+E is still registered to this action, but a disabled action does not fire, so the
        // key does nothing.
        later->setEnabled(false);
        m_laterActions.insert(later);
    }
}

// Needs the actions and m_menus, whose menus are hung on the buttons. Commands are added as
// actions, so their enabled and checked states show on the toolbar without further code.
void MainWindow::BuildToolbar() {
    // Makes a button that only opens a menu. It reads m_toolbar when it is called, not when it is
    // defined, so it must not be used before the toolbar is created below.
    auto dropDown = [this](const char* name, int icon, const QString& tip, QMenu* menu) {
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(name);
        button->setIcon(MainIcon(icon));
        button->setToolTip(tip);
        // A click opens the menu at once, as the button has no command of its own.
        button->setPopupMode(QToolButton::InstantPopup);
        // setMenu does not take ownership; the menu has to be kept alive elsewhere for as long as
        // the button uses it.
        button->setMenu(menu);
        return button;
    };
    m_toolbar = addToolBar("Main");
    m_toolbar->setObjectName("ToolBar1");
    m_toolbar->setIconSize(QSize(22, 22));
    m_toolbar->setMovable(false);
    m_toolbar->addAction(m_exitAction);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_settingsAction);
    m_toolbar->addAction(m_autoScrollAction);
    m_toolbar->addAction(m_toolbarAction);
    auto* open = new QToolButton(m_toolbar);
    open->setObjectName("btnOpen");
    // The button takes its icon, text and enabled state from the Open command and follows later
    // changes to it.
    open->setDefaultAction(m_openAction);
    // Unlike the other drop-downs this button has two parts: the main part runs Open, and the
    // arrow lists the recent files.
    open->setPopupMode(QToolButton::MenuButtonPopup);
    open->setMenu(m_menus->RecentFilesMenu());
    m_toolbar->addWidget(open);
    m_toolbar->addAction(m_propertiesAction);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_backAction);
    m_toolbar->addAction(m_contentsAction);
    m_toolbar->addAction(m_nextAction);
    m_toolbar->addAction(m_libraryAction);
    m_themesButton = dropDown("btnThemeSelector", 24, "Themes", m_menus->ThemesMenu());
    // The themes open on a right click too.
    m_themesButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal carries the click position, which showMenu does not take; Qt drops the surplus
    // argument, so the menu opens at the button.
    connect(m_themesButton, &QToolButton::customContextMenuRequested, m_themesButton,
            &QToolButton::showMenu);
    m_toolbar->addWidget(m_themesButton);
    m_bookmarksButton = dropDown("btnFavs", 30, "Bookmarks", m_menus->BookmarksMenu());
    m_toolbar->addWidget(m_bookmarksButton);
    m_toolbar->addSeparator();
    m_toolbar->addWidget(
        dropDown("btnFavFiles", 32, "Favorite Files", m_menus->FavoriteFilesMenu()));
    m_toolbar->addAction(m_aboutAction);
}

// Hands the finished actions to ReaderMenus as plain pointers. They are copied here, so an action
// created afterwards would reach the menus as null.
void MainWindow::BuildMenus() {
    // Filled by position with members that are all QAction pointers, so two swapped entries still
    // compile and the wrong command appears in the menu. Keep this order in step with the
    // declaration of ReaderMenus::Commands.
    ReaderMenus::Commands commands{m_openAction,
                                   m_propertiesAction,
                                   m_aboutAction,
                                   m_helpAction,
                                   m_settingsAction,
                                   m_autoScrollAction,
                                   m_backAction,
                                   m_nextAction,
                                   m_contentsAction,
                                   m_libraryAction,
                                   m_toolbarAction,
                                   m_copyAction,
                                   m_exitAction,
                                   m_addBookmarkAction,
                                   m_removeBookmarkAction,
                                   m_checkBookmarksAction,
                                   m_addFavoriteFileAction,
                                   m_deleteFavoriteFileAction,
                                   m_checkFavoriteFilesAction,
                                   m_favoritesManagerAction};
    // Functions, not values: the bookmarks and theme names are asked for when a menu needs them.
    // m_contents and m_settingsController therefore need not exist while this runs, but they must
    // before either function is called.
    ReaderMenus::Sources sources{[this] { return m_contents->Bookmarks(); },
                                 [this] { return m_settingsController->ThemeMenuNames(); }};
    m_menus = new ReaderMenus(m_book, m_readerSettings, *m_configuration, commands,
                              std::move(sources), this);
}

// Attaches the work to each command. It listens to triggered, which comes from the user or from
// trigger() but not from setChecked, so code can correct a check mark without running the command.
// The library controller is used directly as a receiver below and has to exist by now; the lambdas
// on the window look their controllers up only when they fire.
void MainWindow::ConnectCommands() {
    // Goes through closeEvent like the window's own close button, so the lifecycle's closing steps
    // run either way.
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_openAction, &QAction::triggered, this, [this] { m_documents->OpenChosenFile(); });
    connect(m_welcomeAction, &QAction::triggered, this, [this] { m_viewer->ShowWelcomePage(); });
    connect(m_backAction, &QAction::triggered, this, [this] { m_viewer->GoToPreviousSection(); });
    connect(m_nextAction, &QAction::triggered, this, [this] { m_viewer->GoToNextSection(); });
    connect(m_copyAction, &QAction::triggered, this, [this] { m_page->CopySelection(); });
    // checked is the state after the click. The widget and the stored option are set from the same
    // value, so the next start agrees with what is on screen; the contents and library commands
    // below work the same way.
    connect(m_toolbarAction, &QAction::triggered, this, [this](bool checked) {
        m_toolbar->setVisible(checked);
        m_readerSettings.ChangeOptions(
            [checked](vlm::ReaderOptions& o) { o.ShowToolbar = checked; });
    });
    connect(m_contentsAction, &QAction::triggered, this, [this](bool checked) {
        m_contents->setVisible(checked);
        m_readerSettings.ChangeOptions([checked](vlm::ReaderOptions& o) { o.ShowTOC = checked; });
    });
    connect(m_libraryAction, &QAction::triggered, this, [this](bool checked) {
        // Ends the maximised state first, so the library is hidden or shown from the normal
        // arrangement. The test is needed because ToggleMaximized would otherwise maximise it.
        if (m_libraryController->IsMaximized()) m_libraryController->ToggleMaximized();
        m_library->setVisible(checked);
        m_readerSettings.ChangeOptions(
            [checked](vlm::ReaderOptions& o) { o.ShowLibrary = checked; });
    });
    connect(m_autoScrollAction, &QAction::triggered, this, [this](bool checked) {
        // Stored before ApplyAutoScroll, which takes no argument and so cannot be told the new
        // state directly.
        m_readerSettings.ChangeOptions(
            [checked](vlm::ReaderOptions& o) { o.AutoScroll = checked; });
        m_viewer->ApplyAutoScroll();
    });
    // Taken once and copied into the connections. As their receiver it also ends them: Qt
    // disconnects when the controller is destroyed, so the copied pointer is not used after that.
    LibraryController* library = m_libraryController.get();
    connect(m_libraryAddAction, &QAction::triggered, library, &LibraryController::AddChosenFiles);
    connect(m_importRecentAction, &QAction::triggered, library, [this, library] {
        // The list is read at the click, so files opened since the start are included once the
        // configuration's store has them.
        library->ImportRecentFiles(vlm::ReadRecentFiles(m_configuration->Store()));
    });
    connect(m_libraryRefreshAction, &QAction::triggered, library,
            &LibraryController::RefreshMarkedRows);
    connect(m_libraryCheckAction, &QAction::triggered, library,
            &LibraryController::CheckMissingEntries);
    connect(m_libraryDeleteAction, &QAction::triggered, library,
            &LibraryController::DeleteCheckedEntries);
    connect(m_libraryClearAction, &QAction::triggered, library, &LibraryController::ClearLibrary);
    connect(m_librarySearchAction, &QAction::triggered, library,
            &LibraryController::RunSearchDialog);
    // Check, uncheck and invert share one method and differ only in the CheckChange value, which
    // is handed over as an int.
    connect(m_checkAllAction, &QAction::triggered, library,
            [library] { library->ChangeChecks(int(vlm::CheckChange::CheckAll)); });
    connect(m_uncheckAllAction, &QAction::triggered, library,
            [library] { library->ChangeChecks(int(vlm::CheckChange::UncheckAll)); });
    connect(m_invertChecksAction, &QAction::triggered, library,
            [library] { library->ChangeChecks(int(vlm::CheckChange::Invert)); });
    connect(m_settingsAction, &QAction::triggered, this,
            [this] { m_settingsController->ShowSettings(); });
    connect(m_maximizeLibraryAction, &QAction::triggered, this,
            [this] { m_libraryController->ToggleMaximized(); });
    connect(m_addBookmarkAction, &QAction::triggered, this, [this] { m_bookmarks->AddBookmark(); });
    connect(m_removeBookmarkAction, &QAction::triggered, this,
            [this] { m_bookmarks->RemoveBookmark(); });
    connect(m_checkBookmarksAction, &QAction::triggered, this,
            [this] { m_bookmarks->CheckBookmarksAsked(); });
    connect(m_addFavoriteFileAction, &QAction::triggered, this,
            [this] { m_favoriteFiles->AddOpenDocument(); });
    connect(m_deleteFavoriteFileAction, &QAction::triggered, this,
            [this] { m_favoriteFiles->DeleteOpenDocument(); });
    connect(m_checkFavoriteFilesAction, &QAction::triggered, this,
            [this] { m_favoriteFiles->CheckFiles(); });
    connect(m_favoritesManagerAction, &QAction::triggered, this,
            [this] { m_favoriteFiles->ShowManager(); });
    connect(m_aboutAction, &QAction::triggered, this, [this] {
        // exec() runs its own event loop, in which timers go on firing, so the page would keep
        // scrolling behind the dialog. Afterwards ApplyAutoScroll brings back what the option
        // says, which may be no scrolling.
        m_viewer->StopAutoScroll();
        AboutDialog(this).exec();
        m_viewer->ApplyAutoScroll();
    });
    connect(m_propertiesAction, &QAction::triggered, this, [this] {
        const auto& document = m_book.State();
        // Leaves before the scrolling is stopped, so with no document there is nothing to restore.
        if (!document.HasDocument()) return;
        m_viewer->StopAutoScroll();
        // Collected before the dialog opens. The dialog is built from this description and not
        // from the live book, so it shows the state at the moment of the click.
        const LibraryItemFacts library =
            GatherLibraryFacts(*m_libraryController, m_libraryState, document.DocumentPath);
        DocumentPropertiesDialog(DescribeDocument(document.Properties, library), this).exec();
        if (!m_libraryController->IsMaximized())
            m_viewer->ApplyAutoScroll(); // a maximised library keeps it off
    });
    connect(m_helpAction, &QAction::triggered, this, [this] {
        // With no private folder to be had, the dialog is given an empty text in place of the
        // path, and the help still opens.
        const std::string work = vlm::PrivateRuntimeFolder().value_or(std::string());
        HelpDialog(QString::fromStdString(m_configFile),
                   QString::fromStdString(m_libraryController->LibraryFile()),
                   QString::fromStdString(work), this)
            .exec();
    });

    // Asks again twice a second, so a command catches up within about half a second even when the
    // change behind it sends no signal.
    m_commandStateTimer.setInterval(500);
    connect(&m_commandStateTimer, &QTimer::timeout, this, &MainWindow::UpdateCommandStates);
    m_commandStateTimer.start();
    // The start-up document opens once the window is on screen and painted, so the reader
    // sees the window at once; no longer than that.
    m_delayedOpen.setInterval(10);
    // Each start gives one attempt. The timer is only set up here; this method does not start it.
    m_delayedOpen.setSingleShot(true);
    connect(&m_delayedOpen, &QTimer::timeout, this, [this] {
        // A window can be visible to Qt before the system has put it on screen. windowHandle() is
        // null until the native window exists, so it has to be tested before isExposed() is called
        // on it.
        if (!isVisible() || !windowHandle() || !windowHandle()->isExposed()) {
            // The single shot is spent, so it is started again by hand and looks again after 10
            // ms, for as long as the window stays off screen.
            m_delayedOpen.start(); // not on screen yet
            return;
        }
        // repaint() draws before it returns, whereas update() would only queue the drawing behind
        // the work that follows.
        repaint(); // the painted window first, then the work
        m_busy.RunWhenIdle([this] { OpenStartupDocument(); });
    });
    // Half a second after the first change the settings go to the configuration, which
    // is saved behind within its own delay: a crash loses no setting older than that.
    m_settingsSave.setInterval(500);
    // A single shot, so a burst of changes can share one save instead of each causing its own.
    m_settingsSave.setSingleShot(true);
    // The layout is read when the timer fires and not when the change was made, so the save holds
    // the window as it stands at that moment.
    connect(&m_settingsSave, &QTimer::timeout, this,
            [this] { SaveSettingsBehind(CurrentLayout()); });
}

} // namespace vlmapp
