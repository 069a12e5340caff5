#pragma once
// The rows of the library list: plain data that the window shows through a model.
//
// A row stands for one listed document. Its caption (column 0) is the document's item
// key; sixteen further cells follow the column table below. The rows are the library's
// in-memory state between loads: search and the index clouds work on them, never on
// the file.

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/library/ItemKey.h"

namespace vlm {

enum LibraryColumn : int {
    colFilename = 0,
    colTitle,
    colAuthor,
    colCategory,
    colSummary,
    colGenre,
    colRating,
    colTags,
    colModified,
    colSize,
    colLastRead,
    colLastChapter,
    colLastPos,
    colChapters,
    colWordCount,
    colGuid,
    colSubject,
};
inline constexpr int kColumnCount = 17;

enum class ColumnAlignment { Left, Center };

struct ColumnInfo {
    std::string_view caption;
    ColumnAlignment alignment;
    int defaultWidth; // pixels
};

// The columns in order; both the library list and the results list use them.
extern const std::array<ColumnInfo, kColumnCount> kLibraryColumns;

// Row images (indices into the 16 px tab image list).
inline constexpr int kImageCompressedDocument = 4; // ".vlm"
inline constexpr int kImagePlainDocument = 5;      // anything else

// One row. Its seventeen cells lie back to back in one block of their own, after the
// positions where each ends: a library of 50,000 documents costs one small allocation and
// 16 bytes of row per document. The block never changes once made (a change makes a new
// one), so copies of a row, such as the results list holds, share it.
class LibraryRow {
public:
    LibraryRow() = default;
    LibraryRow(const LibraryRow& other) noexcept
        : imageIndex(other.imageIndex), checked(other.checked), selected(other.selected),
          m_cells(other.m_cells) {
        Hold();
    }
    LibraryRow(LibraryRow&& other) noexcept
        : imageIndex(other.imageIndex), checked(other.checked), selected(other.selected),
          m_cells(std::exchange(other.m_cells, nullptr)) {}
    LibraryRow& operator=(const LibraryRow& other) noexcept {
        LibraryRow copy(other);
        return *this = std::move(copy);
    }
    LibraryRow& operator=(LibraryRow&& other) noexcept {
        std::swap(m_cells, other.m_cells);
        imageIndex = other.imageIndex;
        checked = other.checked;
        selected = other.selected;
        return *this;
    }
    ~LibraryRow() { Release(); }

    // The text of column 0 .. 16.
    std::string_view Cell(int column) const {
        if (!m_cells) return {};
        const std::uint32_t begin = column == 0 ? 0 : m_cells->ends[std::size_t(column - 1)];
        return {m_cells->Text() + begin, m_cells->ends[std::size_t(column)] - begin};
    }
    std::string_view Key() const { return Cell(colFilename); }
    void SetCell(int column, std::string_view text);
    // Several cells at once (column, text), with one allocation.
    void ChangeCells(std::initializer_list<std::pair<int, std::string_view>> changes);
    // Every cell at once, with one allocation.
    void SetCells(const std::array<std::string_view, kColumnCount>& cells);

    int imageIndex = kImagePlainDocument;
    bool checked = false;
    bool selected = false;

private:
    struct Cells {
        std::atomic<std::uint32_t> refs;
        std::array<std::uint32_t, kColumnCount> ends; // where each cell ends in the text
        const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
        char* Text() { return reinterpret_cast<char*>(this + 1); }
    };
    void Hold() noexcept {
        if (m_cells) m_cells->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept;

    Cells* m_cells = nullptr; // shared by the row's copies, on any thread
};

// 4 for a path whose extension is ".vlm" in any case, 5 otherwise.
int ImageIndexFor(std::string_view path);

// Sorts rows by `column`, keeping the order of equal cells: text ignoring ASCII case;
// the number columns (Rating, Size, Last Pos, Chapters, Word Count) by value, so that
// "20" comes before "100"; the date columns (Modified, Last Read) by the time they stand
// for. Cells without a number or date ("Unknown") come first, by their text. Descending
// reverses the order but not that of equal cells. A column outside 0 .. 16 leaves the
// order alone.
void SortRows(std::vector<LibraryRow>& rows, int column, bool descending = false);
// The same order as SortRows, for a list whose first `sortedCount` rows were sorted before
// more were appended.
void SortAppendedRows(std::vector<LibraryRow>& rows, int column, std::size_t sortedCount,
                      bool descending = false);

// The index of the first row whose key, expanded against the library folder, names
// `path` (compared without regard to case); -1 when none does. `path` must be a full
// path: a relative one is not expanded and matches nothing.
int LibraryIndexOf(const std::vector<LibraryRow>& rows, std::string_view path,
                   std::string_view libraryFile, PathMode mode = NativePathMode());

} // namespace vlm
