#pragma once
// The library panel: the caption bar (progress bar, maximise and close buttons), the
// index tree beside the search box with its history button, and the library and
// results lists on two tabs with the library toolbar. The rows stay in the core's
// LibraryState; the panel shows them through two models and reports what the user does.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/library/LibraryClouds.h"
#include "core/library/LibraryState.h"
#include "core/platform/UserDialogs.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QVBoxLayout;

namespace vlmapp {

class LibraryTableModel;

class LibraryPanel : public QWidget {
    Q_OBJECT
public:
    // `toolbarActions` fill the library toolbar in order (a null entry is a separator);
    // `maximize` is the maximise button's action. The panel shows `library` and must
    // not outlive it.
    LibraryPanel(vlm::LibraryState& library, const std::vector<QAction*>& toolbarActions,
                 QAction* maximize, QWidget* parent = nullptr);

    // Runs `change` on the library's rows (load, add, sort, delete): both lists are
    // reset around it, so no view reads a row while they change.
    void ChangeRows(const std::function<void()>& change);
    // Runs `change`, which appends rows to the library list and changes nothing else
    // (an add): the list keeps its selection and scroll position.
    void AppendRows(const std::function<void()>& change);
    // Runs `change` on the results rows only.
    void ChangeResults(const std::function<void()>& change);
    // Runs `change` on the check boxes of the library rows.
    void ChangeChecks(const std::function<void()>& change);
    // After the cells of one library row changed.
    void RowChanged(int row);
    // After cells of some columns changed in rows of either list.
    void ColumnsChanged(int firstColumn, int lastColumn);

    // Widths as stored; the default widths (nobody changed them yet) are fitted to the rows
    // the first time some are shown.
    void ApplyColumnLayout(const std::array<int, vlm::kColumnCount>& widths, int sortColumn,
                           bool descending);
    // Widths the user gave the columns are copied to the other list.
    void MirrorColumnWidth(int column, int width);
    std::vector<std::int32_t> ColumnWidths() const;
    void ShowIndexTree(const std::array<vlm::CloudNode, 5>& nodes);
    void SetProgress(int position, int maximum, bool visible);
    // The outcome of a library command, in the status line (`dialogs`) and kept in the
    // panel's caption until the next one: the status line soon says other things.
    void Tell(vlm::UserDialogs& dialogs, const std::string& message);
    // Enables the panel for a library in use (its toolbar also while it is empty), the
    // lists, index and search for one with rows; the results tab shows only with results.
    void UpdateEnabled(bool libraryOpen, bool hasRows, bool hasResults);
    bool HasSelection() const;
    // The selected rows of the library list, in list order.
    std::vector<int> SelectedRows() const;
    void SetSortIndicator(int column, bool descending);
    // After a search: the line under the results, and the results in front when found.
    void ShowSearchOutcome(const QString& resultsLine, bool found);
    void SetSearchHistory(const std::vector<std::string>& terms);
    QString SearchText() const;
    // Puts `field` beside the search box and `results` between it and the lists.
    void AddBesideSearch(QWidget* field, QWidget* results);
    int IndexTreeWidth() const;
    void SetIndexTreeWidth(int width);

signals:
    // A double click on a row of the library list (`results` false) or the results list.
    void RowActivated(int row, bool results);
    void CloseRequested();
    // The search history menu is about to open: answer with SetSearchHistory.
    void SearchHistoryWanted();
    // The search box asks for a search (Enter, its button or a history entry).
    void SearchRequested(const QString& term);
    void ClearResultsRequested();
    // A click on a column header of the library list.
    void SortRequested(int column);
    // A click on a value of the index tree (`kind` is its field), or on a top node (-1).
    void IndexValueChosen(int kind, const QString& value);
    // The stop button beside the progress bar.
    void StopRequested();
    // The library's rows were replaced, added to or removed (not a change of cells).
    void RowsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeView* ReportList(QWidget* parent, const char* name, LibraryTableModel* model);
    // Sizes the columns to their captions and the rows in view, once they are wanted so
    // and rows are on screen.
    void FitColumnsOnce();

    vlm::LibraryState& m_library;
    LibraryTableModel* m_libraryModel = nullptr;
    LibraryTableModel* m_resultsModel = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_stop = nullptr;
    QLabel* m_resultsLine = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_indexPane = nullptr;
    QTreeWidget* m_indexTree = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_searchRow = nullptr;
    QVBoxLayout* m_listsLayout = nullptr;
    QMenu* m_searchHistory = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeView* m_libraryList = nullptr;
    QTreeView* m_resultsList = nullptr;
    QLabel* m_emptyNote = nullptr; // over the library list while it has no rows
    QLabel* m_message = nullptr;
    QToolButton* m_historyButton = nullptr;
    bool m_fitColumns = false; // the columns have their default widths, to be fitted
};

} // namespace vlmapp
