#include "core/library/LibraryRows.h"

#include <algorithm>
#include <new>

#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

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
    // A path ends in ".vlm" exactly when that is its file's extension, whatever separates
    // its folders, so a key written on Windows needs no reading of its own.
    constexpr std::string_view kCompressed = ".vlm";
    if (path.size() >= kCompressed.size() &&
        SameText(path.substr(path.size() - kCompressed.size()), kCompressed))
        return kImageCompressedDocument;
    return kImagePlainDocument;
}

void LibraryRow::SetCell(int column, std::string_view text) {
    ChangeCells({{column, text}});
}

void LibraryRow::ChangeCells(std::initializer_list<std::pair<int, std::string_view>> changes) {
    std::array<std::string_view, kColumnCount> cells;
    for (int c = 0; c < kColumnCount; ++c)
        cells[std::size_t(c)] = Cell(c);
    for (const auto& [column, text] : changes)
        cells[std::size_t(column)] = text;
    SetCells(cells);
}

void LibraryRow::SetCells(const std::array<std::string_view, kColumnCount>& cells) {
    std::size_t total = 0;
    for (const std::string_view cell : cells)
        total += cell.size();
    // Built beside the old block, which the cells may view.
    void* memory = ::operator new(sizeof(Cells) + total);
    auto* made = new (memory) Cells{{1}, {}};
    char* out = made->Text();
    std::uint32_t end = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        std::copy(cells[c].begin(), cells[c].end(), out + end);
        end += static_cast<std::uint32_t>(cells[c].size());
        made->ends[c] = end;
    }
    Release();
    m_cells = made;
}

void LibraryRow::Release() noexcept {
    if (m_cells && m_cells->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_cells->~Cells();
        ::operator delete(m_cells);
    }
    m_cells = nullptr;
}

namespace {
// Sorts `rows`; when the first `sortedCount` are known to be in order already (rows were
// appended to a sorted list), only the new ones are sorted and then merged in, which for a
// few hundred rows added to 50,000 is a fraction of a whole sort. The result is the same.
void SortRowsFrom(std::vector<LibraryRow>& rows, int column, std::size_t sortedCount) {
    if (column < 0 || column >= kColumnCount || rows.size() < 2) return;
    // The sort runs on small keys over one buffer that holds every cell upper-cased, one
    // after the other: comparisons then read compact memory instead of chasing each row's
    // strings across the heap, which is what makes sorting a large library slow. Equal
    // texts keep their order through the position in each key.
    struct SortKey {
        std::uint32_t offset, length, index;
    };
    std::size_t total = 0;
    for (const LibraryRow& row : rows)
        total += row.Cell(column).size();
    std::string folded;
    folded.reserve(total);
    std::vector<SortKey> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view text = rows[i].Cell(column);
        keys[i] = {static_cast<std::uint32_t>(folded.size()),
                   static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(i)};
        for (char c : text)
            folded.push_back(UpperAscii(c));
    }
    const std::string_view all(folded);
    const auto before = [all](const SortKey& a, const SortKey& b) {
        // string_view compares bytes as unsigned values: UTF-8 sorts by code point.
        const int order = all.substr(a.offset, a.length).compare(all.substr(b.offset, b.length));
        return order != 0 ? order < 0 : a.index < b.index;
    };
    sortedCount = std::min(sortedCount, keys.size());
    // Rows added one by one (the automatic add) may stand out of order: then all are sorted.
    for (std::size_t i = 1; i < sortedCount; ++i)
        if (before(keys[i], keys[i - 1])) sortedCount = 0;
    if (sortedCount > 1) {
        const auto middle = keys.begin() + static_cast<std::ptrdiff_t>(sortedCount);
        std::sort(middle, keys.end(), before);
        std::inplace_merge(keys.begin(), middle, keys.end(), before);
    } else {
        std::sort(keys.begin(), keys.end(), before);
    }
    // Put the rows in place by following the permutation's cycles: each row moves once,
    // and no second list of the whole library is built.
    std::vector<bool> placed(rows.size(), false);
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (placed[start] || keys[start].index == start) continue;
        LibraryRow held = std::move(rows[start]);
        std::size_t to = start;
        while (true) {
            placed[to] = true;
            const std::size_t from = keys[to].index;
            if (from == start) {
                rows[to] = std::move(held);
                break;
            }
            rows[to] = std::move(rows[from]);
            to = from;
        }
    }
}
} // namespace

void SortRows(std::vector<LibraryRow>& rows, int column) {
    SortRowsFrom(rows, column, 0);
}

void SortAppendedRows(std::vector<LibraryRow>& rows, int column, std::size_t sortedCount) {
    SortRowsFrom(rows, column, sortedCount);
}

int LibraryIndexOf(const std::vector<LibraryRow>& rows, std::string_view path,
                   std::string_view libraryFile, PathMode mode) {
    if (!IsFullPath(path, mode)) return -1;
    const std::string wanted = NormalizeFullPath(path, mode);
    const KeyResolver resolver(libraryFile, mode);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (resolver.StandsFor(rows[i].Key(), wanted)) return static_cast<int>(i);
    return -1;
}

} // namespace vlm
