// The text index's packed word counts on arbitrary bytes: reading a damaged value must
// stop inside it, and what is packed from any text must read back whole.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/fulltext/BookText.h"
#include "core/fulltext/IndexTokenizer.h"
#include "core/fulltext/PrefixCounts.h"
#include "core/fulltext/SqliteDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Stored values as they may come from a damaged cache file.
    for (std::string_view prefix :
         {std::string_view(), std::string_view("k"), std::string_view("ka"), bytes.substr(0, 2)}) {
        std::uint64_t entries = 0;
        (void)vlm::ForEachCount(bytes, prefix, [&](std::uint32_t, std::uint32_t) { ++entries; });
        if (entries > size * 8) std::abort(); // at most a bit of input for each
    }

    // The input's lines as chapters: packed, then read back.
    static auto db = vlm::SqliteDatabase::Open(":memory:", vlm::SqliteDatabase::Access::ReadWrite);
    static auto tokenizer = vlm::IndexTokenizer::Create(**db);
    if (!tokenizer) std::abort();
    std::vector<vlm::BookChapter> chapters;
    for (std::size_t from = 0; from <= bytes.size() && chapters.size() < 64;) {
        const std::size_t end = std::min(bytes.find('\n', from), bytes.size());
        chapters.push_back({0, {}, std::string(bytes.substr(from, end - from))});
        from = end + 1;
    }
    auto packed = vlm::PackBookCounts(**tokenizer, chapters, chapters.size());
    if (!packed) return 0;
    std::vector<std::uint32_t> words(chapters.size(), 0);
    std::size_t listed = 0;
    if (!vlm::ForEachCount(*packed, {}, [&](std::uint32_t chapter, std::uint32_t n) {
            if (chapter >= words.size()) std::abort();
            words[chapter] = n;
            ++listed;
        }))
        std::abort();
    if (listed != chapters.size()) std::abort(); // every chapter, an empty one too
    // Every word counted under a key is counted in its chapter's length.
    std::vector<std::uint64_t> keyed(chapters.size(), 0);
    for (int first = 0; first < 256; ++first) {
        const char lead = static_cast<char>(first);
        if (!vlm::ForEachCount(*packed, std::string_view(&lead, 1),
                               [&](std::uint32_t chapter, std::uint32_t n) {
                                   if (chapter >= keyed.size()) std::abort();
                                   keyed[chapter] += n;
                               }))
            std::abort();
    }
    for (std::size_t i = 0; i < chapters.size(); ++i)
        if (keyed[i] != words[i]) std::abort();
    return 0;
}
