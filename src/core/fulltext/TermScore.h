#pragma once
// bm25 for a query of one term (a word, a phrase or a prefix) without the index's second
// pass over the term. The index's own bm25 first looks the term up once more to learn in
// how many chapters it stands (its IDF); for a prefix that means merging every word that
// begins so a second time. With one term the IDF is the same factor for every chapter, so
// a walk over the matches can score them without it and count them on the way: the
// score times the IDF of that count is bm25, to the last bit.

#include <cstdint>

#include "core/fulltext/SqliteDatabase.h"

namespace vlm {

// Adds "term_score(table)" to `db`: for the current row of a query of one term, the
// term's weight before its IDF, k1 1.2 and b 0.75 as the index's bm25 uses.
Result<void> AddTermScoreFunction(SqliteDatabase& db);

// The IDF bm25 gives a term found in `hits` of `rows` rows (never below 1e-6).
double TermIdf(std::int64_t rows, std::int64_t hits);

// bm25 of a term `count` times in a row of `length` words, where rows are
// `meanLength` words long on average (before its IDF, as term_score).
double TermWeight(double count, double length, double meanLength);

} // namespace vlm
