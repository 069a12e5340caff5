#include "app/library/LibraryController.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressBar>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>

#include "core/library/LibraryActions.h"
#include "core/library/LibraryAdd.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryItem.h"
#include "core/library/LibraryLoad.h"
#include "app/library/LibraryTableModel.h"
#include "core/platform/OsFacts.h"
#include "app/shell/Icons.h"
#include "app/shell/MainWindow.h"
#include "core/text/TextFunctions.h"
#include "app/viewer/DocumentController.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

std::vector<std::string> ToPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(file.toStdString());
    return paths;
}
} // namespace

LibraryController::LibraryController(TfrmMain& window) : m_window(window) {
    auto& w = m_window;
    QObject::connect(w.lvLibrary, &QTreeView::doubleClicked, &w,
                     [this](const QModelIndex& index) { lvLibraryDblClick(index, false); });
    QObject::connect(w.lvResults, &QTreeView::doubleClicked, &w,
                     [this](const QModelIndex& index) { lvLibraryDblClick(index, true); });
    QObject::connect(w.actLibraryMaximize, &QAction::triggered, &w,
                     [this] { actLibraryMaximizeExecute(); });
}

void LibraryController::LoadLibrary(const std::string& path) {
    auto& w = m_window;
    auto& state = w.State();
    state.Options.LibraryFile = path;
    if (path.empty()) return;
    auto loaded = vlm::LoadLibrary(state.Library, path, w.Core());
    if (!loaded)
        w.ShowWarning("Library", "The library " + path + " cannot be opened:\n\r" +
                                     loaded.error().message);
    ShowRows();
    QHeaderView* header = w.lvLibrary->header();
    for (int column = 0; column < vlm::kColumnCount; ++column) {
        header->resizeSection(column, state.Library.columnWidths[std::size_t(column)]);
        w.lvResults->header()->resizeSection(column, state.Library.columnWidths[std::size_t(column)]);
    }
    header->setSortIndicator(state.Library.sortColumn, Qt::AscendingOrder);
    FillCloudTree();
}

void LibraryController::ShowRows() {
    m_window.libraryModel->Reset();
    m_window.resultsModel->Reset();
}

void LibraryController::FillCloudTree() {
    QTreeWidget* tree = m_window.tvQuick;
    tree->clear();
    for (const vlm::CloudNode& node : m_window.State().Library.cloudTree) {
        auto* top = new QTreeWidgetItem(tree, {Q(node.text)});
        top->setIcon(0, TabIcon(vlm::kCloudTopImage));
        top->setData(0, Qt::UserRole, int(node.kind));
        for (const std::string& child : node.children) {
            auto* item = new QTreeWidgetItem(top, {Q(child)});
            item->setIcon(0, TabIcon(node.childImage));
        }
    }
}

int LibraryController::IndexOf(const std::string& path) const {
    const auto& library = m_window.State().Library;
    if (path.empty() || library.libraryFile.empty()) return -1;
    return vlm::LibraryIndexOf(library.rows, path, library.libraryFile, library.pathMode);
}

std::string LibraryController::ItemValue(const std::string& path, const std::string& key,
                                         const std::string& fallback) const {
    const std::string& libraryFile = m_window.State().Options.LibraryFile;
    if (libraryFile.empty()) return fallback;
    std::string value = vlm::GetLibraryItemValue(path, key, libraryFile);
    return value.empty() ? fallback : value;
}

std::int32_t LibraryController::ItemInteger(const std::string& path, const std::string& key) const {
    const std::string& libraryFile = m_window.State().Options.LibraryFile;
    if (libraryFile.empty()) return -1;
    return vlm::GetLibraryItemInteger(path, key, libraryFile);
}

void LibraryController::ReportWriteFailure(const std::string& message) {
    // A library that cannot be written would otherwise warn on every page turn.
    if (m_writeFailureShown) return;
    m_writeFailureShown = true;
    m_window.ShowWarning("Library", "The library " + m_window.State().Options.LibraryFile +
                                        " cannot be updated:\n\r" + message);
}

void LibraryController::SetItemValue(const std::string& path, const std::string& key,
                                     const std::string& value) {
    const std::string& libraryFile = m_window.State().Options.LibraryFile;
    if (libraryFile.empty()) return;
    if (auto saved = vlm::SetLibraryItemValue(path, key, value, libraryFile); !saved)
        ReportWriteFailure(saved.error().message);
}

void LibraryController::SetItemInteger(const std::string& path, const std::string& key,
                                       std::int32_t value) {
    SetItemValue(path, key, std::to_string(value));
}

void LibraryController::UpdateReadingColumns(const std::string& path, const std::string& chapter,
                                             int position, bool withChapter) {
    const int row = IndexOf(path);
    if (row < 0) return;
    auto& cells = m_window.State().Library.rows[std::size_t(row)];
    if (withChapter) cells.Cell(vlm::colLastChapter) = chapter;
    cells.Cell(vlm::colLastPos) = std::to_string(position);
    m_window.libraryModel->RowChanged(row);
}

void LibraryController::RecordSectionShown(const std::string& name, int position) {
    const std::string& path = m_window.State().Document.DocumentPath;
    const std::string now = vlm::NowText();
    SetItemValue(path, "LastRead", now);
    SetItemValue(path, "LastChapter", name);
    SetItemValue(path, "LastPos", std::to_string(position));
    const int row = IndexOf(path);
    if (row < 0) return;
    auto& cells = m_window.State().Library.rows[std::size_t(row)];
    cells.Cell(vlm::colLastRead) = now;
    cells.Cell(vlm::colLastChapter) = name;
    cells.Cell(vlm::colLastPos) = std::to_string(position);
    m_window.libraryModel->RowChanged(row);
}

void LibraryController::RecordLastRead(const std::string& path) {
    const std::string now = vlm::NowText();
    SetItemValue(path, "LastRead", now);
    const int row = IndexOf(path);
    if (row < 0) return;
    m_window.State().Library.rows[std::size_t(row)].Cell(vlm::colLastRead) = now;
    m_window.libraryModel->RowChanged(row);
}

void LibraryController::AddToLibrary(const std::string& path) {
    auto& w = m_window;
    auto& state = w.State();
    if (state.Options.LibraryFile.empty()) return;
    const bool wasBusy = state.Busy;
    state.Busy = true;
    auto added = vlm::AddToLibrary(state.Library, path, w.Files(), w.Core());
    state.Busy = wasBusy;
    if (!added)
        w.ShowWarning("Library", vlm::ExtractFileName(path) +
                                     "\n\rcould not be added to the library: " +
                                     added.error().message);
    ShowRows();
}

void LibraryController::AddFiles(const QStringList& files, bool setCurrentDir,
                                 bool announceIndexing) {
    auto& w = m_window;
    auto& state = w.State();
    if (state.Options.LibraryFile.empty()) {
        w.ShowWarning("Library", "No library is open to add the files to.");
        return;
    }
    const vlm::LibraryCopyOptions copy{state.Options.AskToMove, state.Options.LibraryDir};
    const auto report = vlm::AddFilesToLibrary(state.Library, ToPaths(files), copy, w.Files(), w.Core());
    for (const auto& file : report.files)
        if (!file.outcome)
            w.ShowWarning("Library", vlm::ExtractFileName(file.path) +
                                         "\n\rcould not be added to the library: " +
                                         file.outcome.error().message);
    if (setCurrentDir)
        state.Options.CurrentDir =
            vlm::IncludeTrailingSeparator(QFileInfo(files.first()).absolutePath().toStdString());
    w.Core().SetProgress(0, 0, false);
    vlm::SortLibrary(state.Library);
    if (announceIndexing) w.ShowStatus("Indexing and creating clouds...");
    vlm::BuildCloudLists(state.Library);
    vlm::BuildCloudTree(state.Library, w.Core());
    ShowRows();
    FillCloudTree();
}

void LibraryController::AddHandedOverFiles(const QStringList& files) { AddFiles(files, true, true); }

void LibraryController::FormDropFiles(const QStringList& files) { AddFiles(files, false, false); }

void LibraryController::actLibraryMaximizeExecute() {
    auto& w = m_window;
    auto& state = w.State();
    state.LibraryMaximized = !state.LibraryMaximized;
    if (state.LibraryMaximized) {
        w.spltMain->hide();
        w.pnlLibrary->show();
        w.tmrUpdateViewer.stop();
        w.tmrUpdate.stop();
        w.tmrScroll.stop();
    } else {
        w.spltMain->show();
        w.pnlLibrary->setVisible(state.Options.ShowLibrary);
        w.pnlTOC->setVisible(state.Options.ShowTOC);
        const QList<int> sizes = w.spltLibrary->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            const int height = std::min(state.Layout.LibraryHeight, std::max(total - 50, 0));
            w.spltLibrary->setSizes({total - height, height});
        }
        w.tmrUpdateViewer.start();
        w.tmrUpdate.start();
        w.ApplyAutoScroll();
    }
    w.actLibraryMaximize->setChecked(state.LibraryMaximized);
}

void LibraryController::lvLibraryDblClick(const QModelIndex& index, bool results) {
    auto& w = m_window;
    auto& state = w.State();
    if (state.Busy || !index.isValid()) return;
    const auto& rows = results ? state.Library.results : state.Library.rows;
    if (index.row() >= int(rows.size())) return;
    const std::string path = vlm::RowDocumentPath(state.Library, rows[std::size_t(index.row())]);
    if (path.empty()) return;
    if (state.LibraryMaximized) actLibraryMaximizeExecute();
    state.Document.NoCollect = true;
    w.LoadDocument(Q(path));
    state.Document.NoCollect = false;
}

} // namespace vlmapp
