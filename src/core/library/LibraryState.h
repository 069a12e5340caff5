#pragma once
// The library as the running program holds it: the rows of the library list, the rows
// of the results list beside them, the layout both lists share, the results line and
// the index clouds. The main window owns one of these and shows it through models; every
// library operation works on it.

#include <array>
#include <string>
#include <vector>

#include "core/library/ItemKey.h"
#include "core/library/LibraryClouds.h"
#include "core/library/LibraryRows.h"

namespace vlm {

inline constexpr int kDefaultSortColumn = colTitle;

// The widths of the column table, in column order.
inline std::array<int, kColumnCount> DefaultColumnWidths() {
    std::array<int, kColumnCount> widths{};
    for (int i = 0; i < kColumnCount; ++i)
        widths[i] = kLibraryColumns[i].defaultWidth;
    return widths;
}

struct LibraryState {
    std::string libraryFile;         // the library in use; empty when none is set
    std::vector<LibraryRow> rows;    // the library list, in its order
    std::vector<LibraryRow> results; // the results list, in its order
    std::array<int, kColumnCount> columnWidths = DefaultColumnWidths(); // both lists
    int sortColumn = kDefaultSortColumn;                                // both lists
    bool sortDescending = false;                                        // both lists
    std::string resultsLine; // the line under the results list
    CloudLists clouds;
    std::array<CloudNode, 5> cloudTree = InitialCloudTree();
    PathMode pathMode = NativePathMode(); // how keys are made and resolved
};

} // namespace vlm
