#pragma once
// A hash table from names to small values for the INI store: names compare without
// regard to ASCII case and are held as views (the caller keeps the text alive and
// unchanged while its entry exists). Open addressing in one array: a lookup touches one
// slot in the common case, entries cost no allocation each, and releasing the table is
// a single free. Each slot keeps its name's hash, so growing never reads the names.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vlm {

// The hash NoCaseTable uses: equal for names that differ only in ASCII letter case.
std::uint64_t NoCaseHash(std::string_view text);

template <class Value>
class NoCaseTable {
public:
    struct Slot {
        std::string_view name; // may be repointed at another spelling of the same name
        Value value{};
        std::uint32_t hash = 0; // 0: the slot is free
    };

    std::size_t Size() const { return m_size; }

    void Clear() {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_size = 0;
    }

    // Room for `count` entries without growing.
    void Reserve(std::size_t count) {
        if (count * 4 > m_slots.size() * 3) Rehash(CapacityFor(count));
    }

    Slot* Find(std::string_view name) {
        if (m_size == 0) return nullptr;
        const std::uint32_t hash = HashOf(name);
        for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (slot.hash == 0) return nullptr;
            if (slot.hash == hash && SameName(slot.name, name)) return &slot;
        }
    }
    const Slot* Find(std::string_view name) const {
        return const_cast<NoCaseTable*>(this)->Find(name);
    }

    // The entry for `name`, added with `value` when missing; the flag tells whether it
    // was added.
    std::pair<Slot*, bool> Insert(std::string_view name, Value value) {
        if ((m_size + 1) * 4 > m_slots.size() * 3) Rehash(CapacityFor(m_size + 1));
        const std::uint32_t hash = HashOf(name);
        std::size_t i = hash & Mask();
        for (;; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (slot.hash == 0) break;
            if (slot.hash == hash && SameName(slot.name, name)) return {&slot, false};
        }
        m_slots[i] = Slot{name, value, hash};
        ++m_size;
        return {&m_slots[i], true};
    }

    // Removes the entry of `slot` (from Find or Insert); other slots may move.
    void Erase(Slot* slot) {
        std::size_t hole = static_cast<std::size_t>(slot - m_slots.data());
        // Shift later members of the probe run back so that no lookup stops early.
        for (std::size_t i = (hole + 1) & Mask();; i = (i + 1) & Mask()) {
            Slot& next = m_slots[i];
            if (next.hash == 0) break;
            const std::size_t home = next.hash & Mask();
            // `next` may fill the hole when its home is not cyclically in (hole, i].
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (stays) continue;
            m_slots[hole] = next;
            hole = i;
        }
        m_slots[hole] = Slot{};
        --m_size;
    }

private:
    static std::uint32_t HashOf(std::string_view name) {
        const auto hash = static_cast<std::uint32_t>(NoCaseHash(name) >> 32);
        return hash == 0 ? 1 : hash;
    }
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x == y) continue;
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            if (x != y) return false;
        }
        return true;
    }
    static std::size_t CapacityFor(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity * 3 < count * 4) capacity *= 2;
        return capacity;
    }
    std::size_t Mask() const { return m_slots.size() - 1; }

    void Rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.hash == 0) continue;
            std::size_t i = slot.hash & Mask();
            while (m_slots[i].hash != 0) i = (i + 1) & Mask();
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots; // empty, or a power of two in size, at most 3/4 full
    std::size_t m_size = 0;
};

} // namespace vlm
