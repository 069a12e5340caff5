/*
 * Ties a search field and a results list to a FullTextController. Enter starts a search, whose
 * pages come in through AddHits and whose end comes through Finish; activating a row emits
 * OpenRequested with the book, chapter and matched text. Row n of m_list shows entry n of m_hits,
 * so whatever fills or empties one must do the same to the other.
 */
#include "app/fulltext/FullTextView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vlmapp {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// This object is a child of the controller and is deleted with it, while the field and the results
// panel belong to the given parent widget.
FullTextView::FullTextView(FullTextController& controller, QWidget* parent)
    : QObject(&controller), m_controller(controller) {
    m_field = new QLineEdit(parent);
    m_field->setObjectName("txtFullTextSearch");
    m_field->setPlaceholderText("Search text of all books");
    m_field->setToolTip("Words, \"a phrase\", prefix*, a OR b, -word; Enter searches");
    m_field->setClearButtonEnabled(true);

    m_results = new QWidget(parent);
    m_results->setObjectName("pnlFullTextResults");
    auto* layout = new QVBoxLayout(m_results);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(m_results);
    m_list->setObjectName("lvFullText");
    m_list->setHeaderLabels({"Book", "Chapter", "Text"});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(true);
    m_list->installEventFilter(this);
    m_line = new QLabel(m_results);
    m_line->setObjectName("stFullText");
    layout->addWidget(m_list, 1);
    layout->addWidget(m_line);
    m_results->hide();

    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_field->text().trimmed();
        if (text.isEmpty()) {
            // A field holding only spaces counts as empty, though textChanged does not catch that
            // case.
            Clear();
            return;
        }
        // The old hits go at once, so a row of the previous search cannot be opened while the new
        // one runs.
        m_hits.clear();
        m_list->clear();
        m_line->setText("Searching...");
        m_results->show();
        m_controller.Search(text);
    });
    // Covers the clear button, Escape and deleting by hand alike, as they all end in an empty
    // text.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) Clear();
    });
    m_field->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OpenHit(m_list->indexOfTopLevelItem(item)); });
    connect(&m_controller, &FullTextController::HitsArrived, this, &FullTextView::AddHits);
    connect(&m_controller, &FullTextController::SearchFinished, this, &FullTextView::Finish);
}

void FullTextView::FocusField() {
    m_field->setFocus();
    m_field->selectAll();
}

int FullTextView::HitCount() const {
    return int(m_hits.size());
}

void FullTextView::OpenHit(int row) {
    // Also catches the -1 that indexOfTopLevelItem gives for an item it does not find.
    if (row < 0 || row >= HitCount()) return;
    const FullTextController::Hit& hit = m_hits[std::size_t(row)];
    emit OpenRequested(Q(hit.path), Q(hit.result.chapterName), Q(hit.result.hitText));
}

void FullTextView::AddHits(const std::vector<FullTextController::Hit>& hits, bool first) {
    if (first) {
        m_hits.clear();
        m_list->clear();
    }
    for (const auto& hit : hits) {
        // Copied, as the signal's reference need not outlive the call.
        m_hits.push_back(hit);
        auto* item = new QTreeWidgetItem(
            {Q(hit.result.title), Q(hit.result.chapterName), Q(hit.result.snippet)});
        item->setToolTip(2, Q(hit.result.snippet));
        m_list->addTopLevelItem(item);
    }
    // With the first hit current, Down and then Enter opens it. Later pages leave the user's
    // choice of row alone.
    if (first && m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0));
    m_line->setText(QString::number(m_hits.size()) + " found so far...");
}

void FullTextView::Finish(int count, const QString& message) {
    // A search can end without having sent a page, for instance when there is no library.
    if (count == 0) {
        m_hits.clear();
        m_list->clear();
    }
    // A message wins even when there are hits, as when a later page failed after earlier ones were
    // shown.
    m_line->setText(!message.isEmpty() ? message
                    : count == 1       ? QString("1 chapter")
                                       : QString::number(count) + " chapters");
}

void FullTextView::Clear() {
    // The empty search makes the controller drop pages still queued from the previous one, which
    // would otherwise refill the hidden list.
    m_controller.Search({});
    m_hits.clear();
    m_list->clear();
    m_line->clear();
    m_results->hide();
}

bool FullTextView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == m_field && key == Qt::Key_Down && m_list->topLevelItemCount() > 0) {
        // Down goes from the words to the hits, Enter there opens one.
        m_list->setFocus();
        return true;
    }
    // Works from the field and from the list, since both are filtered. Emptying the field fires
    // textChanged, and that calls Clear, which hides the results.
    if (key == Qt::Key_Escape) {
        m_field->clear();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vlmapp
