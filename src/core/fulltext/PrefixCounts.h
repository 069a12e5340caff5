#pragma once
// How often the words of each chapter begin with each one, two or three characters, kept
// beside the index. The index answers "kat*" by merging the lists of every word that
// begins so, positions and all: in a large library hundreds of lists and a few hundred
// milliseconds, whatever the result. Ranking needs no positions, only how often such
// words occur in each chapter and how long the chapter is; these counts give both for a
// few percent of the index's size.
//
// A word is counted under its key: its first three characters, or the whole word when it
// is shorter. A prefix of up to three characters then covers every key that begins with
// it. Under the empty key stands each chapter's number of words.
//
// A book's counts are one packed value: the number of keys, then for each key in byte
// order its length, its bytes and the size of its list, then the lists in that order.
// A list is either chapter places (a varint of the step from the previous place, times
// two, plus one when a count other than 1 follows) or, where that is shorter, a bitmap of
// the book's chapters and a count for each chapter set. All numbers are varints.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fulltext/FullTextQuery.h"
#include "core/fulltext/IndexTokenizer.h"

namespace vlm {

struct BookChapter;

// The longest prefix, in characters, that the counts answer.
inline constexpr std::size_t kCountedPrefix = 3;

// The packed counts of the first `count` chapters of `chapters`.
Result<std::string> PackBookCounts(const IndexTokenizer& tokenizer,
                                   const std::vector<BookChapter>& chapters, std::size_t count);

// Calls `each(chapter, count)` for every entry under each key of `packed` that begins
// with `prefix`, or only under the empty key when `prefix` is empty. False when the value
// is damaged (the entries before the damage were given).
bool ForEachCount(std::string_view packed, std::string_view prefix,
                  const std::function<void(std::uint32_t chapter, std::uint32_t count)>& each);

// The folded prefix when `query` is one prefix of at most three characters and nothing
// else ("kat*", "É*"): the searches the counts answer.
std::optional<std::string> ShortPrefixOf(const ParsedQuery& query, const IndexTokenizer& tokenizer);

} // namespace vlm
