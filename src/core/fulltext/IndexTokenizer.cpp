/*
 * Borrows the "unicode61" word splitter from a connection's FTS5 interface and runs texts through
 * it, handing each word to a callback. Create gets the interface, looks the splitter up, makes an
 * instance and leaves both function table and instance in one Parts object, which the finished
 * IndexTokenizer owns. PackBookCounts and ShortPrefixOf both split through ForEachWord, so counted
 * keys and searched prefixes are folded alike.
 */
#include "core/fulltext/IndexTokenizer.h"

#include <sqlite3.h>

#include <cstdint>

namespace vlm {

struct IndexTokenizer::Parts {
    fts5_tokenizer calls{};
    Fts5Tokenizer* tokenizer = nullptr;
    ~Parts() {
        // When Create fails before xCreate has made a splitter, the pointer is still null and
        // there is nothing to delete.
        if (tokenizer) calls.xDelete(tokenizer);
    }
};

IndexTokenizer::IndexTokenizer(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}
IndexTokenizer::~IndexTokenizer() = default;

fts5_api* Fts5ApiOf(SqliteDatabase& db) {
    // SQLite hands out its FTS5 interface as a pointer bound to this one statement.
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        // The type name must match this exact string, or SQLite treats the bound value as NULL and
        // the step leaves `api` null.
        sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
        (void)sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api && api->iVersion >= 2 ? api : nullptr;
}

Result<std::unique_ptr<IndexTokenizer>> IndexTokenizer::Create(SqliteDatabase& db) {
    fts5_api* api = Fts5ApiOf(db);
    if (!api) return Fail(ErrorCode::ReadFailed, "SQLite offers no FTS5 word splitter");
    auto parts = std::make_unique<Parts>();
    void* context = nullptr;
    int code = api->xFindTokenizer(api, "unicode61", &context, &parts->calls);
    if (code == SQLITE_OK) {
        // The same options as the index's table declares.
        const char* options[] = {"remove_diacritics", "2"};
        // The 2 counts strings, not pairs: one option's name and its value.
        code = parts->calls.xCreate(context, options, 2, &parts->tokenizer);
    }
    if (code != SQLITE_OK || !parts->tokenizer)
        return std::unexpected(SqliteError(nullptr, code, "the text index's word splitter"));
    return std::unique_ptr<IndexTokenizer>(new IndexTokenizer(std::move(parts)));
}

Result<void> IndexTokenizer::ForEachWord(std::string_view text,
                                         const std::function<void(std::string_view)>& word) const {
    if (text.empty()) return {};
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return Fail(ErrorCode::TooLarge, "a chapter too long to split into words");
    // It captures nothing, so that it converts to the plain function pointer SQLite takes; `word`
    // travels as the context pointer instead.
    auto each = [](void* context, int, const char* token, int size, int, int) {
        (*static_cast<const std::function<void(std::string_view)>*>(context))(
            std::string_view(token, static_cast<std::size_t>(size)));
        return SQLITE_OK;
    };
    const int code = m_parts->calls.xTokenize(
        m_parts->tokenizer, const_cast<std::function<void(std::string_view)>*>(&word),
        FTS5_TOKENIZE_DOCUMENT, text.data(), static_cast<int>(text.size()), each);
    if (code != SQLITE_OK) return std::unexpected(SqliteError(nullptr, code, "splitting words"));
    return {};
}

} // namespace vlm
