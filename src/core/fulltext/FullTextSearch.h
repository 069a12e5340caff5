#pragma once
// Searching a library's text index and showing each hit in its words: the chapter is
// read again from its book (one inflate of the file; the index holds no text) and a
// snippet around the best hit is cut from it with the hit marked.
//
// One searcher is one read-only connection, for one thread at a time (a search reads the
// hits' books on a few threads of its own, joined before it returns); it may run while
// an indexer writes (WAL), and sees the books committed when each Search began.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fulltext/FullTextIndex.h"
#include "core/library/ItemKey.h"
#include "core/platform/Error.h"

namespace vlm {

struct FullTextResult {
    std::string key;               // the book's library key
    std::string title;             // the book's title as indexed
    std::int32_t chapterIndex = 0; // in the book's reading order
    std::string chapterName;
    // Some words around the best hit, on one line, each hit between the marks.
    std::string snippet;
    // The words of the snippet's first hit as they stand in the chapter, for the find bar
    // to find again.
    std::string hitText;
};

struct SnippetMarks {
    std::string open = "[";
    std::string close = "]";
};

class FullTextSearcher {
public:
    // Opens the index at `indexPath` of the library `libraryFile` (a full path) for
    // reading: NotFound when it has not been built, Damaged when it is not sound (an
    // update moves it aside and builds it again).
    static Result<std::unique_ptr<FullTextSearcher>> Open(const std::string& libraryFile,
                                                          const std::string& indexPath);

    // The chapters that match `userText` (FullTextQuery.h), best first (bm25), at most
    // `limit` of them after skipping `offset` hits of the index. A query that cannot be
    // searched is BadArgument with a message for the user. A hit whose book changed
    // since it was indexed, so that the chapter no longer matches, is left out.
    Result<std::vector<FullTextResult>> Search(std::string_view userText, std::size_t limit,
                                               std::size_t offset = 0,
                                               const SnippetMarks& marks = {});

private:
    FullTextSearcher(std::unique_ptr<FullTextIndex> index, std::unique_ptr<SqliteDatabase> scratch,
                     const std::string& libraryFile)
        : m_index(std::move(index)), m_scratch(std::move(scratch)),
          m_resolver(libraryFile, NativePathMode()) {}

    std::unique_ptr<FullTextIndex> m_index;
    std::unique_ptr<SqliteDatabase> m_scratch; // in memory: one chapter at a time, for snippets
    KeyResolver m_resolver;
};

} // namespace vlm
