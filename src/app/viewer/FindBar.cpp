/*
 * Builds the query row with the hit list under it, and turns typing, clicks and keys into signals
 * for its owner. Hits come in as batches of finished text rows appended to the list, and a row's
 * number is the index that the signals carry, so rows must be added in the order of the owner's
 * hits. The count text is set separately from the rows. Arrow keys are caught by an event filter
 * on the query field, while Escape is handled by the bar itself.
 */
#include "app/viewer/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlmapp {

// The widgets are children of the bar and are deleted with it. The bar starts hidden until OpenBar
// shows it.
FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName("findBar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    auto* label = new QLabel("Find in book:", this);
    m_query = new QLineEdit(this);
    m_query->setObjectName("findText");
    m_query->setPlaceholderText("Words to find in every chapter");
    m_query->setClearButtonEnabled(true);
    label->setBuddy(m_query);
    m_matchCase = new QCheckBox("Match case", this);
    m_matchCase->setObjectName("findMatchCase");
    m_wholeWords = new QCheckBox("Whole words", this);
    m_wholeWords->setObjectName("findWholeWords");
    m_count = new QLabel(this);
    m_count->setObjectName("findCount");
    m_count->setMinimumWidth(120);
    auto* close = new QToolButton(this);
    close->setObjectName("findClose");
    close->setText("X");
    close->setAutoRaise(true);
    close->setToolTip("Close the find bar (Escape)");
    row->addWidget(label);
    row->addWidget(m_query, 1);
    row->addWidget(m_matchCase);
    row->addWidget(m_wholeWords);
    row->addWidget(m_count);
    row->addWidget(close);
    layout->addLayout(row);

    m_hits = new QListWidget(this);
    m_hits->setObjectName("findResults");
    m_hits->setMaximumHeight(160);
    // Lets the list measure one row for all, which keeps long lists quick; it relies on the rows
    // having equal height.
    m_hits->setUniformItemSizes(true);
    m_hits->setSelectionMode(QAbstractItemView::SingleSelection);
    m_hits->hide();
    layout->addWidget(m_hits);

    // The text and both options share one signal without arguments; the receiver reads the current
    // values through the getters.
    connect(m_query, &QLineEdit::textChanged, this, &FindBar::QueryChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::QueryChanged);
    connect(m_wholeWords, &QCheckBox::toggled, this, &FindBar::QueryChanged);
    connect(m_query, &QLineEdit::returnPressed, this, [this] {
        // With no row selected CurrentHit() is -1, and Enter then asks for hit 0. Without hits
        // Enter does nothing.
        if (HitCount() > 0) emit HitActivated(std::max(CurrentHit(), 0));
    });
    connect(m_hits, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit HitChosenInList(m_hits->row(item)); });
    connect(m_hits, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit HitChosenInList(m_hits->row(item)); });
    connect(close, &QToolButton::clicked, this, &FindBar::CloseRequested);
    m_query->installEventFilter(this);
    hide();
}

void FindBar::SetQuery(const QString& text) {
    // Blocked until the method returns; otherwise the three setters could emit QueryChanged up to
    // three times, each with a half-set query.
    const QSignalBlocker query(m_query), matchCase(m_matchCase), wholeWords(m_wholeWords);
    m_query->setText(text);
    m_matchCase->setChecked(false);
    m_wholeWords->setChecked(false);
}

QString FindBar::Query() const {
    return m_query->text();
}
bool FindBar::MatchCase() const {
    return m_matchCase->isChecked();
}
bool FindBar::WholeWords() const {
    return m_wholeWords->isChecked();
}

void FindBar::OpenBar() {
    show();
    m_query->setFocus();
    m_query->selectAll();
}

// Leaves the count text alone; the caller sets that through SetCountText.
void FindBar::ClearHits() {
    m_hits->clear();
    m_hits->hide();
}

// Appends to the rows already there. An empty batch changes nothing, so a hidden list stays
// hidden.
void FindBar::AddHits(const QStringList& rows) {
    if (rows.isEmpty()) return;
    m_hits->setUpdatesEnabled(false);
    for (const QString& text : rows) {
        // Giving the list as parent appends the item and hands over its ownership; clear() deletes
        // it.
        auto* item = new QListWidgetItem(text, m_hits);
        item->setToolTip(text);
    }
    m_hits->setUpdatesEnabled(true);
    m_hits->show();
}

int FindBar::HitCount() const {
    return m_hits->count();
}
int FindBar::CurrentHit() const {
    return m_hits->currentRow();
}

// An index out of range, -1 included, keeps the present selection. Selecting from code emits
// neither HitActivated nor HitChosenInList, so a receiver of those may call this without a loop.
void FindBar::SelectHit(int index) {
    if (index < 0 || index >= m_hits->count()) return;
    m_hits->setCurrentRow(index);
    m_hits->scrollToItem(m_hits->item(index));
}

void FindBar::SetCountText(const QString& text) {
    m_count->setText(text);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The arrows walk the hits while the words keep the focus.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && HitCount() > 0) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            // With 5 hits, Down on row 4 stays at 4; with none selected (-1), Down and Up both
            // give row 0. The HitCount() check above keeps the upper bound from falling below 0.
            // The arrows only select; Enter goes to the hit.
            SelectHit(std::clamp(CurrentHit() + step, 0, HitCount() - 1));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Key presses that a focused child leaves unhandled arrive here, so Escape can close the bar from
// the query field too.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit CloseRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vlmapp
