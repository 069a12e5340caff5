#pragma once
// The index's own word splitter, borrowed from SQLite through its FTS5 interface, so that
// words counted outside the index are the very words the index keeps: folded to lower
// case, accents taken off, split where the index splits them.
//
// One thread at a time may split words with it; it does not use the connection it came
// from after it is made, so that thread need not be the connection's.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/fulltext/SqliteDatabase.h"

struct fts5_api;

namespace vlm {

// SQLite's FTS5 interface on the connection `db`; null when it has none.
fts5_api* Fts5ApiOf(SqliteDatabase& db);

class IndexTokenizer {
public:
    // SQLite's "unicode61" splitter with "remove_diacritics 2", as the index's table is
    // declared; the connection must outlive the splitter.
    static Result<std::unique_ptr<IndexTokenizer>> Create(SqliteDatabase& db);
    ~IndexTokenizer();
    IndexTokenizer(const IndexTokenizer&) = delete;
    IndexTokenizer& operator=(const IndexTokenizer&) = delete;

    // Calls `word` with each word of `text` as the index keeps it (a view valid during
    // the call only).
    Result<void> ForEachWord(std::string_view text,
                             const std::function<void(std::string_view)>& word) const;

private:
    struct Parts;
    explicit IndexTokenizer(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

} // namespace vlm
