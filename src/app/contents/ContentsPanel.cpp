/*
 * Builds a tabbed side panel of clickable name lists and turns clicks on rows into signals
 * carrying the whole name. Both lists come from NameList and are filled by Fill, which shows a
 * shortened name and keeps the full one in the row's data, where FullName finds it again. The
 * panel opens nothing itself: it emits SectionChosen or BookmarkChosen and leaves the rest to
 * whoever is connected. Tab tooltips double as caption text, so every tab needs one.
 */
#include "app/contents/ContentsPanel.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/Elided.h"
#include "app/common/Icons.h"

namespace vlmapp {

namespace {
QListWidget* NameList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    // At most one row can be selected, which is why SelectedBookmark may simply take the first of
    // the selected items.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setCursor(Qt::PointingHandCursor);
    QFont font = list->font();
    font.setPixelSize(13);
    list->setFont(font);
    return list;
}

void Fill(QListWidget* list, const std::vector<std::string>& names, int icon) {
    // This deletes the old items and the selection with them, so no item pointer may be kept
    // across a refill.
    list->clear();
    // One icon for every entry: made per entry, a book of a thousand chapters would hold
    // a thousand drawings of it.
    const QIcon shared = TabIcon(icon);
    for (const auto& name : names) {
        // Shown shortened; the whole name is what a click acts on.
        auto* item = new QListWidgetItem(shared, Elided(name), list);
        item->setData(Qt::UserRole, QString::fromStdString(name));
    }
}

QString FullName(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toString();
}

// The text of a clicked row, when the click left it selected.
void ForwardClicks(QListWidget* list, QObject* context,
                   const std::function<void(const QString&)>& to) {
    // Ctrl+click on the selected row deselects it, and such a click is not passed on. The list
    // pointer and the callable are captured by value because the connection outlives this call; it
    // ends with the context object.
    QObject::connect(list, &QListWidget::itemClicked, context, [list, to](QListWidgetItem* item) {
        if (item && item->isSelected() && item == list->currentItem()) to(FullName(item));
    });
}
} // namespace

ContentsPanel::ContentsPanel(const std::vector<QAction*>& bookmarkActions, QWidget* parent)
    : QWidget(parent) {
    setObjectName("pnlTOC");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* caption = new QFrame(this);
    caption->setObjectName("Panel2Bar");
    caption->setFixedHeight(20);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Raised);
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(4, 0, 0, 0);
    m_title = new QLabel("Table of Contents", caption);
    m_title->setObjectName("Panel2");
    auto* close = new QToolButton(caption);
    close->setObjectName("SpeedButton1");
    close->setText("X");
    close->setAutoRaise(true);
    captionLayout->addWidget(m_title, 1);
    captionLayout->addWidget(close);
    connect(close, &QToolButton::clicked, this, &ContentsPanel::CloseRequested);
    layout->addWidget(caption);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("pcTOC");
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setIconSize(QSize(16, 16));
    m_sections = NameList(m_tabs, "lvTOC");
    m_tabs->addTab(m_sections, TabIcon(0), QString());
    // The caption is connected to currentChanged only after the tabs are in, so the change caused
    // by adding this first tab is not seen. The label's starting text therefore has to equal this
    // tooltip.
    m_tabs->setTabToolTip(0, "Table of Contents");

    auto* bookmarkPage = new QWidget(m_tabs);
    bookmarkPage->setObjectName("tsFav");
    auto* bookmarkLayout = new QVBoxLayout(bookmarkPage);
    bookmarkLayout->setContentsMargins(0, 0, 0, 0);
    bookmarkLayout->setSpacing(0);
    auto* toolbar = new QToolBar(bookmarkPage);
    toolbar->setObjectName("tbFav");
    toolbar->setIconSize(QSize(22, 22));
    for (std::size_t i = 0; i < bookmarkActions.size(); ++i) {
        // Separators stand between actions only: three actions get two.
        if (i != 0) toolbar->addSeparator();
        toolbar->addAction(bookmarkActions[i]);
    }
    m_bookmarks = NameList(bookmarkPage, "lvFav");
    bookmarkLayout->addWidget(toolbar);
    bookmarkLayout->addWidget(m_bookmarks, 1);
    m_tabs->addTab(bookmarkPage, TabIcon(1), QString());
    m_tabs->setTabToolTip(1, "Bookmarks");
    layout->addWidget(m_tabs, 1);
    // The caption names the page on show.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { m_title->setText(m_tabs->tabToolTip(index)); });

    ForwardClicks(m_sections, this, [this](const QString& name) { emit SectionChosen(name); });
    ForwardClicks(m_bookmarks, this, [this](const QString& name) { emit BookmarkChosen(name); });
}

void ContentsPanel::SetSections(const std::vector<std::string>& names) {
    Fill(m_sections, names, 16);
    // Setting the row in code is not a click, so no SectionChosen follows from it. An empty list
    // is left without a current row.
    if (m_sections->count() > 0) m_sections->setCurrentRow(0);
}

void ContentsPanel::SelectSection(int index) {
    if (index < 0 || index >= m_sections->count()) return;
    m_sections->setCurrentRow(index);
    m_sections->scrollToItem(m_sections->item(index));
}

void ContentsPanel::AddPage(QWidget* page, const QIcon& icon, const QString& name) {
    // The tab widget takes the page as its child. The constructor has used indexes 0 and 1, so the
    // first page added here gets 2; ShowContentsPage depends on the contents staying at 0.
    const int index = m_tabs->addTab(page, icon, QString());
    m_tabs->setTabToolTip(index, name);
}

void ContentsPanel::SetBookmarks(const std::vector<std::string>& names) {
    // Unlike SetSections this selects no row, and it does not touch the enabled state, which
    // UpdateEnabled works out from the row count.
    Fill(m_bookmarks, names, 1);
}

QStringList ContentsPanel::Bookmarks() const {
    QStringList names;
    for (int row = 0; row < m_bookmarks->count(); ++row)
        names << FullName(m_bookmarks->item(row));
    return names;
}

QString ContentsPanel::SelectedBookmark() const {
    const QList<QListWidgetItem*> selected = m_bookmarks->selectedItems();
    return selected.isEmpty() ? QString() : FullName(selected.first());
}

void ContentsPanel::ShowContentsPage() {
    m_tabs->setCurrentIndex(0);
}

void ContentsPanel::FocusContents() {
    m_sections->setFocus();
}

void ContentsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // There is no current item while the list is empty. Centring leaves chapters visible on both
    // sides of the current one where the list has them.
    if (QListWidgetItem* current = m_sections->currentItem())
        m_sections->scrollToItem(current, QAbstractItemView::PositionAtCenter);
}

void ContentsPanel::SetNavigationEnabled(bool enabled) {
    // Acts on the tabs alone, so the caption's close button still works. Qt combines a widget's
    // own state with its parents', so enabling the tabs again does not enable a list that
    // UpdateEnabled switched off.
    m_tabs->setEnabled(enabled);
}

void ContentsPanel::UpdateEnabled(bool documentOpen) {
    setEnabled(documentOpen);
    // The count is read at this moment, so this has to be called after the lists are filled or
    // changed.
    m_bookmarks->setEnabled(m_bookmarks->count() > 0);
    m_sections->setEnabled(m_sections->count() > 0);
}

} // namespace vlmapp
