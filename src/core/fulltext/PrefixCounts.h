#pragma once
// How often the words of each chapter begin with each one or two characters, kept beside
// the index. The index answers "ka*" by merging the lists of every word that begins so,
// positions and all: hundreds of lists, a fixed cost of a few hundred milliseconds in a
// large library whatever the result. Ranking needs no positions, only how often such
// words occur in each chapter and how long the chapter is; these counts give both for a
// few percent of the index's size.
//
// A word is counted under its key: its first two characters, or the whole word when it
// is shorter. A one-character prefix then covers every key that begins with it, and a
// two-character prefix is one key. Under the empty key stands each chapter's number of
// words. Counts of one book under one key are packed as varints: the chapter's place
// (from the previous one listed), then the count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fulltext/FullTextQuery.h"
#include "core/fulltext/IndexTokenizer.h"

namespace vlm {

struct BookChapter;

// The counts of the first `count` chapters of `chapters`, key by key (the empty key
// included), in no particular order.
Result<std::vector<std::pair<std::string, std::string>>>
CountPrefixes(const IndexTokenizer& tokenizer, const std::vector<BookChapter>& chapters,
              std::size_t count);

// Calls `each(chapter, count)` for each entry of a packed list; false when the list is
// damaged (the entries before the damage were given).
template <typename Each> bool ForEachCount(std::string_view packed, Each&& each);

// The folded prefix when `query` is one prefix of at most two characters and nothing
// else ("ka*", "É*"): the searches the counts answer.
std::optional<std::string> ShortPrefixOf(const ParsedQuery& query, const IndexTokenizer& tokenizer);

// The least key above every key that begins with `prefix`.
std::string KeysEndAfter(std::string prefix);

namespace detail {
// The varint at `at`, moving past it; nothing when `packed` ends inside it.
std::optional<std::uint64_t> ReadVarint(std::string_view packed, std::size_t& at);
} // namespace detail

template <typename Each> bool ForEachCount(std::string_view packed, Each&& each) {
    std::uint64_t chapter = 0;
    for (std::size_t at = 0; at < packed.size();) {
        const auto step = detail::ReadVarint(packed, at);
        if (!step) return false;
        const auto count = detail::ReadVarint(packed, at);
        if (!count) return false;
        chapter += *step;
        each(static_cast<std::uint32_t>(chapter), static_cast<std::uint32_t>(*count));
    }
    return true;
}

} // namespace vlm
