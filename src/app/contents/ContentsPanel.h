#pragma once
// The side panel: the open document's table of contents and its bookmark list, each on
// a tab, the bookmark toolbar, and a caption bar with a close button.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QIcon;
class QLabel;
class QListWidget;
class QTabWidget;

namespace vlmapp {

class ContentsPanel : public QWidget {
    Q_OBJECT
public:
    // The bookmark toolbar shows `bookmarkActions` (add, remove, check), with separators.
    ContentsPanel(const std::vector<QAction*>& bookmarkActions, QWidget* parent = nullptr);

    // The sections of the open document; the first one is selected.
    void SetSections(const std::vector<std::string>& names);
    // Selects and shows the section at `index` (nothing for an index out of range).
    void SelectSection(int index);
    void SetBookmarks(const std::vector<std::string>& names);
    // A further tab after the bookmarks (the highlights), owned by the panel from then on.
    void AddPage(QWidget* page, const QIcon& icon, const QString& name);
    QStringList Bookmarks() const;
    // The caption of the selected bookmark row; empty when none is selected.
    QString SelectedBookmark() const;
    void ShowContentsPage();
    void FocusContents();
    // While a chapter is being shown the lists take no clicks.
    void SetNavigationEnabled(bool enabled);
    // Enables the panel for an open document and each list when it has rows.
    void UpdateEnabled(bool documentOpen);

protected:
    // Shown again, the list brings the current chapter into view.
    void showEvent(QShowEvent* event) override;

signals:
    void SectionChosen(const QString& name);
    void BookmarkChosen(const QString& name);
    void CloseRequested();

private:
    QTabWidget* m_tabs = nullptr;
    QLabel* m_title = nullptr;
    QListWidget* m_sections = nullptr;
    QListWidget* m_bookmarks = nullptr;
};

} // namespace vlmapp
