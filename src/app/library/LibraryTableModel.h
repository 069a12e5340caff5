#pragma once
// Shows the library rows (or the results rows) of the core library state in a list view.
// The rows stay in core; this model only reads them, and writes the check boxes back.

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <functional>

#include "core/library/LibraryState.h"

namespace vlmapp {

class LibraryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `results` picks the results list (no check boxes) instead of the library list.
    LibraryTableModel(vlm::LibraryState& state, bool results, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Runs `change`, which may replace the rows wholesale (load, sort, search, delete),
    // between beginResetModel and endResetModel: views and proxies see the old rows until
    // the reset begins and the new ones after it ends, never rows that changed under them.
    void ResetAround(const std::function<void()>& change);
    // Runs `change`, which only appends rows at the end.
    void AppendAround(const std::function<void()>& change);
    // Call after the check boxes of any rows changed.
    void ChecksChanged();
    // Call after the cells of one row changed.
    void RowChanged(int row);
    // Call after the cells of some columns changed in any rows.
    void ColumnsChanged(int firstColumn, int lastColumn);

private:
    std::vector<vlm::LibraryRow>& Rows() const;

    vlm::LibraryState& m_state;
    bool m_results;
    int m_shownRows; // the rows the views were told of; changes only inside a begin/end pair
    // The rows' icons by image index, made on first use: the list asks on every paint.
    mutable QHash<int, QIcon> m_rowIcons;
};

} // namespace vlmapp
