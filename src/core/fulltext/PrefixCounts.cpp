#include "core/fulltext/PrefixCounts.h"

#include <unordered_map>

#include "core/fulltext/BookText.h"

namespace vlm {

namespace {

std::size_t CharacterLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The bytes of the first `characters` characters of `word` (all of it when shorter).
std::string_view Leading(std::string_view word, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < word.size(); ++n)
        at += CharacterLength(static_cast<unsigned char>(word[at]));
    return word.substr(0, std::min(at, word.size()));
}

// A key of at most eight bytes as one number, for counting without a string per word.
// Words hold no NUL, so the number gives the bytes back.
std::uint64_t Packed(std::string_view key) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < key.size() && i < 8; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(key[i])) << (8 * i);
    return value;
}

std::string Unpacked(std::uint64_t value) {
    std::string key;
    for (; value != 0; value >>= 8)
        key += static_cast<char>(value & 0xFF);
    return key;
}

void AppendVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

} // namespace

namespace detail {
std::optional<std::uint64_t> ReadVarint(std::string_view packed, std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0; at < packed.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(packed[at++]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
    return std::nullopt;
}
} // namespace detail

Result<std::vector<std::pair<std::string, std::string>>>
CountPrefixes(const IndexTokenizer& tokenizer, const std::vector<BookChapter>& chapters,
              std::size_t count) {
    struct List {
        std::string packed;
        std::uint32_t last = 0; // the chapter listed last
    };
    std::unordered_map<std::uint64_t, List> lists; // by packed key; 0 is the empty key
    std::unordered_map<std::uint64_t, std::uint32_t> counts;
    auto append = [&](std::uint64_t key, std::uint32_t chapter, std::uint32_t n) {
        List& list = lists[key];
        AppendVarint(list.packed, chapter - list.last);
        AppendVarint(list.packed, n);
        list.last = chapter;
    };
    for (std::size_t i = 0; i < count && i < chapters.size(); ++i) {
        counts.clear();
        std::uint32_t words = 0;
        auto split = tokenizer.ForEachWord(chapters[i].text, [&](std::string_view word) {
            ++words;
            ++counts[Packed(Leading(word, 2))];
        });
        if (!split) return std::unexpected(split.error());
        const auto chapter = static_cast<std::uint32_t>(i);
        // Every chapter is listed under the empty key, an empty one too: the number of
        // chapters and their mean length rank a hit as the index itself would.
        append(0, chapter, words);
        for (const auto& [key, n] : counts)
            if (key != 0) append(key, chapter, n);
    }
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(lists.size());
    for (auto& [key, list] : lists)
        out.emplace_back(Unpacked(key), std::move(list.packed));
    return out;
}

std::optional<std::string> ShortPrefixOf(const ParsedQuery& query,
                                         const IndexTokenizer& tokenizer) {
    if (query.required.size() != 1 || query.required[0].size() != 1 || !query.excluded.empty())
        return std::nullopt;
    const QueryTerm& term = query.required[0][0];
    if (!term.prefix) return std::nullopt;
    std::vector<std::string> words;
    if (!tokenizer.ForEachWord(term.text, [&](std::string_view word) { words.emplace_back(word); }))
        return std::nullopt;
    if (words.size() != 1 || words[0].empty() || Leading(words[0], 2).size() != words[0].size())
        return std::nullopt;
    return words[0];
}

std::string KeysEndAfter(std::string prefix) {
    // Keys are UTF-8, whose bytes are never 0xFF, so the last byte can always go up.
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

} // namespace vlm
