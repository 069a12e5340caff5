#pragma once
// A set of item keys that compares them without regard to ASCII case, as the library
// does. It keeps its own copies of the keys in a few large blocks: building it for a
// library of 50,000 documents costs a handful of allocations, not one per key.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ini/NoCaseTable.h"

namespace vlm {

class KeySet {
public:
    void Clear() {
        m_table.Clear();
        m_blocks.clear();
        m_free = 0;
    }
    void Reserve(std::size_t count) { m_table.Reserve(count); }
    std::size_t Size() const { return m_table.Size(); }
    bool Contains(std::string_view key) const { return m_table.Find(key) != nullptr; }
    // True when `key` was not in the set yet (in any letter case) and is now.
    bool Insert(std::string_view key) {
        if (Contains(key)) return false;
        m_table.Insert(Keep(key), 0);
        return true;
    }

private:
    static constexpr std::size_t kBlock = 256 * 1024;

    // A copy of `key` that stays where it is for as long as the set holds it.
    std::string_view Keep(std::string_view key) {
        if (key.size() > m_free) {
            const std::size_t size = key.size() > kBlock ? key.size() : kBlock;
            m_blocks.push_back(std::make_unique<char[]>(size));
            m_next = m_blocks.back().get();
            m_free = size;
        }
        char* const at = m_next;
        std::copy(key.begin(), key.end(), at);
        m_next += key.size();
        m_free -= key.size();
        return {at, key.size()};
    }

    NoCaseTable<std::uint8_t> m_table;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    std::size_t m_free = 0;
};

} // namespace vlm
