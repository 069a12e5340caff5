#pragma once
// The index clouds: the distinct values of five fields over the library rows, and the
// tree that shows them (five fixed top nodes, each with one child per value).
//
// A cloud holds each value once, upper-cased, in order of first appearance while the
// rows are scanned in list order; values that differ only in ASCII case are one entry.
// An empty cell is an entry too. The Tags cell contributes each comma-separated part,
// trimmed (an empty part between two commas included, an empty last part not).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/UserDialogs.h"

namespace vlm {

struct LibraryState;
class LibraryRow;

// The field of a cloud. The numbers are the search types of the same fields.
enum CloudKind : int {
    ckCategory = 0,
    ckSubject = 1,
    ckGenre = 2,
    ckTags = 3,
    ckAuthor = 4,
};

struct CloudLists {
    std::vector<std::string> category, subject, genre, tag, author;

    const std::vector<std::string>* ForKind(int kind) const;
    void Clear();
};

inline constexpr int kCloudTopImage = 6;

struct CloudNode {
    CloudKind kind;
    std::string text; // "Categories" before the first build, then "Categories (3)"
    int childImage;
    std::vector<std::string> children; // the entries, capitalised for showing
};

// The five top nodes in tree order (categories, subjects, authors, genres, tags) with
// their texts before any build and no children.
std::array<CloudNode, 5> InitialCloudTree();

// Refills the five lists from the rows; with no library file set they are just cleared.
void BuildCloudLists(LibraryState& state);

// The cells the clouds are made of, copied out of the rows, so that the clouds can be
// built on another thread while the rows go on changing. Made on one thread, then read
// on another once handed over.
class CloudCells {
public:
    void Reserve(std::size_t rows, std::size_t bytes);
    void Add(const LibraryRow& row);
    std::size_t RowCount() const { return m_ends.size() / kFields; }
    // Cell `field` (category, genre, author, subject, tags) of row `row`.
    std::string_view Cell(std::size_t row, int field) const;
    static constexpr int kFields = 5;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_ends; // where each cell ends in m_text, five per row
};

// The five lists of the rows whose cells are `cells`, as BuildCloudLists makes them.
CloudLists BuildCloudLists(const CloudCells& cells);
// The tree for `clouds`: the five top nodes in tree order, each captioned with its count,
// its children the entries capitalised for showing.
std::array<CloudNode, 5> BuildCloudNodes(const CloudLists& clouds);

// Refills the tree's children from the lists and captions each top node with its count.
// With no library file set: the warning "Cannot index an empty library!" and the tree
// keeps what it had.
void BuildCloudTree(LibraryState& state, UserDialogs& dialogs);

// A click on a child of the tree searches the library for the child's text in the field
// of `kind` (ignoring case, the results cleared first, after the user agrees to lose
// them). Whether the text must match the whole field: so for categories, subjects and
// genres; tags and authors merely contain it.
bool CloudSearchIsWholeField(int kind);

} // namespace vlm
