/*
 * Builds and reads one packed value per book that tells how often words with a given beginning
 * occur in each chapter. PackBookCounts splits the chapters, tallies words under their leading
 * characters and writes a directory of keys and list sizes, followed by the lists. ForEachCount
 * walks that directory, notes the lists whose keys match and decodes them into a callback.
 * ShortPrefixOf tells beforehand whether a query is simple enough to be answered so. Writer and
 * reader must agree on the layout, so a change to one needs the same change to the other.
 */
#include "core/fulltext/PrefixCounts.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/fulltext/BookText.h"

namespace vlm {

namespace {

// Stored as the first byte of a list, so renumbering these would make values already packed
// unreadable.
enum ListForm : unsigned char { kPlaces = 0, kBitmap = 1 };

// Looks keys up by view, without a string made for each word.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
        return std::hash<std::string_view>{}(key);
    }
};

// Judges a UTF-8 character's length by its first byte. A stray continuation byte (0x80 to 0xBF)
// counts as one, so the caller's position moves on whatever the bytes are.
std::size_t CharacterLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The bytes of the first `characters` characters of `word` (all of it when shorter).
std::string_view Leading(std::string_view word, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < word.size(); ++n)
        at += CharacterLength(static_cast<unsigned char>(word[at]));
    // A character cut off at the end of the word can carry `at` past it, hence the min. For "élan"
    // and three characters `at` goes 2, 3, 4 and the result is the four bytes of "éla".
    return word.substr(0, std::min(at, word.size()));
}

// Seven bits to a byte, lowest first, the high bit set while more follow: 300 becomes 0xAC 0x02.
void AppendVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::optional<std::uint64_t> ReadVarint(std::string_view packed, std::size_t& at) {
    std::uint64_t value = 0;
    // The shift limit ends an overlong number after ten bytes. Running out of bytes or of shifts
    // before a closing byte below 0x80 gives nullopt.
    for (int shift = 0; at < packed.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(packed[at++]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
    return std::nullopt;
}

struct Entry {
    std::uint32_t chapter;
    std::uint32_t count;
};

// A key's list in whichever form is shorter.
std::string PackList(const std::vector<Entry>& entries, std::size_t chapters) {
    std::string places(1, static_cast<char>(kPlaces));
    std::uint32_t last = 0;
    for (const Entry& entry : entries) {
        // Entries must come in rising chapter order, or this unsigned difference wraps. After
        // chapter 2, chapter 5 with count 1 is written as 6; with count 4 it is written as 7, then
        // 4.
        AppendVarint(places, std::uint64_t(entry.chapter - last) << 1 | (entry.count != 1));
        if (entry.count != 1) AppendVarint(places, entry.count);
        last = entry.chapter;
    }
    std::string bitmap(1, static_cast<char>(kBitmap));
    AppendVarint(bitmap, chapters);
    const std::size_t start = bitmap.size();
    // One bit per chapter, rounded up to whole bytes: 10 chapters take 2 bytes, and chapter 9 is
    // bit 1 of the second.
    bitmap.resize(start + (chapters + 7) / 8, '\0');
    for (const Entry& entry : entries)
        bitmap[start + entry.chapter / 8] |= static_cast<char>(1 << (entry.chapter % 8));
    for (const Entry& entry : entries)
        AppendVarint(bitmap, entry.count);
    // The places form wins a tie. The first byte tells ReadList which form was kept.
    return bitmap.size() < places.size() ? bitmap : places;
}

// Decodes what PackList wrote, calling `each` as it goes, so entries read before damage is noticed
// have already been passed on.
bool ReadList(std::string_view list,
              const std::function<void(std::uint32_t, std::uint32_t)>& each) {
    if (list.empty()) return false;
    std::size_t at = 1;
    if (list[0] == static_cast<char>(kPlaces)) {
        std::uint64_t chapter = 0;
        while (at < list.size()) {
            const auto step = ReadVarint(list, at);
            if (!step) return false;
            std::uint64_t count = 1;
            if (*step & 1) {
                const auto read = ReadVarint(list, at);
                if (!read) return false;
                count = *read;
            }
            chapter += *step >> 1;
            // Checked on each turn, so `chapter` fits 32 bits before the next step, itself below
            // 2^63, is added; the 64-bit sum cannot wrap.
            if (chapter > UINT32_MAX || count > UINT32_MAX) return false;
            each(static_cast<std::uint32_t>(chapter), static_cast<std::uint32_t>(count));
        }
        return true;
    }
    if (list[0] != static_cast<char>(kBitmap)) return false;
    const auto chapters = ReadVarint(list, at);
    // The range test comes first so that adding 7 cannot wrap, and the size test keeps the bitmap
    // within the bytes that are left.
    if (!chapters || *chapters > UINT32_MAX || (*chapters + 7) / 8 > list.size() - at) return false;
    const std::string_view bits = list.substr(at, (*chapters + 7) / 8);
    at += bits.size();
    for (std::uint32_t chapter = 0; chapter < *chapters; ++chapter) {
        if (!(static_cast<unsigned char>(bits[chapter / 8]) >> (chapter % 8) & 1)) continue;
        const auto count = ReadVarint(list, at);
        if (!count || *count > UINT32_MAX) return false;
        each(chapter, static_cast<std::uint32_t>(*count));
    }
    // Bytes left over after the last count mean damage too.
    return at == list.size();
}

} // namespace

Result<std::string> PackBookCounts(const IndexTokenizer& tokenizer,
                                   const std::vector<BookChapter>& chapters, std::size_t count) {
    count = std::min(count, chapters.size());
    std::map<std::string, std::vector<Entry>, std::less<>> lists; // in byte order
    std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> counts; // a chapter's
    for (std::size_t i = 0; i < count; ++i) {
        counts.clear();
        std::uint32_t words = 0;
        auto split = tokenizer.ForEachWord(chapters[i].text, [&](std::string_view word) {
            ++words;
            // Words with the same first three characters share a key: "kat" and "katze" both count
            // under "kat".
            const std::string_view key = Leading(word, kCountedPrefix);
            if (auto found = counts.find(key); found != counts.end())
                ++found->second;
            else
                counts.emplace(std::string(key), 1);
        });
        if (!split) return std::unexpected(split.error());
        const auto chapter = static_cast<std::uint32_t>(i);
        // Every chapter is listed under the empty key, an empty one too: the number of
        // chapters and their mean length rank a hit as the index itself would.
        lists[std::string()].push_back({chapter, words});
        // The order of `counts` doesn't matter, since each key gets at most one entry per chapter
        // and the chapters are visited in rising order, as PackList needs.
        for (const auto& [key, n] : counts)
            lists[key].push_back({chapter, n});
    }
    // Both parts grow in the same key order, which is why the directory holds sizes and no
    // offsets: the reader adds them up.
    std::string directory, body;
    AppendVarint(directory, lists.size());
    for (auto& [key, entries] : lists) {
        const std::string list = PackList(entries, count);
        AppendVarint(directory, key.size());
        directory += key;
        AppendVarint(directory, list.size());
        body += list;
    }
    return directory + body;
}

bool ForEachCount(std::string_view packed, std::string_view prefix,
                  const std::function<void(std::uint32_t, std::uint32_t)>& each) {
    std::size_t at = 0;
    const auto keys = ReadVarint(packed, at);
    // Each key takes at least one byte of directory, so a larger number is damage and is refused
    // before the loop.
    if (!keys || *keys > packed.size()) return false;
    // The directory first, then the lists, each where the sizes before it end.
    std::size_t listAt = 0;
    std::vector<std::pair<std::size_t, std::size_t>> wanted; // offset in the lists, size
    for (std::uint64_t k = 0; k < *keys; ++k) {
        const auto length = ReadVarint(packed, at);
        if (!length || *length > packed.size() - at) return false;
        const std::string_view key = packed.substr(at, *length);
        at += *length;
        const auto size = ReadVarint(packed, at);
        if (!size || *size > packed.size()) return false;
        // Every key starts with the empty prefix, so that case is asked for by itself; otherwise
        // word totals and prefix counts would be mixed. "ka" takes "ka" and "kat" but not "k".
        if (prefix.empty() ? key.empty() : key.starts_with(prefix))
            wanted.emplace_back(listAt, *size);
        listAt += *size;
    }
    const std::string_view lists = packed.substr(at);
    // The sizes must add up to exactly the bytes after the directory. No list is decoded before
    // this holds, so each substr below stays in range.
    if (listAt != lists.size()) return false;
    for (const auto& [offset, size] : wanted)
        if (!ReadList(lists.substr(offset, size), each)) return false;
    return true;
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
    // Folding may leave no word or several, and neither is a single prefix. A word that Leading
    // would shorten is too long: "katz" would be cut to "kat", whose counts also include other
    // words.
    if (words.size() != 1 || words[0].empty() ||
        Leading(words[0], kCountedPrefix).size() != words[0].size())
        return std::nullopt;
    return words[0];
}

} // namespace vlm
