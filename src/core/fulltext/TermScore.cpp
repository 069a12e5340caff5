/*
 * Scores rows of a one-term full-text query inside SQLite, leaving the IDF for the caller to
 * multiply in. AddTermScoreFunction registers TermScore, which SQLite calls for a row; it takes
 * the row's hits and length, with a mean length kept for the query, to TermWeight. TermIdf needs
 * the final number of hits, so it comes after the walk.
 */
#include "core/fulltext/TermScore.h"

#include <sqlite3.h>

#include <cmath>

#include "core/fulltext/IndexTokenizer.h"

namespace vlm {

namespace {

constexpr double kK1 = 1.2;
constexpr double kB = 0.75;

void TermScore(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int,
               sqlite3_value**) {
    // The mean length is the same for every row of the query: worked out once.
    auto* meanLength = static_cast<double*>(api->xGetAuxdata(fts, 0));
    int code = SQLITE_OK;
    if (!meanLength) {
        sqlite3_int64 rows = 0, words = 0;
        code = api->xRowCount(fts, &rows);
        // Column -1 means all columns together, here and in xColumnSize, so mean and row length
        // are measured alike.
        if (code == SQLITE_OK) code = api->xColumnTotalSize(fts, -1, &words);
        if (code == SQLITE_OK) {
            meanLength = static_cast<double*>(sqlite3_malloc(sizeof(double)));
            code = meanLength ? SQLITE_OK : SQLITE_NOMEM;
        }
        if (code == SQLITE_OK) {
            *meanLength = rows > 0 ? static_cast<double>(words) / static_cast<double>(rows) : 1.0;
            code = api->xSetAuxdata(fts, meanLength, sqlite3_free); // frees it on failure
        }
    }
    int hits = 0, length = 0;
    if (code == SQLITE_OK) code = api->xInstCount(fts, &hits);
    if (code == SQLITE_OK) code = api->xColumnSize(fts, -1, &length);
    // If xSetAuxdata failed, `meanLength` points to freed memory; this test keeps it from being
    // read.
    if (code != SQLITE_OK)
        sqlite3_result_error_code(result, code);
    else
        sqlite3_result_double(result, TermWeight(hits, length, *meanLength));
}

} // namespace

Result<void> AddTermScoreFunction(SqliteDatabase& db) {
    fts5_api* api = Fts5ApiOf(db);
    if (!api) return Fail(ErrorCode::ReadFailed, "SQLite offers no FTS5 functions");
    const int code = api->xCreateFunction(api, "term_score", nullptr, TermScore, nullptr);
    if (code != SQLITE_OK)
        return std::unexpected(SqliteError(db.Handle(), code, "the text index's ranking"));
    return {};
}

double TermIdf(std::int64_t rows, std::int64_t hits) {
    const double idf = std::log((static_cast<double>(rows) - static_cast<double>(hits) + 0.5) /
                                (static_cast<double>(hits) + 0.5));
    // A term in more than half the rows gets a negative logarithm: 60 hits in 100 rows give
    // ln(40.5 / 60.5). The floor keeps its score positive.
    return idf <= 0.0 ? 1e-6 : idf;
}

// Repeats add less and less: in a row of mean length one hit weighs 2.2 / 2.2 = 1 and two weigh
// 4.4 / 3.2 = 1.375.
double TermWeight(double count, double length, double meanLength) {
    // The order of the operations is the index's own, so the results are equal.
    return (count * (kK1 + 1.0)) / (count + kK1 * (1 - kB + kB * length / meanLength));
}

} // namespace vlm
