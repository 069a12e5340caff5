// The window's commands as one table, the facts their enabled rules read, and the
// toolbar and menus that list them.

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/bookmarks/BookmarksController.h"
#include "app/bookmarks/FavoriteFilesController.h"
#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/fulltext/FullTextView.h"
#include "app/highlights/HighlightsController.h"
#include "app/import/ImportController.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/reading/DocumentPropertiesDialog.h"
#include "app/shell/AboutDialog.h"
#include "app/shell/HelpDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ReaderCommands.h"
#include "app/shell/ReaderLifecycle.h"
#include "app/shell/ReaderMenus.h"
#include "app/shell/ReadingComforts.h"
#include "app/viewer/FindController.h"
#include "app/viewer/PagePanel.h"
#include "core/library/LibraryActions.h"
#include "core/platform/PrivateFolder.h"
#include "core/settings/FileLists.h"
#include "core/settings/SettingsLists.h"

namespace vlmapp {

// Describes the window's commands as data, then keeps them in step with the book and the library.
// The table returned here pairs a command's name, keys and icon with the handler that runs it and,
// where needed, a rule saying when it is enabled. UpdateCommandStates gathers one CommandFacts
// from the open document, the settings and the library and has those rules applied to it.
// BuildToolbar and BuildMenus use the finished m_commands, so it must exist before either runs,
// and BuildToolbar also takes its drop-down menus from m_menus, which BuildMenus creates.
std::vector<CommandRow> MainWindow::CommandTable() {
    using Check = CommandRow::Check;
    using Facts = CommandFacts;
    // The handlers run once the window is built; the controllers they call exist by then.
    auto library = [this](void (LibraryController::*call)()) {
        // The controller is fetched from m_libraryController when the command runs, not when the
        // table is built, so the table may be made before the controller exists. The checked flag
        // is dropped because these calls take no argument.
        return [this, call](bool) { (m_libraryController.get()->*call)(); };
    };
    // One maker serves the three tick commands, which differ only in the CheckChange value they
    // capture. ChangeChecks is given that value as an int, hence the cast.
    auto checks = [this](vlm::CheckChange change) {
        return [this, change](bool) { m_libraryController->ChangeChecks(int(change)); };
    };
    // Two shared rules for the library commands. This one needs a usable library with no work
    // running, which suits commands that make sense on an empty list, such as adding files.
    // libraryRows also needs at least one row.
    auto libraryIdle = [](const Facts& f) { return f.idle; };
    auto libraryRows = [](const Facts& f) { return f.idle && f.rows; };

    // Declaration order matters where two commands share a first key: the first one
    // declared gets the key (the second keeps its key's text for the menus).
    // name, category, text, keys, icon, check, run, enabled when
    return {
        {"actFileExit", "File", "Exit", "Alt+F4; Ctrl+Q", 4, Check::No, [this](bool) { close(); }},
        {"actFileOpen", "File", "Open", "Ctrl+O", 0, Check::No,
         [this](bool) { m_documents->OpenChosenFile(); }},
        {"actFileImport", "File", "Import...", "Ctrl+I", 0, Check::No,
         [this](bool) { m_import->ImportChosenFiles(); }},
        {"actNavBack", "Navigation", "Back", "B; Alt+Left", 1, Check::No,
         [this](bool) { m_viewer->GoToPreviousSection(); },
         [](const Facts& f) { return f.open && f.section > 0; }},
        {"actNavForward", "Navigation", "Forward", "N; Alt+Right", 2, Check::No,
         [this](bool) { m_viewer->GoToNextSection(); },
         [](const Facts& f) { return f.open && f.section < f.sections - 1; }},
        {"actnavTOC", "Navigation", "Table of Contents", "F2", 3, Check::On,
         [this](bool checked) {
             // The panel follows the action's new tick, and the same value is then stored in the
             // options. The other show and hide commands below keep to this pattern, so the tick,
             // the widget and the setting stay equal.
             m_contents->setVisible(checked);
             m_readerSettings.ChangeOptions(
                 [checked](vlm::ReaderOptions& o) { o.ShowTOC = checked; });
         }},
        {"actFileSettings", "File", "Settings", "F10", 5, Check::No,
         [this](bool) { m_settingsController->ShowSettings(); }},
        {"actFavAdd", "Favorite", "Add", "Ctrl+F", 7, Check::No,
         [this](bool) { m_bookmarks->AddBookmark(); },
         [](const Facts& f) { return f.open && f.section >= 0; }},
        {"actFavDelete", "Favorite", "Remove", "Ctrl+R", 6, Check::No,
         [this](bool) { m_bookmarks->RemoveBookmark(); },
         [](const Facts& f) { return f.bookmarks; }},
        {"actEditCopy", "Edit", "&Copy", "Ctrl+C", 10, Check::No,
         [this](bool) { m_page->CopySelection(); }},
        {"actLibrary", "Library", "Toggle Library View", "F5", 11, Check::On,
         [this](bool checked) {
             // A maximized library is put back to normal before its visibility changes, so the
             // panel is never hidden while still in the maximized state.
             if (m_libraryController->IsMaximized()) m_libraryController->ToggleMaximized();
             m_library->setVisible(checked);
             m_readerSettings.ChangeOptions(
                 [checked](vlm::ReaderOptions& o) { o.ShowLibrary = checked; });
         }},
        {"actLibraryAdd", "Library", "Add To", "Ctrl+A", 12, Check::No,
         library(&LibraryController::AddChosenFiles), libraryIdle},
        // Editing an entry has no dialog of its own: the command is kept, hidden and disabled.
        {"actLibraryEdit", "Library", "Edit Entry", "Ctrl+E", 13, Check::No, nullptr, libraryIdle,
         true},
        {"actLibraryDelete", "Library", "Delete Entry/Entries", "Ctrl+Del", 14, Check::No,
         library(&LibraryController::DeleteCheckedEntries),
         [](const Facts& f) { return f.idle && (f.selection || f.checked); }},
        {"actLibrarySearch", "Library", "Search Entries", "Ctrl+F", 15, Check::No,
         library(&LibraryController::RunSearchDialog),
         [](const Facts& f) { return f.library && f.rows; }},
        {"actLibraryFullText", "Library", "Search Text of All Books", "Ctrl+Shift+T", 15, Check::No,
         [this](bool) {
             // A hidden library is shown by triggering its own command rather than by setVisible,
             // so that the tick and the stored ShowLibrary option change along with the panel.
             // This happens before the search field is asked to take the focus.
             if (!m_library->isVisible()) (*m_commands)["actLibrary"]->trigger();
             m_fullTextView->FocusField();
         }},
        {"actLibraryCheck", "Library", "Check for Missing Entries", "Ctrl+Shift+C", 18, Check::No,
         library(&LibraryController::CheckMissingEntries), libraryRows},
        {"actFileNew", "File", "New Blank Reader", "", 17, Check::No,
         [this](bool) { m_viewer->ShowWelcomePage(); }},
        {"actLibraryImportMRU", "Library", "Import from MRU List", "", 42, Check::No,
         [this](bool) {
             // The recent files are read from the store at the moment the command runs, so the
             // import works from the list as it stands then.
             m_libraryController->ImportRecentFiles(
                 vlm::ReadRecentFiles(m_lifecycle->Configuration().Store()));
         },
         libraryIdle},
        {"actLibraryRefresh", "Library", "Refresh Entries", "Ctrl+Shift+F5", 20, Check::No,
         library(&LibraryController::RefreshMarkedRows), libraryRows},
        {"actLibraryClear", "Library", "Clear All Entries", "", 21, Check::No,
         library(&LibraryController::ClearLibrary), libraryRows},
        {"actFileProperties", "File", "File Properties", "", 22, Check::No,
         [this](bool) { ShowDocumentProperties(); }, [](const Facts& f) { return f.open; }},
        {"actHelpAbout", "Help", "About", "Ctrl+F1", 23, Check::No,
         [this](bool) {
             // exec() runs an event loop of its own, in which timers keep firing, so scrolling is
             // stopped before the dialog opens. ApplyAutoScroll is called once it has closed.
             m_viewer->StopAutoScroll();
             AboutDialog(this).exec();
             m_viewer->ApplyAutoScroll();
         }},
        {"actToolbar", "File", "Toggle Toolbar", "Ctrl+F3", 25, Check::On,
         [this](bool checked) {
             m_toolbar->setVisible(checked);
             m_readerSettings.ChangeOptions(
                 [checked](vlm::ReaderOptions& o) { o.ShowToolbar = checked; });
         }},
        {"actFileAutoScrollToggle", "File", "Toggle Auto Scrolling", "F8", 26, Check::On,
         [this](bool checked) {
             // The option is stored before ApplyAutoScroll is called, because that call is given
             // no value and so can't be told the new state directly.
             m_readerSettings.ChangeOptions(
                 [checked](vlm::ReaderOptions& o) { o.AutoScroll = checked; });
             m_viewer->ApplyAutoScroll();
         }},
        {"actLibraryCheckAll", "Library", "Check All", "", 27, Check::No,
         checks(vlm::CheckChange::CheckAll), libraryRows},
        {"actLibraryUnCheckAll", "Library", "Uncheck All", "", 29, Check::No,
         checks(vlm::CheckChange::UncheckAll), libraryRows},
        {"actLibraryCheckInvert", "Library", "Invert Checked", "", 28, Check::No,
         checks(vlm::CheckChange::Invert), libraryRows},
        {"actFavCheck", "Favorite", "Check for Missing/Wrong", "", 31, Check::No,
         [this](bool) { m_bookmarks->CheckBookmarksAsked(); },
         [](const Facts& f) { return f.bookmarks; }},
        {"actFFavAdd", "File Favorite", "Add Current", "Ctrl+A", 33, Check::No,
         [this](bool) { m_favoriteFiles->AddOpenDocument(); },
         [](const Facts& f) { return f.open && !f.favorite; }},
        {"actFFavDelete", "File Favorite", "Delete Current", "Ctrl+D", 35, Check::No,
         [this](bool) { m_favoriteFiles->DeleteOpenDocument(); },
         [](const Facts& f) { return f.favorite; }},
        {"actFFavCheck", "File Favorite", "Check Favorites", "Ctrl+Shift+C", 34, Check::No,
         [this](bool) { m_favoriteFiles->CheckFiles(); },
         [](const Facts& f) { return f.anyFavorites; }},
        {"actFFavManager", "File Favorite", "Favorites Manager", "F6", 36, Check::No,
         [this](bool) { m_favoriteFiles->ShowManager(); }},
        {"actLibraryMaximize", "Library", "Maximize Library View", "", 37, Check::Off,
         [this](bool) { m_libraryController->ToggleMaximized(); }},
        {"actHelpContents", "Help", "Keys and Files", "F1", 23, Check::No,
         [this](bool) {
             // When there is no private folder the dialog receives an empty string for it and
             // still opens.
             const std::string work = vlm::PrivateRuntimeFolder().value_or(std::string());
             HelpDialog(QString::fromStdString(m_lifecycle->ConfigFile()),
                        QString::fromStdString(m_libraryController->LibraryFile()),
                        QString::fromStdString(work), this)
                 .exec();
         }},
        // The reading comforts. Ctrl+= is where the plus sign is without Shift on most
        // keyboards.
        {"actFind", nullptr, "Find in Book", "Ctrl+Shift+F", 15, Check::No,
         [this](bool) { m_find->OpenBar(); }},
        {"actFindNext", nullptr, "Find Next", "F3", -1, Check::No,
         [this](bool) { m_find->GoToNextHit(); }},
        {"actFindPrevious", nullptr, "Find Previous", "Shift+F3", -1, Check::No,
         [this](bool) { m_find->GoToPreviousHit(); }},
        {"actTextBigger", nullptr, "Larger Text", "Ctrl++; Ctrl+=", -1, Check::No,
         [this](bool) { m_comforts->ChangeTextSize(1); }},
        {"actTextSmaller", nullptr, "Smaller Text", "Ctrl+-", -1, Check::No,
         [this](bool) { m_comforts->ChangeTextSize(-1); }},
        {"actTextDefault", nullptr, "Default Text Size", "Ctrl+0", -1, Check::No,
         [this](bool) { m_comforts->ResetTextSize(); }},
        {"actFullScreen", nullptr, "Full Screen", "F11", -1, Check::Off,
         [this](bool checked) { m_comforts->SetFullScreen(checked); }},
        {"actHighlight", nullptr, "Highlight Selection", "H", -1, Check::No,
         [this](bool) { m_highlights->HighlightChosenText(); },
         [](const Facts& f) { return f.open && f.section >= 0; }},
        {"actFileExportHighlights", "File", "Export Highlights...", "", 22, Check::No,
         [this](bool) { m_highlights->ExportChosenFile(); }, [](const Facts& f) { return f.open; }},
    };
}

// Takes a fresh snapshot of the facts and pushes it to the commands, the contents panel, the
// bookmarks button and the library panel. Nothing here is remembered between calls, so it has to
// be called again after a change to any of these facts. It uses m_commands, m_bookmarksButton and
// the panels unchecked, so the window must be built first.
void MainWindow::UpdateCommandStates() {
    const auto& document = m_book.State();
    CommandFacts facts;
    facts.open = document.HasDocument();
    // CurrentSection counts from zero. With 5 sections, section 0 allows only Forward, section 4
    // only Back, and 1 to 3 allow both; a book with one section allows neither.
    facts.section = document.CurrentSection;
    // The size is made a signed int because the Forward rule subtracts one from it. With no
    // sections that gives -1, where an unsigned size would wrap round to a huge number and enable
    // the command.
    facts.sections = int(document.SectionList.size());
    facts.bookmarks = facts.open && !document.BookmarkList.empty();
    // Add Current needs an open document that is not yet a favorite, and Delete Current needs this
    // fact alone. Tying it to facts.open keeps Delete Current disabled when no document is open,
    // whatever path the state holds.
    facts.favorite = facts.open &&
                     vlm::FileListContains(m_readerSettings.FavoriteFiles(), document.DocumentPath);
    // Does not depend on an open document, so the favorites can be checked with no book loaded.
    facts.anyFavorites = !m_readerSettings.FavoriteFiles().empty();
    facts.library = m_libraryController->IsUsable();
    facts.rows = !m_libraryController->State().rows.empty();
    // While documents are read behind the window no other list command starts: each
    // would change the rows that work records into.
    facts.idle = facts.library && !m_libraryController->IsWorking();
    // Either of these is enough for the delete command: a selected row or a ticked one, as long as
    // the library is idle.
    facts.selection = m_library->HasSelection();
    facts.checked = m_libraryController->HasCheckedRows();
    // All facts must be filled in by this point, since the rules see only what the structure holds
    // now.
    m_commands->ApplyRules(facts);
    m_contents->UpdateEnabled(facts.open);
    m_bookmarksButton->setEnabled(facts.open);
    // The panel is given facts.library and not facts.idle, so running work does not by itself
    // change what it is told.
    m_library->UpdateEnabled(facts.library, facts.rows,
                             !m_libraryController->State().results.empty());
}

// Shows the open document's properties and, if the user accepts changed values, passes them first
// to the book, then to the library, then to the page. Cancel skips all three steps.
void MainWindow::ShowDocumentProperties() {
    const auto& document = m_book.State();
    if (!document.HasDocument()) return;
    m_viewer->StopAutoScroll();
    // The library's facts are gathered before the dialog is built, because they are part of what
    // it shows.
    const LibraryItemFacts library =
        GatherLibraryFacts(*m_libraryController, m_libraryState, document.DocumentPath);
    DocumentPropertiesDialog dialog(DescribeDocument(document.Properties, library), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Into the book (saved behind), the library's row and index, the page and bars.
        const auto values = dialog.EditedValues();
        // The library is updated and the section shown again only if the book reports success
        // here. A false result leaves both as they were.
        if (m_book.ChangeProperties(values)) {
            m_libraryController->RecordEditedProperties(m_book.Path(), values);
            m_viewer->ReshowSection();
        }
    }
    // Reached after Cancel as well as OK, because scrolling was stopped before the dialog opened
    // in either case.
    if (!m_libraryController->IsMaximized())
        m_viewer->ApplyAutoScroll(); // a maximised library keeps it off
}

// Lays out the main toolbar from the shared actions, so a button's tick and enabled state follow
// its command without extra code. The buttons with menus are made by hand, as a plain action would
// give no drop-down.
void MainWindow::BuildToolbar() {
    // The lambda reads m_toolbar when it is called, not when it is defined. It must therefore be
    // called only after addToolBar below has set the member, or the buttons would get the wrong
    // parent.
    auto dropDown = [this](const char* name, int icon, const QString& tip, QMenu* menu) {
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(name);
        button->setIcon(MainIcon(icon));
        button->setToolTip(tip);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        return button;
    };
    const ReaderCommands& c = *m_commands;
    m_toolbar = addToolBar("Main");
    // QMainWindow's saveState and restoreState identify a toolbar by its object name, so changing
    // this name would make a saved layout lose track of it.
    m_toolbar->setObjectName("ToolBar1");
    m_toolbar->setIconSize(QSize(22, 22));
    m_toolbar->setMovable(false);
    m_toolbar->addAction(c["actFileExit"]);
    m_toolbar->addSeparator();
    m_toolbar->addActions({c["actFileSettings"], c["actFileAutoScrollToggle"], c["actToolbar"]});
    auto* open = new QToolButton(m_toolbar);
    open->setObjectName("btnOpen");
    open->setDefaultAction(c["actFileOpen"]);
    // The button has two parts: a click on its face runs Open, while the arrow beside it drops
    // down the recent files. The buttons from dropDown use InstantPopup, where a click anywhere
    // opens the menu.
    open->setPopupMode(QToolButton::MenuButtonPopup);
    open->setMenu(m_menus->RecentFilesMenu());
    m_toolbar->addWidget(open);
    m_toolbar->addAction(c["actFileProperties"]);
    m_toolbar->addSeparator();
    m_toolbar->addActions({c["actNavBack"], c["actnavTOC"], c["actNavForward"], c["actLibrary"]});
    auto* themes = dropDown("btnThemeSelector", 24, "Themes", m_menus->ThemesMenu());
    // The themes open on a right click too.
    themes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(themes, &QToolButton::customContextMenuRequested, themes, &QToolButton::showMenu);
    m_toolbar->addWidget(themes);
    // Kept in a member because UpdateCommandStates enables it only while a document is open. The
    // other drop-downs need no such handle.
    m_bookmarksButton = dropDown("btnFavs", 30, "Bookmarks", m_menus->BookmarksMenu());
    m_toolbar->addWidget(m_bookmarksButton);
    m_toolbar->addSeparator();
    m_toolbar->addWidget(
        dropDown("btnFavFiles", 32, "Favorite Files", m_menus->FavoriteFilesMenu()));
    m_toolbar->addAction(c["actHelpAbout"]);
}

void MainWindow::BuildMenus() {
    // The menus are given functions to call and not ready-made lists, so they can ask for the
    // current bookmarks and theme names. m_contents and m_settingsController are read only when
    // those functions run.
    ReaderMenus::Sources sources{[this] { return m_contents->Bookmarks(); },
                                 [this] { return m_settingsController->ThemeMenuNames(); }};
    m_menus = new ReaderMenus(m_book, m_readerSettings, m_lifecycle->Configuration(), *m_commands,
                              std::move(sources), this);
}

} // namespace vlmapp
