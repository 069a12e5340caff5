#include "library/LibraryRows.h"

#include <algorithm>
#include <numeric>

#include "platform/OsFacts.h"
#include "text/TextFunctions.h"

namespace vlm {

const std::array<ColumnInfo, kColumnCount> kLibraryColumns = {{
    {"Filename", ColumnAlignment::Left, 255},
    {"Title", ColumnAlignment::Left, 150},
    {"Author", ColumnAlignment::Left, 100},
    {"Category", ColumnAlignment::Left, 100},
    {"Summary", ColumnAlignment::Left, 150},
    {"Genre", ColumnAlignment::Center, 100},
    {"Rating", ColumnAlignment::Center, 75},
    {"Tags", ColumnAlignment::Left, 250},
    {"Modified", ColumnAlignment::Center, 100},
    {"Size", ColumnAlignment::Center, 75},
    {"Last Read", ColumnAlignment::Center, 100},
    {"Last Chapter", ColumnAlignment::Left, 150},
    {"Last Pos", ColumnAlignment::Center, 75},
    {"Chapters", ColumnAlignment::Center, 75},
    {"Word Count", ColumnAlignment::Center, 100},
    {"GUI ID", ColumnAlignment::Left, 250},
    {"Subject", ColumnAlignment::Left, 100},
}};

int ImageIndexFor(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && SameText(name.substr(dot), ".vlm"))
        return kImageCompressedDocument;
    return kImagePlainDocument;
}

namespace {
// Case-insensitive ordering of ASCII letters, bytes otherwise compared unsigned.
bool LessText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}
} // namespace

void SortRows(std::vector<LibraryRow>& rows, int column) {
    if (column < 0 || column >= kColumnCount || rows.size() < 2) return;
    // Sort positions rather than rows: a row is seventeen strings, an index is four bytes.
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return LessText(rows[a].Cell(column), rows[b].Cell(column));
    });
    std::vector<LibraryRow> sorted;
    sorted.reserve(rows.size());
    for (std::uint32_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

int LibraryIndexOf(const std::vector<LibraryRow>& rows, std::string_view path,
                   std::string_view libraryFile, PathMode mode) {
    if (!IsFullPath(path, mode)) return -1;
    const std::string wanted = NormalizeFullPath(path, mode);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (SameText(ExpandItemKey(rows[i].key, libraryFile, mode), wanted))
            return static_cast<int>(i);
    return -1;
}

} // namespace vlm
