#pragma once
// The "Search text of all books" field and its list of hits (book, chapter, a few words
// with the hit between brackets). Typing and Enter search through the controller; the
// hits are listed as their pages arrive. Enter or a double click on a hit asks for its
// book to be opened there. The list shows only while there is a search to show.
//
// The two widgets are made children of `parent` and go where the owner puts them (the
// library panel); the view itself belongs to the controller and goes with it.

#include <QObject>
#include <QString>
#include <vector>

#include "app/fulltext/FullTextController.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vlmapp {

class FullTextView : public QObject {
    Q_OBJECT
public:
    FullTextView(FullTextController& controller, QWidget* parent);

    QLineEdit* Field() const { return m_field; }
    QWidget* Results() const { return m_results; }
    // The field, ready for words (its command's shortcut).
    void FocusField();
    // The hits listed, in order (tests read them).
    int HitCount() const;
    const FullTextController::Hit& HitAt(int row) const { return m_hits[std::size_t(row)]; }
    void OpenHit(int row);

signals:
    // Open the book at `path` at its chapter `chapter`, with `text` found there.
    void OpenRequested(const QString& path, const QString& chapter, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddHits(const std::vector<FullTextController::Hit>& hits, bool first);
    void Finish(int count, const QString& message);
    void Clear();

    FullTextController& m_controller;
    QLineEdit* m_field = nullptr;
    QWidget* m_results = nullptr;
    QLabel* m_line = nullptr;
    QTreeWidget* m_list = nullptr;
    std::vector<FullTextController::Hit> m_hits;
};

} // namespace vlmapp
