// The library lists' model: views and proxies never see rows change under them.

#include <gtest/gtest.h>

#include <QSortFilterProxyModel>

#include "app/library/LibraryTableModel.h"

// Shrinks the rows from three to one inside a model reset, reading the count from a signal handler
// as the reset is announced and again afterwards, directly and through a sorting proxy.
TEST(LibraryTableModel, ViewsSeeTheOldRowsUntilTheResetBeginsAndTheNewOnesAfter) {
    vlm::LibraryState state;
    state.rows.resize(3);
    state.rows[2].SetCell(vlm::colFilename, "/books/c.vlm");
    vlmapp::LibraryTableModel model(state, false);
    // The proxy keeps its own mapping to source rows, which would go stale if rows vanished
    // without a reset.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0);
    // No row count is -1, so a signal that never comes fails the check for 3.
    int rowsAtBegin = -1;
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset,
                     [&] { rowsAtBegin = model.rowCount(); });
    model.ResetAround([&] { state.rows.resize(1); });
    EXPECT_EQ(rowsAtBegin, 3) << "the change ran inside the reset, not before it";
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(sorted.rowCount(), 1);
}
