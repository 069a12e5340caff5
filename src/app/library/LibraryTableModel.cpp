#include "app/library/LibraryTableModel.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "app/common/Elided.h"
#include "app/common/Icons.h"

namespace vlmapp {

namespace {
// The last part of a key: after its last '/', or a backslash where that separates too.
std::string_view KeyFileName(std::string_view key, vlm::PathMode mode) {
    const std::size_t slash =
        key.find_last_of(mode == vlm::PathMode::Windows ? std::string_view("/\\") : "/");
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}
} // namespace

LibraryTableModel::LibraryTableModel(vlm::LibraryState& state, bool results, QObject* parent)
    : QAbstractTableModel(parent), m_state(state), m_results(results),
      m_shownRows(int(Rows().size())) {}

std::vector<vlm::LibraryRow>& LibraryTableModel::Rows() const {
    return m_results ? m_state.results : m_state.rows;
}

int LibraryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shownRows;
}

int LibraryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : vlm::kColumnCount;
}

QVariant LibraryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= std::min(m_shownRows, int(Rows().size()))) return {};
    const vlm::LibraryRow& row = Rows()[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // A value of megabytes is stored whole and shown shortened.
        std::string_view text = row.Cell(index.column());
        // The file column shows the document's name; its key, the path relative to the
        // library, is in the tooltip (and the file).
        if (index.column() == vlm::colFilename && role == Qt::DisplayRole)
            text = KeyFileName(text, m_state.pathMode);
        const std::size_t most =
            role == Qt::DisplayRole ? vlm::kShownNameChars : vlm::kShownValueChars;
        if (text.size() > most) return Elided(std::string(text), most);
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Qt::DecorationRole:
        if (index.column() != 0) return {};
        if (!m_rowIcons.contains(row.imageIndex))
            m_rowIcons.insert(row.imageIndex, TabIcon(row.imageIndex));
        return m_rowIcons.value(row.imageIndex);
    case Qt::CheckStateRole:
        if (m_results || index.column() != 0) return {};
        return row.checked ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
        // Every other row light grey, so a row can be followed across 17 columns; in a
        // window coloured like a dark or tinted page, a shade of that page instead.
        if (index.row() % 2 != 0) return {};
        const QPalette palette = QGuiApplication::palette();
        return palette.color(QPalette::Base) == QColor(Qt::white)
                   ? QColor(0xF6, 0xF6, 0xF6)
                   : palette.color(QPalette::AlternateBase);
    }
    case Qt::TextAlignmentRole:
        return vlm::kLibraryColumns[std::size_t(index.column())].alignment ==
                       vlm::ColumnAlignment::Center
                   ? int(Qt::AlignCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= vlm::kColumnCount) return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(
            vlm::kLibraryColumns[std::size_t(section)].caption.data(),
            qsizetype(vlm::kLibraryColumns[std::size_t(section)].caption.size()));
    return {};
}

Qt::ItemFlags LibraryTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!m_results && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool LibraryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (m_results || role != Qt::CheckStateRole || index.column() != 0 ||
        index.row() >= std::min(m_shownRows, int(Rows().size())))
        return false;
    Rows()[std::size_t(index.row())].checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void LibraryTableModel::ResetAround(const std::function<void()>& change) {
    beginResetModel();
    change();
    m_shownRows = int(Rows().size());
    endResetModel();
}

void LibraryTableModel::AppendAround(const std::function<void()>& change) {
    change();
    const int after = int(Rows().size());
    // Rows only ever come at the end here, so nothing a view or a persistent index holds
    // moves. The rows are in the state already, but the model shows them only from the
    // insertion on: until then it answers with the count it announced.
    if (after > m_shownRows) {
        beginInsertRows({}, m_shownRows, after - 1);
        m_shownRows = after;
        endInsertRows();
    }
}

void LibraryTableModel::ChecksChanged() {
    if (m_shownRows == 0) return;
    emit dataChanged(index(0, 0), index(m_shownRows - 1, 0), {Qt::CheckStateRole});
}

void LibraryTableModel::ColumnsChanged(int firstColumn, int lastColumn) {
    if (m_shownRows == 0) return;
    emit dataChanged(index(0, firstColumn), index(m_shownRows - 1, lastColumn));
}

void LibraryTableModel::RowChanged(int row) {
    if (row < 0 || row >= m_shownRows) return;
    emit dataChanged(index(row, 0), index(row, vlm::kColumnCount - 1));
}

} // namespace vlmapp
