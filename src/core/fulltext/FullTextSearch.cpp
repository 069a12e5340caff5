#include "core/fulltext/FullTextSearch.h"

#include <atomic>
#include <thread>

#include "core/fulltext/BookText.h"

namespace vlm {

namespace {

constexpr int kSnippetWords = 16;
// Threads beside the caller's that read the hits' chapters.
constexpr std::size_t kExtraReaders = 3;

// Line breaks and tabs as spaces, none at either end: a snippet is one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

Result<std::unique_ptr<FullTextSearcher>> FullTextSearcher::Open(const std::string& libraryFile,
                                                                 const std::string& indexPath) {
    auto index = FullTextIndex::Open(indexPath, FullTextIndex::Access::ReadOnly);
    if (!index) return std::unexpected(index.error());
    auto scratch = SqliteDatabase::Open(":memory:", SqliteDatabase::Access::ReadWrite);
    if (!scratch) return std::unexpected(scratch.error());
    // The same words as the index: what it matched, the snippet finds again.
    if (auto made = (*scratch)->Execute("CREATE VIRTUAL TABLE chapter USING fts5(text, "
                                        "tokenize='unicode61 remove_diacritics 2')");
        !made)
        return std::unexpected(made.error());
    return std::unique_ptr<FullTextSearcher>(
        new FullTextSearcher(std::move(*index), std::move(*scratch), libraryFile));
}

Result<std::vector<FullTextResult>> FullTextSearcher::Search(std::string_view userText,
                                                             std::size_t limit, std::size_t offset,
                                                             const SnippetMarks& marks) {
    auto query = ParseFullTextQuery(userText);
    if (!query) return std::unexpected(query.error());
    auto hits = m_index->Search(*query, limit, offset);
    if (!hits) return std::unexpected(hits.error());

    auto clear = m_scratch->Prepare("DELETE FROM chapter");
    auto insert = m_scratch->Prepare("INSERT INTO chapter(rowid, text) VALUES(1, ?1)");
    auto cut = m_scratch->Prepare("SELECT snippet(chapter, 0, ?2, ?3, '...', ?4), "
                                  "highlight(chapter, 0, char(1), char(2)) "
                                  "FROM chapter WHERE chapter MATCH ?1");
    if (!clear || !insert || !cut)
        return std::unexpected(!clear ? clear.error() : !insert ? insert.error() : cut.error());
    const std::string queryText = IndexQueryText(*query);

    // Reading the chapters is most of a search's time, each from its own file: a few
    // threads read them side by side.
    std::vector<Result<std::string>> texts(hits->size());
    {
        std::atomic<std::size_t> next = 0;
        auto read = [&] {
            for (std::size_t i = next++; i < texts.size(); i = next++)
                texts[i] =
                    ReadChapterPlainText(m_resolver.Expand((*hits)[i].key), (*hits)[i].chapterName);
        };
        std::vector<std::jthread> readers;
        const std::size_t extra = std::min<std::size_t>(kExtraReaders, texts.size() / 2);
        for (std::size_t t = 0; t < extra; ++t)
            readers.emplace_back(read);
        read();
    }

    std::vector<FullTextResult> results;
    for (std::size_t i = 0; i < hits->size(); ++i) {
        ChapterHit& hit = (*hits)[i];
        const auto& text = texts[i];
        if (!text) continue; // gone or damaged since it was indexed
        if (auto done = clear->Run(); !done) return std::unexpected(done.error());
        if (auto done = insert->Bind(1, *text).Run(); !done) return std::unexpected(done.error());
        cut->Bind(1, queryText).Bind(2, marks.open).Bind(3, marks.close);
        cut->Bind(4, std::int64_t{kSnippetWords});
        auto row = cut->Step();
        if (!row) return std::unexpected(row.error());
        if (!*row) continue; // the book changed: the chapter no longer matches
        FullTextResult& result = results.emplace_back();
        result.key = std::move(hit.key);
        result.title = std::move(hit.title);
        result.chapterIndex = hit.chapterIndex;
        result.chapterName = std::move(hit.chapterName);
        result.snippet = OneLine(cut->Text(0));
        const std::string_view marked = cut->TextView(1);
        if (const std::size_t start = marked.find('\1'); start != std::string_view::npos) {
            const std::size_t end = marked.find('\2', start);
            result.hitText = std::string(marked.substr(start + 1, end - start - 1));
        }
        cut->Reset();
    }
    return results;
}

} // namespace vlm
