/*
 * Collects the distinct upper-cased values of five library columns and turns them into the
 * captioned top nodes of a tree. Both BuildCloudLists overloads run the same FillClouds loop, one
 * over the live rows and one over cells copied out beforehand, so equal cells give equal lists.
 * The tree is a second step: BuildCloudTree takes state.clouds as it stands, so the lists must be
 * rebuilt first or the tree shows old entries. BuildCloudNodes makes such nodes from lists passed
 * in, without touching the state.
 */
#include "core/library/LibraryClouds.h"

#include <unordered_set>

#include "core/library/LibraryState.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

// A cloud under construction: entries in order of first appearance, each once.
class CloudBuilder {
public:
    // Holds a reference to the caller's list, which has to outlive the builder, and empties it so
    // that a rebuild starts afresh even when no row follows.
    explicit CloudBuilder(std::vector<std::string>& entries) : m_entries(entries) {
        m_entries.clear();
    }
    // Adds the upper-cased `value` unless it is there already. Most values repeat, so the
    // upper-cased form is built in a reused buffer and copied only when it is new.
    void Add(std::string_view value) {
        m_upper.assign(value);
        for (char& c : m_upper)
            c = UpperAscii(c);
        if (m_seen.contains(m_upper)) return;
        m_seen.insert(m_upper);
        m_entries.push_back(m_upper);
    }

private:
    // The vector and the set hold the same strings: the vector keeps the order of first
    // appearance, the set answers the duplicate test without a walk through the list.
    std::vector<std::string>& m_entries;
    std::unordered_set<std::string> m_seen;
    std::string m_upper;
};

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The parts of a tags cell, split at commas as SplitText splits (nothing for an empty
// cell, an empty part between two commas kept, an empty last part dropped), trimmed.
template <typename Visit> void ForEachTag(std::string_view cell, Visit&& visit) {
    if (cell.empty()) return;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = cell.find(',', start);
        if (comma == std::string_view::npos) {
            // For "a, b,," the commas at 1, 4 and 5 yield "a", "b" and an empty part; start is
            // then 6, the cell's size, so nothing more is visited. The test comes before trimming,
            // so a last part of blanks alone is still visited, as an empty tag.
            if (start < cell.size()) visit(TrimBlanks(cell.substr(start)));
            return;
        }
        visit(TrimBlanks(cell.substr(start, comma - start)));
        start = comma + 1;
    }
}

std::string CountedCaption(std::string_view name, std::size_t count) {
    return std::string(name) + " (" + std::to_string(count) + ")";
}

// The columns of the five clouds, in the order CloudCells keeps them.
constexpr std::array<int, 5> kCloudColumns = {colCategory, colGenre, colAuthor, colSubject,
                                              colTags};

// Fills the five clouds from `rows` rows; `cell(row, field)` gives a row's cell of
// kCloudColumns[field].
template <typename CellOf> void FillClouds(CloudLists& clouds, std::size_t rows, CellOf&& cell) {
    CloudBuilder categories(clouds.category), genres(clouds.genre), authors(clouds.author),
        subjects(clouds.subject), tags(clouds.tag);
    for (std::size_t row = 0; row < rows; ++row) {
        // The number is an index into kCloudColumns, not a CloudKind: genre is 1 here but ckGenre
        // is 2. An empty cell in these first four columns becomes an entry, while an empty tags
        // cell adds nothing.
        categories.Add(cell(row, 0));
        genres.Add(cell(row, 1));
        authors.Add(cell(row, 2));
        subjects.Add(cell(row, 3));
        ForEachTag(cell(row, 4), [&](std::string_view tag) { tags.Add(tag); });
    }
}

// The caption of a top node once the tree is built, before its count.
std::string_view CaptionName(CloudKind kind) {
    switch (kind) {
    case ckCategory:
        return "Categories";
    case ckSubject:
        return "Subjects";
    case ckGenre:
        return "Genres";
    case ckTags:
        return "Tags";
    case ckAuthor:
        return "Authors";
    }
    return {};
}

} // namespace

const std::vector<std::string>* CloudLists::ForKind(int kind) const {
    switch (kind) {
    case ckCategory:
        return &category;
    case ckSubject:
        return &subject;
    case ckGenre:
        return &genre;
    case ckTags:
        return &tag;
    case ckAuthor:
        return &author;
    default:
        return nullptr;
    }
}

void CloudLists::Clear() {
    category.clear();
    subject.clear();
    genre.clear();
    tag.clear();
    author.clear();
}

std::array<CloudNode, 5> InitialCloudTree() {
    return {{
        {ckCategory, "Categories", 13, {}},
        {ckSubject, "Subject", 14, {}},
        {ckAuthor, "Author", 17, {}},
        {ckGenre, "Genre", 15, {}},
        {ckTags, "Tags", 12, {}},
    }};
}

void BuildCloudLists(LibraryState& state) {
    CloudLists& clouds = state.clouds;
    if (state.libraryFile.empty()) {
        clouds.Clear();
        return;
    }
    FillClouds(clouds, state.rows.size(), [&](std::size_t row, int field) {
        return state.rows[row].Cell(kCloudColumns[std::size_t(field)]);
    });
}

void CloudCells::Reserve(std::size_t rows, std::size_t bytes) {
    m_ends.reserve(rows * kFields);
    m_text.reserve(bytes);
}

void CloudCells::Add(const LibraryRow& row) {
    for (int column : kCloudColumns) {
        // Cells are joined without separators; the end offsets alone tell them apart. They are 32
        // bits wide, so the joined text has to stay below 4 GiB.
        m_text += row.Cell(column);
        m_ends.push_back(std::uint32_t(m_text.size()));
    }
}

std::string_view CloudCells::Cell(std::size_t row, int field) const {
    // Row 2, field 1 is cell 11: it runs from m_ends[10] to m_ends[11]. The very first cell has no
    // predecessor and starts at 0. The caller keeps both indexes in range, and uses the view
    // before the next Add, which may move the text.
    const std::size_t at = row * kFields + std::size_t(field);
    const std::uint32_t begin = at == 0 ? 0 : m_ends[at - 1];
    return std::string_view(m_text).substr(begin, m_ends[at] - begin);
}

CloudLists BuildCloudLists(const CloudCells& cells) {
    CloudLists clouds;
    FillClouds(clouds, cells.RowCount(),
               [&](std::size_t row, int field) { return cells.Cell(row, field); });
    return clouds;
}

std::array<CloudNode, 5> BuildCloudNodes(const CloudLists& clouds) {
    std::array<CloudNode, 5> nodes = InitialCloudTree();
    for (CloudNode& node : nodes) {
        const std::vector<std::string>& entries = *clouds.ForKind(node.kind);
        node.children.reserve(entries.size());
        for (const std::string& entry : entries)
            node.children.push_back(CapitalizeWords(entry));
        node.text = CountedCaption(CaptionName(node.kind), entries.size());
    }
    return nodes;
}

void BuildCloudTree(LibraryState& state, UserDialogs& dialogs) {
    if (state.libraryFile.empty()) {
        dialogs.ShowWarning("VLMReader", "Cannot index an empty library!");
        return;
    }
    static constexpr CloudKind kBuildOrder[] = {ckCategory, ckSubject, ckGenre, ckTags, ckAuthor};
    dialogs.SetProgress(0, 5, true);
    int step = 0;
    for (const CloudKind kind : kBuildOrder) {
        dialogs.SetProgress(step, 5, true);
        ++step;
        // The node is looked up by kind because the build order differs from the tree's: genre is
        // built third but stands fourth in InitialCloudTree.
        for (CloudNode& node : state.cloudTree) {
            if (node.kind != kind) continue;
            const std::vector<std::string>& entries = *state.clouds.ForKind(kind);
            node.children.clear();
            node.children.reserve(entries.size());
            for (const std::string& entry : entries)
                node.children.push_back(CapitalizeWords(entry));
            node.text = CountedCaption(CaptionName(kind), entries.size());
            break;
        }
    }
    dialogs.SetProgress(5, 5, true);
    dialogs.SetProgress(0, 5, false);
}

bool CloudSearchIsWholeField(int kind) {
    // A tags cell may hold several tags, so comparing the whole cell with one tag would miss it.
    return kind == ckCategory || kind == ckSubject || kind == ckGenre;
}

} // namespace vlm
