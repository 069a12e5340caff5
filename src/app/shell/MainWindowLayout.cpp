// The main window's widgets, actions, toolbars and menus, built once at creation.

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/library/LibraryTableModel.h"
#include "app/shell/Icons.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/HtmlPanel.h"

namespace vlmapp {

namespace {
// Builds the window's actions, nested panels, toolbars and menus and stores them in the window's
// members, which the later steps then share. The actions come from one table, and the toolbars,
// menus and close buttons all refer to those same objects, so a tick or a disabled state shows
// everywhere at once. Order matters: BuildActions comes first, because the layout and the menus
// use its actions. BuildToolbars comes last, because it needs the menus from BuildMenus and the
// library toolbar from BuildLayout.
struct ActionEntry {
    // A pointer to a data member, naming which of the window's fields receives the action. It lets
    // one loop fill all the fields, so a new action needs a member and a table row but no further
    // code in BuildActions.
    QAction* TfrmMain::*member;
    const char* name;
    const char* category;
    const char* caption;
    // Text in the form QKeySequence parses. An empty text means the action gets no key; the
    // pointer itself must not be null, because BuildActions reads its first character.
    const char* shortcut;
    int icon;
    bool checkable;
};

// Declaration order matters where two actions share a shortcut: the first one declared
// gets the key (the second keeps its shortcut text for the menus).
constexpr ActionEntry kActions[] = {
    {&TfrmMain::actFileExit, "actFileExit", "File", "Exit", "Alt+F4", 4, false},
    {&TfrmMain::actFileOpen, "actFileOpen", "File", "Open", "Ctrl+O", 0, false},
    {&TfrmMain::actNavBack, "actNavBack", "Navigation", "Back", "B", 1, false},
    {&TfrmMain::actNavForward, "actNavForward", "Navigation", "Forward", "N", 2, false},
    {&TfrmMain::actnavTOC, "actnavTOC", "Navigation", "Table of Contents", "F2", 3, true},
    {&TfrmMain::actFileSettings, "actFileSettings", "File", "Settings", "F10", 5, false},
    {&TfrmMain::actFavAdd, "actFavAdd", "Favorite", "Add", "Ctrl+F", 7, false},
    {&TfrmMain::actFavDelete, "actFavDelete", "Favorite", "Remove", "Ctrl+R", 6, false},
    {&TfrmMain::actEditCopy, "actEditCopy", "Edit", "&Copy", "Ctrl+C", 10, false},
    {&TfrmMain::actLibrary, "actLibrary", "Library", "Toggle Library View", "F5", 11, true},
    {&TfrmMain::actLibraryAdd, "actLibraryAdd", "Library", "Add To", "Ctrl+A", 12, false},
    {&TfrmMain::actLibraryEdit, "actLibraryEdit", "Library", "Edit Entry", "Ctrl+E", 13, false},
    {&TfrmMain::actLibraryDelete, "actLibraryDelete", "Library", "Delete Entry/Entries", "Ctrl+Del", 14, false},
    {&TfrmMain::actLibrarySearch, "actLibrarySearch", "Library", "Search Entries", "Ctrl+F", 15, false},
    {&TfrmMain::actLibraryCheck, "actLibraryCheck", "Library", "Check for Missing Entries", "Ctrl+Shift+C", 18, false},
    {&TfrmMain::actFileNew, "actFileNew", "File", "New Blank Reader", "", 17, false},
    {&TfrmMain::actLibraryImportMRU, "actLibraryImportMRU", "Library", "Import from MRU List", "", 42, false},
    {&TfrmMain::actLibraryRefresh, "actLibraryRefresh", "Library", "Refresh Entries", "Ctrl+Shift+F5", 20, false},
    {&TfrmMain::actLibraryClear, "actLibraryClear", "Library", "Clear All Entries", "", 21, false},
    {&TfrmMain::actFileProperties, "actFileProperties", "File", "File Properties", "", 22, false},
    {&TfrmMain::actHelpAbout, "actHelpAbout", "Help", "About", "Ctrl+F1", 23, false},
    {&TfrmMain::actToolbar, "actToolbar", "File", "Toggle Toolbar", "Ctrl+F3", 25, true},
    {&TfrmMain::actFileAutoScrollToggle, "actFileAutoScrollToggle", "File", "Toggle Auto Scrolling", "F8", 26, true},
    {&TfrmMain::actLibraryCheckAll, "actLibraryCheckAll", "Library", "Check All", "", 27, false},
    {&TfrmMain::actLibraryUnCheckAll, "actLibraryUnCheckAll", "Library", "Uncheck All", "", 29, false},
    {&TfrmMain::actLibraryCheckInvert, "actLibraryCheckInvert", "Library", "Invert Checked", "", 28, false},
    {&TfrmMain::actFavCheck, "actFavCheck", "Favorite", "Check for Missing/Wrong", "", 31, false},
    {&TfrmMain::actFFavAdd, "actFFavAdd", "File Favorite", "Add Current", "Ctrl+A", 33, false},
    {&TfrmMain::actFFavDelete, "actFFavDelete", "File Favorite", "Delete Current", "Ctrl+D", 35, false},
    {&TfrmMain::actFFavCheck, "actFFavCheck", "File Favorite", "Check Favorites", "Ctrl+Shift+C", 34, false},
    {&TfrmMain::actFFavManager, "actFFavManager", "File Favorite", "Favorites Manager", "F6", 36, false},
    {&TfrmMain::actLibraryMaximize, "actLibraryMaximize", "Library", "Maximize Library View", "", 37, true},
};

// Makes a raised strip of fixed height, used for the captions above the panels and for the
// reader's header and footer. The caller adds the layout and places the strip; the parent owns it.
QFrame* BarPanel(QWidget* parent, const char* name, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    return panel;
}

// Makes a button that shows its frame only under the mouse. Callers that pass an empty text give
// the button its face afterwards, through an icon or a default action.
QToolButton* FlatButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

// Makes a tree view that looks like a flat table: no expand arrows, whole rows selected and no
// editing in place. The caller still has to set the model and the selection mode.
QTreeView* ReportList(QWidget* parent, const char* name) {
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setRootIsDecorated(false);
    // Promises the view that all rows are equally high, so it need not measure each one. A model
    // with rows of mixed height would be drawn wrongly.
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view must not sort by itself, but the header should still take clicks and show the
    // arrow. This call also switches both of those header features off in QTreeView, so the two
    // header calls have to come after it.
    view->setSortingEnabled(false);
    view->header()->setSectionsClickable(true);
    view->header()->setSortIndicatorShown(true);
    view->setAlternatingRowColors(false);
    return view;
}

// Makes the frameless, single-choice list used for both the contents and the bookmarks. The hand
// cursor tells the user that the rows act like links.
QListWidget* SectionList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setCursor(Qt::PointingHandCursor);
    // font() gives a copy, so the new size has no effect until the font is set back on the list.
    // The size is in pixels, so it does not follow the point size of the system font.
    QFont font = list->font();
    font.setPixelSize(13);
    list->setFont(font);
    return list;
}
} // namespace

// Creates one action per table row in table order, sets its key or its key text, and stores it in
// the window's member. The starting ticks are set after the loop, when all the members are filled.
void TfrmMain::BuildActions() {
    // The key texts already handed out. They are compared as written, not as parsed keys, so the
    // same key must be spelled the same way in each row to be recognized as shared.
    QStringList taken;
    for (const ActionEntry& entry : kActions) {
        auto* action = new QAction(MainIcon(entry.icon), entry.caption, this);
        action->setObjectName(entry.name);
        // QAction has no field for a category, so it is kept as a dynamic property that other code
        // can read by name.
        action->setProperty("category", entry.category);
        action->setCheckable(entry.checkable);
        if (*entry.shortcut) {
            const QKeySequence keys(entry.shortcut);
            // Two enabled actions with one key in the same window are ambiguous to Qt, and then
            // neither is triggered. For Ctrl+F, actFavAdd comes first in the table and gets the
            // key, while actLibrarySearch only gets the text. Ctrl+A and Ctrl+Shift+C are settled
            // the same way.
            if (taken.contains(entry.shortcut)) {
                // Show the key in menus without making it ambiguous.
                action->setProperty("shortcutText", keys.toString(QKeySequence::NativeText));
            } else {
                action->setShortcut(keys);
                taken << entry.shortcut;
            }
        }
        // Writes the action into the field the row names. Until this has run for a row, that
        // member must not be used.
        this->*(entry.member) = action;
        // Adding the action to the window itself makes its key work even when no visible toolbar
        // or menu holds it, for example while the toolbar is hidden.
        addAction(action);
    }
    // These match a window that starts with the contents, library and toolbar shown and scrolling
    // on. setChecked emits toggled but not triggered, so a handler connected to triggered does not
    // run here. actLibraryMaximize is checkable too, but starts without a tick.
    actnavTOC->setChecked(true);
    actLibrary->setChecked(true);
    actToolbar->setChecked(true);
    actFileAutoScrollToggle->setChecked(true);
    // The action still exists, so code that refers to it keeps working, but it appears nowhere and
    // its key does nothing while it is disabled.
    actLibraryEdit->setEnabled(false);
    actLibraryEdit->setVisible(false);
}

// Builds the widget tree from the outside in: a vertical splitter holds the reading area above the
// library, and each of those holds a horizontal splitter of its own. It needs the actions already
// made, since it connects buttons to them and puts them on the bookmarks toolbar.
void TfrmMain::BuildLayout() {
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);

    spltLibrary = new QSplitter(Qt::Vertical, central);
    spltLibrary->setObjectName("spltLibrary");
    spltLibrary->setHandleWidth(5);
    centralLayout->addWidget(spltLibrary);

    // Creating a widget with a splitter as its parent already inserts it there. The addWidget
    // calls at the end of each part then fix the final order, which the stretch factors rely on.
    spltMain = new QSplitter(Qt::Horizontal, spltLibrary);
    spltMain->setObjectName("spltTOC");
    spltMain->setHandleWidth(5);

    // Left: table of contents and bookmarks.
    pnlTOC = new QWidget(spltMain);
    pnlTOC->setObjectName("pnlTOC");
    auto* tocLayout = new QVBoxLayout(pnlTOC);
    tocLayout->setContentsMargins(0, 0, 0, 0);
    tocLayout->setSpacing(0);
    auto* tocBar = BarPanel(pnlTOC, "Panel2Bar", 20);
    auto* tocBarLayout = new QHBoxLayout(tocBar);
    tocBarLayout->setContentsMargins(4, 0, 0, 0);
    Panel2 = new QLabel("Table of Contents", tocBar);
    Panel2->setObjectName("Panel2");
    auto* closeToc = FlatButton(tocBar, "SpeedButton1", "X");
    tocBarLayout->addWidget(Panel2, 1);
    tocBarLayout->addWidget(closeToc);
    // The close button triggers the action rather than hiding the panel, so the tick on the
    // toolbar and in the menu changes with it. The connection needs a real object, so actnavTOC
    // must exist by now.
    connect(closeToc, &QToolButton::clicked, actnavTOC, &QAction::trigger);
    tocLayout->addWidget(tocBar);
    pcTOC = new QTabWidget(pnlTOC);
    pcTOC->setObjectName("pcTOC");
    pcTOC->setTabPosition(QTabWidget::South);
    pcTOC->setIconSize(QSize(16, 16));
    lvTOC = SectionList(pcTOC, "lvTOC");
    // The tabs have an icon and no text. This page is index 0 and the bookmarks page added further
    // down is index 1.
    pcTOC->addTab(lvTOC, TabIcon(0), QString());
    auto* favPage = new QWidget(pcTOC);
    favPage->setObjectName("tsFav");
    auto* favLayout = new QVBoxLayout(favPage);
    favLayout->setContentsMargins(0, 0, 0, 0);
    favLayout->setSpacing(0);
    tbFav = new QToolBar(favPage);
    tbFav->setObjectName("tbFav");
    tbFav->setIconSize(QSize(22, 22));
    // The same action objects as elsewhere in the window, so disabling one disables its button
    // here too.
    tbFav->addAction(actFavAdd);
    tbFav->addSeparator();
    tbFav->addAction(actFavDelete);
    tbFav->addSeparator();
    tbFav->addAction(actFavCheck);
    lvFav = SectionList(favPage, "lvFav");
    favLayout->addWidget(tbFav);
    favLayout->addWidget(lvFav, 1);
    pcTOC->addTab(favPage, TabIcon(1), QString());
    tocLayout->addWidget(pcTOC, 1);

    // Right: the reader with its header and footer bars.
    pnlReader = new QWidget(spltMain);
    pnlReader->setObjectName("pnlReader");
    auto* readerLayout = new QVBoxLayout(pnlReader);
    readerLayout->setContentsMargins(0, 0, 0, 0);
    readerLayout->setSpacing(0);
    pnlHeader = BarPanel(pnlReader, "pnlHeader", 20);
    auto* headerLayout = new QHBoxLayout(pnlHeader);
    headerLayout->setContentsMargins(4, 0, 4, 0);
    stHeaderLeft = new QLabel(pnlHeader);
    stHeaderLeft->setObjectName("stHeaderLeft");
    // Without this a QLabel guesses whether its text is rich text, and a title containing
    // something like <b> would lose those characters. The other header and footer labels are set
    // to plain text for the same reason.
    stHeaderLeft->setTextFormat(Qt::PlainText);
    stHeaderCenter = new QLabel(pnlHeader);
    stHeaderCenter->setObjectName("stHeaderCenter");
    stHeaderCenter->setAlignment(Qt::AlignCenter);
    stHeaderCenter->setTextFormat(Qt::PlainText);
    stHeaderRight = new QLabel(pnlHeader);
    stHeaderRight->setObjectName("stHeaderRight");
    stHeaderRight->setTextFormat(Qt::PlainText);
    headerLayout->addWidget(stHeaderLeft);
    headerLayout->addWidget(stHeaderCenter, 1);
    headerLayout->addWidget(stHeaderRight);
    // The header starts hidden, as does the footer below. A hidden widget takes no room in the
    // layout, so the page fills the whole height until a bar is shown.
    pnlHeader->hide();
    htmPreview = new HtmlPanel(pnlReader);
    pnlFooter = BarPanel(pnlReader, "pnlFooter", 20);
    auto* footerLayout = new QHBoxLayout(pnlFooter);
    footerLayout->setContentsMargins(4, 0, 4, 0);
    pnlFooterCaption = new QLabel(pnlFooter);
    pnlFooterCaption->setObjectName("pnlFooterCaption");
    pnlFooterCaption->setTextFormat(Qt::PlainText);
    // The caption shares the footer with the three labels and starts hidden. While it is hidden
    // its stretch counts for nothing, and the center label gets the spare width.
    pnlFooterCaption->hide();
    stFooterLeft = new QLabel(pnlFooter);
    stFooterLeft->setObjectName("stFooterLeft");
    stFooterLeft->setTextFormat(Qt::PlainText);
    stFooterCenter = new QLabel(pnlFooter);
    stFooterCenter->setObjectName("stFooterCenter");
    stFooterCenter->setAlignment(Qt::AlignCenter);
    stFooterCenter->setTextFormat(Qt::PlainText);
    stFooterRight = new QLabel(pnlFooter);
    stFooterRight->setObjectName("stFooterRight");
    stFooterRight->setTextFormat(Qt::PlainText);
    footerLayout->addWidget(pnlFooterCaption, 1);
    footerLayout->addWidget(stFooterLeft);
    footerLayout->addWidget(stFooterCenter, 1);
    footerLayout->addWidget(stFooterRight);
    pnlFooter->hide();
    readerLayout->addWidget(pnlHeader);
    // The only stretching item here. The bars keep their fixed 20 pixels and the page takes all
    // the remaining height.
    readerLayout->addWidget(htmPreview, 1);
    readerLayout->addWidget(pnlFooter);
    // addWidget moves a widget that is already in the splitter to the end, so these two calls
    // leave the contents at index 0 and the reader at index 1.
    spltMain->addWidget(pnlTOC);
    spltMain->addWidget(pnlReader);
    // Index 1 is the reader, so it takes the extra width when the window grows and the contents
    // panel keeps its own.
    spltMain->setStretchFactor(1, 1);

    // Bottom: the library.
    pnlLibrary = new QWidget(spltLibrary);
    pnlLibrary->setObjectName("pnlLibrary");
    auto* libraryLayout = new QVBoxLayout(pnlLibrary);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    libraryLayout->setSpacing(0);
    auto* libraryBar = BarPanel(pnlLibrary, "Panel3", 24);
    auto* libraryBarLayout = new QHBoxLayout(libraryBar);
    libraryBarLayout->setContentsMargins(4, 0, 0, 0);
    auto* libraryCaption = new QLabel("VLM / STXT Library    ", libraryBar);
    libraryCaption->setObjectName("StaticText1");
    pbar = new QProgressBar(libraryBar);
    pbar->setObjectName("pbar");
    pbar->setTextVisible(false);
    // Hidden at first, to be shown only when there is progress to report.
    pbar->hide();
    auto* maximize = FlatButton(libraryBar, "btnMaximize", QString());
    // The default action supplies the button's text, icon, tooltip and tick, which is why the
    // button was created with an empty text.
    maximize->setDefaultAction(actLibraryMaximize);
    auto* closeLibrary = FlatButton(libraryBar, "SpeedButton2", "X");
    libraryBarLayout->addWidget(libraryCaption);
    libraryBarLayout->addWidget(pbar, 1);
    // While the progress bar is hidden, this empty space pushes the two buttons to the right edge.
    // Once the bar is shown, its stretch of 1 outranks the 0 here and it fills the gap instead.
    libraryBarLayout->addStretch(0);
    libraryBarLayout->addWidget(maximize);
    libraryBarLayout->addWidget(closeLibrary);
    connect(closeLibrary, &QToolButton::clicked, this, [this] {
        // A maximized library is restored before it is closed. Both steps go through their
        // actions, so the ticks follow, and the order matters because the second step would
        // otherwise hide a panel that still counts as maximized.
        if (m_state.LibraryMaximized) actLibraryMaximize->trigger();
        actLibrary->trigger();
    });
    libraryLayout->addWidget(libraryBar);

    spltQuick = new QSplitter(Qt::Horizontal, pnlLibrary);
    spltQuick->setObjectName("spltQuick");
    spltQuick->setHandleWidth(5);
    pnlQuick = new QWidget(spltQuick);
    pnlQuick->setObjectName("pnlQuick");
    auto* quickLayout = new QVBoxLayout(pnlQuick);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    tvQuick = new QTreeWidget(pnlQuick);
    tvQuick->setObjectName("tvQuick");
    tvQuick->setHeaderHidden(true);
    tvQuick->setFrameShape(QFrame::NoFrame);
    tvQuick->setIconSize(QSize(16, 16));
    quickLayout->addWidget(tvQuick);

    auto* panel4 = new QWidget(spltQuick);
    panel4->setObjectName("Panel4");
    auto* panel4Layout = new QVBoxLayout(panel4);
    panel4Layout->setContentsMargins(0, 0, 0, 0);
    panel4Layout->setSpacing(0);
    auto* search = new QWidget(panel4);
    search->setObjectName("pnlSearch");
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    txtSearch = new QLineEdit(search);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setPlaceholderText(
        "Enter a search term, hit \"Enter\" or press the button to the right.");
    // Created without text because its face is the icon set next. The fixed size keeps it narrow,
    // so the search field beside it gets all the spare width.
    btnSearchMRU = FlatButton(search, "btnSearchMRU", QString());
    btnSearchMRU->setIcon(MainIcon(38));
    btnSearchMRU->setFixedSize(23, 26);
    searchLayout->addWidget(txtSearch, 1);
    searchLayout->addWidget(btnSearchMRU);
    panel4Layout->addWidget(search);

    pcLibrary = new QTabWidget(panel4);
    pcLibrary->setObjectName("pcLibrary");
    pcLibrary->setIconSize(QSize(16, 16));
    auto* mainPage = new QWidget(pcLibrary);
    mainPage->setObjectName("tsMain");
    auto* mainLayout = new QVBoxLayout(mainPage);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    tbLibrary = new QToolBar(mainPage);
    tbLibrary->setObjectName("tbLibrary");
    tbLibrary->setIconSize(QSize(22, 22));
    // Both tables are built from the same m_state.Library and differ in the flag: false for the
    // full list here, true for the results list below. The window owns the models, because
    // setModel does not take ownership.
    libraryModel = new LibraryTableModel(m_state.Library, false, this);
    lvLibrary = ReportList(mainPage, "lvLibrary");
    lvLibrary->setModel(libraryModel);
    // Allows several rows to be chosen with Ctrl and Shift. ReportList leaves this choice to its
    // callers.
    lvLibrary->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mainLayout->addWidget(tbLibrary);
    mainLayout->addWidget(lvLibrary, 1);
    pcLibrary->addTab(mainPage, TabIcon(9), "Library");

    auto* resultsPage = new QWidget(pcLibrary);
    resultsPage->setObjectName("tsResults");
    auto* resultsLayout = new QVBoxLayout(resultsPage);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(0);
    auto* resultsBar = new QToolBar(resultsPage);
    resultsBar->setObjectName("ToolBar2");
    // Owned by its toolbar and not kept in a member, so other code has to look it up by its object
    // name.
    auto* clearResults = new QAction(MainIcon(21), "Clear Results", resultsBar);
    clearResults->setObjectName("btnClearResults");
    resultsBar->addAction(clearResults);
    resultsModel = new LibraryTableModel(m_state.Library, true, this);
    lvResults = ReportList(resultsPage, "lvResults");
    lvResults->setModel(resultsModel);
    lvResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stResults = new QLabel("Results : ", resultsPage);
    stResults->setObjectName("stResults");
    stResults->setFrameShape(QFrame::Box);
    // As with the list font, this is a copy that has to be set back on the label to take effect.
    QFont italic = stResults->font();
    italic.setItalic(true);
    stResults->setFont(italic);
    resultsLayout->addWidget(resultsBar);
    resultsLayout->addWidget(lvResults, 1);
    resultsLayout->addWidget(stResults);
    pcLibrary->addTab(resultsPage, TabIcon(8), "Results");
    // With the tab bar hidden there are no tabs to click, so code has to choose the page: index 0
    // is the library and index 1 the results. A page inserted before them would shift both
    // numbers.
    pcLibrary->tabBar()->hide();
    panel4Layout->addWidget(pcLibrary, 1);
    spltQuick->addWidget(pnlQuick);
    spltQuick->addWidget(panel4);
    // Index 1 is the panel with the search field and the tables, so it grows with the window while
    // the quick tree keeps its width.
    spltQuick->setStretchFactor(1, 1);
    libraryLayout->addWidget(spltQuick, 1);

    spltLibrary->addWidget(spltMain);
    spltLibrary->addWidget(pnlLibrary);
    // Index 0 is the reading area, which takes the extra height when the window grows; the library
    // below keeps its own height.
    spltLibrary->setStretchFactor(0, 1);
}

// Fills the main toolbar and then the library's own. The popup menus and tbLibrary are used
// without a check, so BuildMenus and BuildLayout must both have run.
void TfrmMain::BuildToolbars() {
    ToolBar1 = addToolBar("Main");
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(22, 22));
    ToolBar1->setMovable(false);
    ToolBar1->addAction(actFileExit);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actFileSettings);
    ToolBar1->addAction(actFileAutoScrollToggle);
    ToolBar1->addAction(actToolbar);
    auto* open = new QToolButton(ToolBar1);
    open->setObjectName("btnOpen");
    open->setDefaultAction(actFileOpen);
    // A click on the button opens a file, while its arrow drops down popMRU. The three menu
    // buttons below have no action of their own, so they open their menu on any click.
    open->setPopupMode(QToolButton::MenuButtonPopup);
    open->setMenu(popMRU);
    ToolBar1->addWidget(open);
    ToolBar1->addAction(actFileProperties);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actNavBack);
    ToolBar1->addAction(actnavTOC);
    ToolBar1->addAction(actNavForward);
    ToolBar1->addAction(actLibrary);
    btnThemeSelector = new QToolButton(ToolBar1);
    btnThemeSelector->setObjectName("btnThemeSelector");
    btnThemeSelector->setIcon(MainIcon(24));
    btnThemeSelector->setToolTip("Themes");
    btnThemeSelector->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not pass ownership to the button. The menu stays a child of the window, as do
    // the other menus attached here.
    btnThemeSelector->setMenu(popTheme);
    ToolBar1->addWidget(btnThemeSelector);
    btnFavs = new QToolButton(ToolBar1);
    btnFavs->setObjectName("btnFavs");
    btnFavs->setIcon(MainIcon(30));
    btnFavs->setToolTip("Bookmarks");
    btnFavs->setPopupMode(QToolButton::InstantPopup);
    btnFavs->setMenu(popFavs);
    ToolBar1->addWidget(btnFavs);
    ToolBar1->addSeparator();
    btnFavFiles = new QToolButton(ToolBar1);
    btnFavFiles->setObjectName("btnFavFiles");
    btnFavFiles->setIcon(MainIcon(32));
    btnFavFiles->setToolTip("Favorite Files");
    btnFavFiles->setPopupMode(QToolButton::InstantPopup);
    btnFavFiles->setMenu(popFileFavs);
    ToolBar1->addWidget(btnFavFiles);
    ToolBar1->addAction(actHelpAbout);

    // These are the actions already on the main toolbar or in the menus, not copies. Toggling the
    // library from this bar therefore changes the tick on the main toolbar as well.
    tbLibrary->addAction(actLibrary);
    tbLibrary->addAction(actLibraryAdd);
    tbLibrary->addSeparator();
    tbLibrary->addAction(actLibraryDelete);
    tbLibrary->addAction(actLibrarySearch);
    tbLibrary->addAction(actLibraryImportMRU);
    tbLibrary->addAction(actLibraryCheck);
    tbLibrary->addSeparator();
    tbLibrary->addAction(actLibraryRefresh);
    tbLibrary->addSeparator();
    tbLibrary->addAction(actLibraryCheckAll);
    tbLibrary->addAction(actLibraryUnCheckAll);
    tbLibrary->addAction(actLibraryCheckInvert);
    tbLibrary->addAction(actLibraryClear);
}

// Creates the popup menus as children of the window. Only popReader and its settings submenu get
// their entries here; the others are created empty and kept in members, so they can be filled when
// their contents are known. It needs the actions but none of the layout.
void TfrmMain::BuildMenus() {
    popMRU = new QMenu(this);
    popMRU->setObjectName("popMRU");
    popFavs = new QMenu(this);
    popFavs->setObjectName("popFavs");
    popFileFavs = new QMenu(this);
    popFileFavs->setObjectName("popFileFavs");
    popTheme = new QMenu(this);
    popTheme->setObjectName("popTheme");
    popSimpleSearchMRU = new QMenu(this);
    popSimpleSearchMRU->setObjectName("popSimpleSearchMRU");

    popReader = new QMenu(this);
    popReader->setObjectName("popReader");
    popReader->addAction(actFileOpen);
    // This submenu is empty at this point, as are those for the contents, the bookmarks and the
    // themes below. Creating them here fixes their place in the menu, so filling them later does
    // not disturb the order.
    mnuReaderFavorites = popReader->addMenu(MainIcon(32), "Favorites");
    mnuReaderFavorites->setObjectName("mnuFavorites");
    popReader->addAction(actFileProperties);
    popReader->addSeparator();
    popReader->addAction(actHelpAbout);
    popReader->addSeparator();
    // Held only in a local variable, since its two entries are fixed and it needs no refilling.
    // popReader owns it.
    QMenu* settings = popReader->addMenu(MainIcon(5), "Settings");
    settings->setObjectName("mnuSettings");
    settings->addAction(actFileSettings);
    settings->addAction(actFileAutoScrollToggle);
    popReader->addSeparator();
    popReader->addAction(actNavBack);
    popReader->addAction(actNavForward);
    popReader->addSeparator();
    popReader->addAction(actnavTOC);
    popReader->addAction(actLibrary);
    popReader->addAction(actToolbar);
    popReader->addSeparator();
    mnuReaderTOC = popReader->addMenu(MainIcon(3), "Table Of Contents");
    mnuReaderTOC->setObjectName("mnuTOC");
    mnuReaderBookmarks = popReader->addMenu(MainIcon(7), "Bookmarks");
    mnuReaderBookmarks->setObjectName("mnuBookmarks");
    popReader->addSeparator();
    mnuReaderThemes = popReader->addMenu(MainIcon(24), "Themes");
    mnuReaderThemes->setObjectName("mnuThemes");
    popReader->addSeparator();
    popReader->addAction(actEditCopy);
    popReader->addSeparator();
    popReader->addAction(actFileExit);
}

} // namespace vlmapp
