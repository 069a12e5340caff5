#include "core/library/LibraryClouds.h"

#include <unordered_set>

#include "core/library/LibraryState.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {

// A cloud under construction: entries in order of first appearance, each once.
class CloudBuilder {
public:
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
    CloudBuilder categories(clouds.category), genres(clouds.genre), authors(clouds.author),
        subjects(clouds.subject), tags(clouds.tag);
    for (const LibraryRow& row : state.rows) {
        categories.Add(row.Cell(colCategory));
        genres.Add(row.Cell(colGenre));
        authors.Add(row.Cell(colAuthor));
        subjects.Add(row.Cell(colSubject));
        ForEachTag(row.Cell(colTags), [&](std::string_view tag) { tags.Add(tag); });
    }
}

void BuildCloudTree(LibraryState& state, UserDialogs& dialogs) {
    if (state.libraryFile.empty()) {
        dialogs.ShowWarning("VLMReader", "Cannot index an empty library!");
        return;
    }
    static constexpr struct {
        CloudKind kind;
        std::string_view name;
    } kBuildOrder[] = {{ckCategory, "Categories"},
                       {ckSubject, "Subjects"},
                       {ckGenre, "Genres"},
                       {ckTags, "Tags"},
                       {ckAuthor, "Authors"}};
    dialogs.SetProgress(0, 5, true);
    int step = 0;
    for (const auto& [kind, name] : kBuildOrder) {
        dialogs.SetProgress(step, 5, true);
        ++step;
        for (CloudNode& node : state.cloudTree) {
            if (node.kind != kind) continue;
            const std::vector<std::string>& entries = *state.clouds.ForKind(kind);
            node.children.clear();
            node.children.reserve(entries.size());
            for (const std::string& entry : entries)
                node.children.push_back(CapitalizeWords(entry));
            node.text = CountedCaption(name, entries.size());
            break;
        }
    }
    dialogs.SetProgress(5, 5, true);
    dialogs.SetProgress(0, 5, false);
}

bool CloudSearchIsWholeField(int kind) {
    return kind == ckCategory || kind == ckSubject || kind == ckGenre;
}

} // namespace vlm
