#pragma once
// The find bar above the page: the words to find, the two matching options, a count of
// the hits and the list of them (chapter and a few words around each). It says what the
// reader asks for; FindController does the finding.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vlmapp {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString Query() const;
    bool MatchCase() const;
    bool WholeWords() const;
    // Puts `text` in the query with both matching options off, without QueryChanged.
    void SetQuery(const QString& text);
    // Shows the bar with the words selected, ready to type over.
    void OpenBar();

    void ClearHits();
    void AddHits(const QStringList& rows);
    int HitCount() const;
    // The selected hit, -1 for none.
    int CurrentHit() const;
    void SelectHit(int index);
    void SetCountText(const QString& text);

signals:
    void QueryChanged();
    // Enter in the query: the current hit (the typing goes on in the query).
    void HitActivated(int index);
    // A hit clicked or activated in the list (reading goes on in the page).
    void HitChosenInList(int index);
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_query = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QLabel* m_count = nullptr;
    QListWidget* m_hits = nullptr;
};

} // namespace vlmapp
