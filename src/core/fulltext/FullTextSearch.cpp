#include "core/fulltext/FullTextSearch.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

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
    // Its text kept apart, so that emptying it for the next chapter is a reset, not a
    // second reading of the words.
    if (auto made = (*scratch)->Execute(
            "CREATE TABLE body(id INTEGER PRIMARY KEY, text TEXT);"
            "CREATE VIRTUAL TABLE chapter USING fts5(text, content='body', content_rowid='id', "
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

    auto clear = m_scratch->Prepare("DELETE FROM body");
    auto empty = m_scratch->Prepare("INSERT INTO chapter(chapter) VALUES('delete-all')");
    auto keep = m_scratch->Prepare("INSERT INTO body(id, text) VALUES(1, ?1)");
    auto insert = m_scratch->Prepare("INSERT INTO chapter(rowid, text) VALUES(1, ?1)");
    // The hits marked by characters no chapter holds (they are taken out of it first):
    // the snippet's first is the words for the find bar, then the caller's marks go in.
    auto cut = m_scratch->Prepare("SELECT snippet(chapter, 0, char(1), char(2), '...', ?2) "
                                  "FROM chapter WHERE chapter MATCH ?1");
    for (auto* statement : {&clear, &empty, &keep, &insert, &cut})
        if (!*statement) return std::unexpected(statement->error());
    const std::string queryText = IndexQueryText(*query);

    // Reading the chapters is most of a search's time: each book once, however many of
    // its chapters are hits, and a few books side by side.
    std::vector<std::string> paths;
    std::vector<std::vector<std::size_t>> bookHits; // for each book, its hits
    {
        std::unordered_map<std::string, std::size_t> bookOf;
        for (std::size_t i = 0; i < hits->size(); ++i) {
            auto [at, fresh] = bookOf.try_emplace((*hits)[i].key, paths.size());
            if (fresh) {
                paths.push_back(m_resolver.Expand((*hits)[i].key));
                bookHits.emplace_back();
            }
            bookHits[at->second].push_back(i);
        }
    }
    std::vector<Result<std::string>> texts(hits->size());
    {
        std::atomic<std::size_t> next = 0;
        auto read = [&] {
            for (std::size_t b = next++; b < paths.size(); b = next++) {
                std::vector<std::string> names;
                for (std::size_t i : bookHits[b])
                    names.push_back((*hits)[i].chapterName);
                auto read = ReadChaptersPlainText(paths[b], names);
                for (std::size_t n = 0; n < names.size(); ++n)
                    texts[bookHits[b][n]] = read ? Result<std::string>(std::move((*read)[n]))
                                                 : std::unexpected(read.error());
            }
        };
        std::vector<std::jthread> readers;
        const std::size_t extra = std::min<std::size_t>(kExtraReaders, paths.size() / 2);
        for (std::size_t t = 0; t < extra; ++t)
            readers.emplace_back(read);
        read();
    }

    std::vector<FullTextResult> results;
    for (std::size_t i = 0; i < hits->size(); ++i) {
        ChapterHit& hit = (*hits)[i];
        auto& text = texts[i];
        if (!text) continue; // gone or damaged since it was indexed
        std::ranges::replace(*text, '\1', ' ');
        std::ranges::replace(*text, '\2', ' ');
        for (auto* step : {&clear, &empty})
            if (auto done = (*step)->Run(); !done) return std::unexpected(done.error());
        for (auto* step : {&keep, &insert})
            if (auto done = (*step)->Bind(1, *text).Run(); !done)
                return std::unexpected(done.error());
        cut->Bind(1, queryText).Bind(2, std::int64_t{kSnippetWords});
        auto row = cut->Step();
        if (!row) return std::unexpected(row.error());
        if (!*row) { // the book changed: the chapter no longer matches
            cut->Reset();
            continue;
        }
        FullTextResult& result = results.emplace_back();
        result.key = std::move(hit.key);
        result.title = std::move(hit.title);
        result.chapterIndex = hit.chapterIndex;
        result.chapterName = std::move(hit.chapterName);
        const std::string marked = OneLine(cut->Text(0));
        cut->Reset();
        if (const std::size_t start = marked.find('\1'); start != std::string::npos) {
            const std::size_t end = marked.find('\2', start);
            result.hitText = marked.substr(start + 1, end - start - 1);
        }
        result.snippet.reserve(marked.size());
        for (char c : marked) {
            if (c == '\1')
                result.snippet += marks.open;
            else if (c == '\2')
                result.snippet += marks.close;
            else
                result.snippet += c;
        }
    }
    return results;
}

} // namespace vlm
