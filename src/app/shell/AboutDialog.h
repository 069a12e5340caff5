#pragma once
// The About box: the program's icon and name on top, and four pages chosen from a list
// on the left: a few words about the reader, the application details (version, the
// libraries it runs on, who and where it runs), credits and the maker's site.
//
// Links open in the user's browser only when clicked. Everything is read when the box is
// built; it keeps no reference to anything outside itself.

#include <QDialog>

class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace vlmapp {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildAboutPage();
    QWidget* BuildDetailsPage();
    QWidget* BuildThanksPage();
    QWidget* BuildLinksPage();
    void CopySelectedDetails() const;

    QTreeWidget* m_pages = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableWidget* m_details = nullptr;
};

} // namespace vlmapp
