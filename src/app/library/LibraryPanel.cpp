/*
 * Builds the library panel: a caption bar with message, progress and stop button, and below it a
 * splitter with the index tree on one side and the search box and two lists on the other. Both
 * lists are views of one LibraryState through two models. Changes to the rows, results or checks
 * are passed in as functions, which run inside or just before the models' notices so the views
 * stay in step with the data. What the user does leaves as signals. The library list leads in
 * column widths and sorting, and the results list follows it.
 */
#include "app/library/LibraryPanel.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/Elided.h"
#include "app/common/Icons.h"
#include "app/library/LibraryTableModel.h"
#include "core/library/LibraryLoad.h"

namespace vlmapp {

namespace {
// The parent owns the button; the object name is what findChild and style sheets can find it by.
QToolButton* FlatButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

// Hands the new layout back through the reference, so the caller can fill the page; the layout
// belongs to the page.
QWidget* Page(QWidget* parent, const char* name, QVBoxLayout*& layout) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return page;
}
} // namespace

// Tells the two lists apart by comparing the model with m_resultsModel, so that member must be set
// before the first call. The answer is fixed in the double-click handler and travels with the row
// number, because row 3 of the results is another row than row 3 of the library.
QTreeView* LibraryPanel::ReportList(QWidget* parent, const char* name, LibraryTableModel* model) {
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setRootIsDecorated(false);
    // Lets Qt take one row's height for all of them instead of measuring each, which counts in a
    // long list.
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setSectionsClickable(true);
    view->header()->setSortIndicatorShown(true);
    view->setModel(model);
    // Selected rows in the highlight colour with white text, whatever the row's shade.
    QPalette palette = view->palette();
    palette.setColor(QPalette::HighlightedText, Qt::white);
    view->setPalette(palette);
    const bool results = model == m_resultsModel;
    connect(view, &QTreeView::doubleClicked, this, [this, results](const QModelIndex& index) {
        if (index.isValid()) emit RowActivated(index.row(), results);
    });
    return view;
}

// Keeps a reference to the library, which must outlive the panel. A null entry in toolbarActions
// stands for a separator. Widgets are made in the order they depend on each other: both models
// before the lists, the library list before the note laid over it.
LibraryPanel::LibraryPanel(vlm::LibraryState& library, const std::vector<QAction*>& toolbarActions,
                           QAction* maximize, QWidget* parent)
    : QWidget(parent), m_library(library) {
    setObjectName("pnlLibrary");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* caption = new QFrame(this);
    caption->setObjectName("Panel3");
    caption->setFixedHeight(24);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Raised);
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(4, 0, 0, 0);
    auto* title = new QLabel("VLM / STXT Library    ", caption);
    title->setObjectName("StaticText1");
    m_progress = new QProgressBar(caption);
    m_progress->setObjectName("pbar");
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_stop = FlatButton(caption, "btnStopLibraryWork", "Stop");
    m_stop->setToolTip("Stop after the document being read; what was done so far is kept");
    m_stop->hide();
    connect(m_stop, &QToolButton::clicked, this, &LibraryPanel::StopRequested);
    auto* maximizeButton = FlatButton(caption, "btnMaximize", QString());
    // The button takes its text, icon and state from the action and triggers it, so it needs no
    // connection of its own.
    maximizeButton->setDefaultAction(maximize);
    auto* close = FlatButton(caption, "SpeedButton2", "X");
    connect(close, &QToolButton::clicked, this, &LibraryPanel::CloseRequested);
    // The library's last message stays here until the next one: the status line below the
    // page is shared with everything else and soon says something new.
    m_message = new QLabel(caption);
    m_message->setObjectName("lblLibraryMessage");
    // Ignored makes the layout disregard the text's own width, so a long message is cut off and
    // does not force the window wider.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    captionLayout->addWidget(title);
    captionLayout->addWidget(m_message, 1);
    // Message and bar have the same stretch: they share the free width while work runs, and the
    // message has it alone while the bar is hidden.
    captionLayout->addWidget(m_progress, 1);
    captionLayout->addWidget(m_stop);
    captionLayout->addStretch(0);
    captionLayout->addWidget(maximizeButton);
    captionLayout->addWidget(close);
    layout->addWidget(caption);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName("spltQuick");
    m_split->setHandleWidth(5);
    QVBoxLayout* indexLayout = nullptr;
    m_indexPane = Page(m_split, "pnlQuick", indexLayout);
    m_indexTree = new QTreeWidget(m_indexPane);
    m_indexTree->setObjectName("tvQuick");
    m_indexTree->setHeaderHidden(true);
    m_indexTree->setFrameShape(QFrame::NoFrame);
    m_indexTree->setIconSize(QSize(16, 16));
    indexLayout->addWidget(m_indexTree);
    connect(m_indexTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        m_tabs->setCurrentIndex(0); // the library page comes to the front first
        // A top node names a kind and holds no value, so it is reported as kind -1 with an empty
        // string.
        if (!item->parent()) {
            emit IndexValueChosen(-1, QString());
            return;
        }
        // The kind sits on the parent and the whole value in the child's user data, both put there
        // by ShowIndexTree. The item's text will not do, as it may have been shortened for
        // display.
        emit IndexValueChosen(item->parent()->data(0, Qt::UserRole).toInt(),
                              item->data(0, Qt::UserRole).toString());
    });

    QVBoxLayout* listsLayout = nullptr;
    QWidget* lists = Page(m_split, "Panel4", listsLayout);
    auto* search = new QWidget(lists);
    search->setObjectName("pnlSearch");
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(search);
    m_search->setObjectName("txtSearch");
    m_search->setPlaceholderText(
        "Enter a search term, hit \"Enter\" or press the button to the right.");
    auto* history = m_historyButton = FlatButton(search, "btnSearchMRU", QString());
    history->setIcon(MainIcon(38));
    history->setFixedSize(23, 26);
    m_searchHistory = new QMenu(this);
    m_searchHistory->setObjectName("popSimpleSearchMRU");
    // Sent before the menu appears, so a receiver can still fill it through SetSearchHistory.
    connect(m_searchHistory, &QMenu::aboutToShow, this, &LibraryPanel::SearchHistoryWanted);
    connect(history, &QToolButton::clicked, this,
            [this] { m_searchHistory->popup(QCursor::pos()); });
    auto* searchNow = m_search->addAction(MainIcon(15), QLineEdit::TrailingPosition);
    searchNow->setObjectName("actSearchNow");
    searchNow->setToolTip("Search the library");
    // Shared by the icon in the box and the Enter key; an empty box starts no search.
    auto runSearch = [this] {
        const QString term = m_search->text();
        if (term.isEmpty()) return;
        emit SearchRequested(term); // the term stays in the box, to be changed or run again
    };
    connect(searchNow, &QAction::triggered, this, runSearch);
    connect(m_search, &QLineEdit::returnPressed, this, runSearch);
    searchLayout->addWidget(m_search, 1);
    searchLayout->addWidget(history);
    listsLayout->addWidget(search);
    m_searchRow = search;
    m_listsLayout = listsLayout;

    // Both models read the same state; the flag picks the rows or the results. They must exist
    // before ReportList is called.
    m_libraryModel = new LibraryTableModel(m_library, false, this);
    m_resultsModel = new LibraryTableModel(m_library, true, this);
    m_tabs = new QTabWidget(lists);
    m_tabs->setObjectName("pcLibrary");
    m_tabs->setIconSize(QSize(16, 16));
    QVBoxLayout* mainLayout = nullptr;
    QWidget* mainPage = Page(m_tabs, "tsMain", mainLayout);
    auto* toolbar = new QToolBar(mainPage);
    toolbar->setObjectName("tbLibrary");
    toolbar->setIconSize(QSize(22, 22));
    for (QAction* action : toolbarActions) {
        if (action)
            toolbar->addAction(action);
        else
            toolbar->addSeparator();
    }
    m_libraryList = ReportList(mainPage, "lvLibrary", m_libraryModel);
    // An empty library says so where the rows would be, instead of a box in front of the
    // window at start.
    m_emptyNote =
        new QLabel(QString::fromUtf8(vlm::kEmptyLibraryMessage), m_libraryList->viewport());
    m_emptyNote->setObjectName("lblLibraryEmpty");
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setWordWrap(true);
    m_emptyNote->hide();
    // A layout on the viewport keeps the note centred over the rows' area when the list is
    // resized.
    auto* emptyLayout = new QVBoxLayout(m_libraryList->viewport());
    emptyLayout->addWidget(m_emptyNote, 0, Qt::AlignCenter);
    mainLayout->addWidget(toolbar);
    mainLayout->addWidget(m_libraryList, 1);
    // The library page is added first and so has index 0, the results page index 1; the
    // setCurrentIndex calls in this class rely on that order.
    m_tabs->addTab(mainPage, TabIcon(9), "Library");

    QVBoxLayout* resultsLayout = nullptr;
    QWidget* resultsPage = Page(m_tabs, "tsResults", resultsLayout);
    auto* resultsBar = new QToolBar(resultsPage);
    resultsBar->setObjectName("ToolBar2");
    auto* clearResults = new QAction(MainIcon(21), "Clear Results", resultsBar);
    clearResults->setObjectName("btnClearResults");
    resultsBar->addAction(clearResults);
    connect(clearResults, &QAction::triggered, this, &LibraryPanel::ClearResultsRequested);
    m_resultsList = ReportList(resultsPage, "lvResults", m_resultsModel);
    auto* resultsLine = m_resultsLine = new QLabel("Results : ", resultsPage);
    resultsLine->setObjectName("stResults");
    resultsLine->setFrameShape(QFrame::Box);
    QFont italic = resultsLine->font();
    italic.setItalic(true);
    resultsLine->setFont(italic);
    resultsLayout->addWidget(resultsBar);
    resultsLayout->addWidget(m_resultsList, 1);
    resultsLayout->addWidget(resultsLine);
    m_tabs->addTab(resultsPage, TabIcon(8), "Results");
    connect(m_libraryList->header(), &QHeaderView::sectionClicked, this,
            &LibraryPanel::SortRequested);
    // Undoes what ReportList set for both lists: sorting is asked for at the library list's header
    // only.
    m_resultsList->header()->setSortIndicatorShown(false);
    m_resultsList->header()->setSectionsClickable(false);
    // Comes for a change by code as well as for one by the mouse, so the results list also follows
    // FitColumnsOnce.
    connect(m_libraryList->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { MirrorColumnWidth(column, width); });
    // With no results there is only one page to show; ShowSearchOutcome and UpdateEnabled bring
    // the tabs back.
    m_tabs->tabBar()->hide();
    listsLayout->addWidget(m_tabs, 1);
    m_split->addWidget(m_indexPane);
    m_split->addWidget(lists);
    // Only the lists take a share of extra width, so the index tree keeps its own when the window
    // grows.
    m_split->setStretchFactor(1, 1);
    layout->addWidget(m_split, 1);
}

// The change runs once, inside the resets of both models, so neither view holds on to old
// positions while rows or results move. The columns are fitted and RowsChanged is sent only when
// the new rows are in place.
void LibraryPanel::ChangeRows(const std::function<void()>& change) {
    m_libraryModel->ResetAround([&] { m_resultsModel->ResetAround(change); });
    FitColumnsOnce();
    emit RowsChanged();
}

// Only the library model is told, so the change must leave the results alone.
void LibraryPanel::AppendRows(const std::function<void()>& change) {
    m_libraryModel->AppendAround(change);
    FitColumnsOnce();
    emit RowsChanged();
}

// The flag is cleared only when the fit really happens. An empty list leaves it set for the next
// change of rows, and a hidden panel leaves it set for showEvent.
void LibraryPanel::FitColumnsOnce() {
    if (!m_fitColumns || m_library.rows.empty() || !m_libraryList->isVisible()) return;
    m_fitColumns = false;
    // Wide enough for the caption and the rows in view (dates whole), but a long summary
    // does not push the other columns out of sight.
    constexpr int kWidest = 360;
    constexpr int kFitRows = 60;
    QHeaderView* header = m_libraryList->header();
    // The rows around those in view are enough to go by; the default looks at a thousand
    // in every column, which takes frames.
    header->setResizeContentsPrecision(kFitRows);
    for (int column = 0; column < vlm::kColumnCount; ++column) {
        // A column that needs 500 pixels is first widened to that and then cut to 360; one that
        // needs 120 stays at 120.
        m_libraryList->resizeColumnToContents(column);
        if (header->sectionSize(column) > kWidest) header->resizeSection(column, kWidest);
    }
}

void LibraryPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitColumnsOnce();
}

// Puts the message in the shared status line and in the caption, with the whole text as tool tip
// because the label may cut it off.
void LibraryPanel::Tell(vlm::UserDialogs& dialogs, const std::string& message) {
    dialogs.ShowStatus(message);
    const QString text = QString::fromStdString(message);
    m_message->setText(text);
    m_message->setToolTip(text);
}

void LibraryPanel::AddBesideSearch(QWidget* field, QWidget* results) {
    // Narrow beside the library search, which keeps the row.
    field->setFixedWidth(220);
    // The cast holds because the constructor gave the search row a QHBoxLayout. The field lands
    // after the history button.
    static_cast<QHBoxLayout*>(m_searchRow->layout())->addWidget(field);
    // The search row is at index 0 of the column, so the results go in at 1, above the tabs, and
    // share the height with them.
    m_listsLayout->insertWidget(m_listsLayout->indexOf(m_searchRow) + 1, results, 1);
}

// Resets only the results model, so the library list keeps its selection; the change must not
// touch the rows.
void LibraryPanel::ChangeResults(const std::function<void()>& change) {
    m_resultsModel->ResetAround(change);
}

// Checks alter neither the number nor the order of rows, so the model is told afterwards and needs
// no reset, which would lose the selection.
void LibraryPanel::ChangeChecks(const std::function<void()>& change) {
    change();
    m_libraryModel->ChecksChanged();
}

void LibraryPanel::MirrorColumnWidth(int column, int width) {
    if (m_resultsList->header()->sectionSize(column) != width)
        m_resultsList->header()->resizeSection(column, width);
}

// Qt gives the rows in the order of the selection, so they are sorted: rows picked as 7, 2, 5 come
// back as 2, 5, 7.
std::vector<int> LibraryPanel::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_libraryList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Moves only the arrow in the header. The view's own sorting is not switched on, so the rows must
// be put in order by the caller.
void LibraryPanel::SetSortIndicator(int column, bool descending) {
    m_libraryList->header()->setSortIndicator(column, descending ? Qt::DescendingOrder
                                                                 : Qt::AscendingOrder);
}

// Reads the results from the library, so they must be changed before this is called. A search that
// found nothing shows the library page, yet the tabs stay visible while results are still listed.
void LibraryPanel::ShowSearchOutcome(const QString& resultsLine, bool found) {
    m_resultsLine->setText(resultsLine.isEmpty() ? QString("Results : ") : resultsLine);
    const bool hasResults = !m_library.results.empty();
    m_tabs->tabBar()->setVisible(hasResults);
    m_tabs->setCurrentIndex(found ? 1 : 0);
}

void LibraryPanel::RowChanged(int row) {
    m_libraryModel->RowChanged(row);
}

// Both lists show the same columns, so both models pass the change on.
void LibraryPanel::ColumnsChanged(int firstColumn, int lastColumn) {
    m_libraryModel->ColumnsChanged(firstColumn, lastColumn);
    m_resultsModel->ColumnsChanged(firstColumn, lastColumn);
}

// Widths equal to the defaults set the flag for a fit; if a single column differs, all are kept as
// given. When rows are already in view, the last call fits them at once.
void LibraryPanel::ApplyColumnLayout(const std::array<int, vlm::kColumnCount>& widths,
                                     int sortColumn, bool descending) {
    // Widths nobody changed yet are fitted to the rows once some are shown.
    m_fitColumns = widths == vlm::DefaultColumnWidths();
    for (int column = 0; column < vlm::kColumnCount; ++column) {
        m_libraryList->header()->resizeSection(column, widths[std::size_t(column)]);
        // Set directly as well, since the header signals a resize only when a width really
        // changes, and the two lists might differ until then.
        m_resultsList->header()->resizeSection(column, widths[std::size_t(column)]);
    }
    SetSortIndicator(sortColumn, descending);
    FitColumnsOnce();
}

// Read from the library list alone, in column order, which is the form ApplyColumnLayout takes
// them back in.
std::vector<std::int32_t> LibraryPanel::ColumnWidths() const {
    std::vector<std::int32_t> widths;
    for (int column = 0; column < vlm::kColumnCount; ++column)
        widths.push_back(m_libraryList->header()->sectionSize(column));
    return widths;
}

// Rebuilds the whole tree, which deletes the old items, so no pointer to one may be kept across a
// call. Kind and value are stored as user data for the click handler in the constructor.
void LibraryPanel::ShowIndexTree(const std::array<vlm::CloudNode, 5>& nodes) {
    m_indexTree->clear();
    const QIcon topIcon = TabIcon(vlm::kCloudTopImage); // one icon shared by its nodes
    for (const vlm::CloudNode& node : nodes) {
        auto* top = new QTreeWidgetItem(m_indexTree, {QString::fromStdString(node.text)});
        top->setIcon(0, topIcon);
        top->setData(0, Qt::UserRole, int(node.kind));
        const QIcon childIcon = TabIcon(node.childImage);
        for (const std::string& child : node.children) {
            auto* item = new QTreeWidgetItem(top, {Elided(child)});
            item->setData(0, Qt::UserRole, QString::fromStdString(child)); // what a click finds
            item->setIcon(0, childIcon);
        }
    }
}

// A negative maximum becomes 0, and with 0 as both ends of the range Qt shows a moving busy bar
// instead of a share done. Hiding sets the value back to 0, so the next run does not start with
// the old one.
void LibraryPanel::SetProgress(int position, int maximum, bool visible) {
    m_progress->setVisible(visible);
    m_stop->setVisible(visible);
    m_progress->setMaximum(std::max(maximum, 0));
    m_progress->setValue(visible ? position : 0);
}

void LibraryPanel::UpdateEnabled(bool libraryOpen, bool hasRows, bool hasResults) {
    // The toolbar stays usable in an empty library: its Add is how the first book comes in.
    setEnabled(libraryOpen);
    m_libraryList->setEnabled(hasRows);
    m_indexTree->setEnabled(hasRows);
    m_search->setEnabled(hasRows);
    m_historyButton->setEnabled(hasRows);
    m_emptyNote->setVisible(libraryOpen && !hasRows);
    // A closed library leaves the tabs as they are, since the whole panel is disabled anyway.
    if (!libraryOpen) return;
    m_tabs->tabBar()->setVisible(hasResults);
    // The tabs are hidden now, so staying on the results page would leave the user no tab to get
    // back by.
    if (!hasResults) m_tabs->setCurrentIndex(0);
}

bool LibraryPanel::HasSelection() const {
    return m_libraryList->selectionModel()->hasSelection();
}

// Clearing deletes the old actions, which the menu owns, together with their connections. Each new
// entry shows a shortened term but captures the full text, and that is what it searches for.
void LibraryPanel::SetSearchHistory(const std::vector<std::string>& terms) {
    m_searchHistory->clear();
    for (const auto& term : terms) {
        const QString text = QString::fromStdString(term);
        auto* item = m_searchHistory->addAction(MainIcon(38), Elided(text));
        item->setToolTip(Elided(text, vlm::kShownValueChars));
        // A remembered term is searched for again at once, as if typed and entered.
        connect(item, &QAction::triggered, this, [this, text] { emit SearchRequested(text); });
    }
}

QString LibraryPanel::SearchText() const {
    return m_search->text();
}

// -1 means the tree is not on screen, which is also so while the panel around it is hidden; the
// caller must not take it for a width.
int LibraryPanel::IndexTreeWidth() const {
    return m_indexPane->isVisible() ? m_indexPane->width() : -1;
}

void LibraryPanel::SetIndexTreeWidth(int width) {
    // Leaves the lists at least 200 pixels, even before the splitter has its real size: asked for
    // 180 at a width of 100, the total is 380 and the sizes are 180 and 200. At a width of 1000
    // they are 180 and 820.
    const int total = std::max(m_split->width(), width + 200);
    m_split->setSizes({width, total - width});
}

} // namespace vlmapp
