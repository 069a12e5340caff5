#include "core/library/LibraryRows.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <optional>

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
enum class SortKind { Text, Number, Date };

SortKind KindOf(int column) {
    switch (column) {
    case colRating:
    case colSize:
    case colLastPos:
    case colChapters:
    case colWordCount:
        return SortKind::Number;
    case colModified:
    case colLastRead:
        return SortKind::Date;
    default:
        return SortKind::Text;
    }
}

// The value of a number as the list shows it ("1,408", "3.5", "-2"); none for text that
// does not start with one ("Unknown", "").
std::optional<double> NumberIn(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    double value = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c != ',' || !digits) {
            break; // a thousands separator only between digits
        }
    }
    if (!digits) return std::nullopt;
    if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

// The time a date cell stands for, read as FormatDateTime writes it (the locale's date,
// then its time when not midnight); none for "Unknown" or a date written elsewhere.
std::optional<double> DateIn(std::string_view text) {
    if (text.empty() || text.size() > 120) return std::nullopt;
    const std::string copy(text);
    for (const char* format : {"%x %X", "%x", "%Y-%m-%d %H:%M:%S", "%Y-%m-%d"}) {
        struct tm when {};
        const char* end = strptime(copy.c_str(), format, &when);
        if (!end || *end != '\0') continue;
        when.tm_isdst = -1;
        // Read as universal time: the order is the same, without a time-zone lookup
        // per row.
        const std::time_t seconds = timegm(&when);
        if (seconds != std::time_t(-1)) return double(seconds);
    }
    return std::nullopt;
}

// Sorts `rows`; when the first `sortedCount` are known to be in order already (rows were
// appended to a sorted list), only the new ones are sorted and then merged in, which for a
// few hundred rows added to 50,000 is a fraction of a whole sort. The result is the same.
void SortRowsFrom(std::vector<LibraryRow>& rows, int column, std::size_t sortedCount,
                  bool descending) {
    if (column < 0 || column >= kColumnCount || rows.size() < 2) return;
    // The sort runs on small keys over one buffer that holds every cell upper-cased, one
    // after the other: comparisons then read compact memory instead of chasing each row's
    // strings across the heap, which is what makes sorting a large library slow. Equal
    // texts keep their order through the position in each key, in either direction.
    // Numbers and dates sort by value; cells without one come before them, by their text.
    struct SortKey {
        std::uint32_t offset, length, index;
        bool hasValue;
        double value;
    };
    const SortKind kind = KindOf(column);
    std::size_t total = 0;
    for (const LibraryRow& row : rows)
        total += row.Cell(column).size();
    std::string folded;
    folded.reserve(total);
    std::vector<SortKey> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view text = rows[i].Cell(column);
        const std::optional<double> value = kind == SortKind::Number ? NumberIn(text)
                                            : kind == SortKind::Date ? DateIn(text)
                                                                     : std::nullopt;
        keys[i] = {static_cast<std::uint32_t>(folded.size()),
                   static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(i),
                   value.has_value(), value.value_or(0)};
        for (char c : text)
            folded.push_back(UpperAscii(c));
    }
    const std::string_view all(folded);
    const auto before = [all, descending](const SortKey& a, const SortKey& b) {
        int order;
        if (a.hasValue != b.hasValue)
            order = a.hasValue ? 1 : -1;
        else if (a.hasValue && a.value != b.value)
            order = a.value < b.value ? -1 : 1;
        else // string_view compares bytes as unsigned values: UTF-8 sorts by code point
            order = all.substr(a.offset, a.length).compare(all.substr(b.offset, b.length));
        if (descending) order = -order;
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

void SortRows(std::vector<LibraryRow>& rows, int column, bool descending) {
    SortRowsFrom(rows, column, 0, descending);
}

void SortAppendedRows(std::vector<LibraryRow>& rows, int column, std::size_t sortedCount,
                      bool descending) {
    SortRowsFrom(rows, column, sortedCount, descending);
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
