#pragma once
// A set of item keys that compares them without regard to ASCII case, as the library
// does. It keeps its own copies of the keys in a few large blocks: building it for a
// library of 50,000 documents costs a handful of allocations, not one per key, and
// its index holds an 8-byte number per key, not a view.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ini/NoCaseIndex.h"

namespace vlm {

class KeySet {
public:
    void Clear() {
        m_index.Clear();
        m_blocks.clear();
        m_free = 0;
    }
    void Reserve(std::size_t count) { m_index.Reserve(count); }
    std::size_t Size() const { return m_index.Size(); }
    bool Contains(std::string_view key) const {
        return m_index.Find(key, [this](std::uint32_t ref) { return KeyAt(ref); }) != nullptr;
    }
    // True when `key` was not in the set yet (in any letter case) and is now.
    bool Insert(std::string_view key) {
        return m_index
            .InsertWith(
                key, [&] { return Keep(key); }, [this](std::uint32_t ref) { return KeyAt(ref); })
            .second;
    }

private:
    // A key is kept as its length (4 bytes) and its bytes, in a block of 256 KB or in a
    // block of its own when larger; the index names it by block and offset in 32 bits.
    static constexpr unsigned kOffsetBits = 18;
    static constexpr std::size_t kBlock = std::size_t(1) << kOffsetBits;

    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };

    std::string_view KeyAt(std::uint32_t ref) const {
        const char* at = m_blocks[ref >> kOffsetBits].bytes.get() + (ref & (kBlock - 1));
        std::uint32_t size;
        std::memcpy(&size, at, sizeof size);
        return {at + sizeof size, size};
    }

    // Where a copy of `key` stays for as long as the set holds it.
    std::uint32_t Keep(std::string_view key) {
        const std::size_t need = sizeof(std::uint32_t) + key.size();
        if (need > m_free) {
            const std::size_t size = std::max(need, kBlock);
            m_blocks.push_back(Block{std::make_unique<char[]>(size), size});
            m_free = size;
        }
        Block& block = m_blocks.back();
        const std::size_t offset = block.size - m_free;
        const auto size = static_cast<std::uint32_t>(key.size());
        std::memcpy(block.bytes.get() + offset, &size, sizeof size);
        std::copy(key.begin(), key.end(), block.bytes.get() + offset + sizeof size);
        m_free -= need;
        return static_cast<std::uint32_t>(((m_blocks.size() - 1) << kOffsetBits) | offset);
    }

    NoCaseIndex m_index;
    std::vector<Block> m_blocks;
    std::size_t m_free = 0;
};

} // namespace vlm
