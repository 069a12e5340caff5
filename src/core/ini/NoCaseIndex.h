#pragma once
// A hash index of names for the INI store and the library: names compare without regard
// to ASCII case. The index holds no names itself, only the numbers of its entries (a line
// of a section, a section, a key kept in a block) and their hashes; the caller says what
// an entry's name is. Open addressing in one array of 8-byte slots: a lookup touches one
// slot in the common case, entries cost no allocation each, and an index of 50,000 names
// takes 1 MB. Growing needs only the hashes.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/TextFunctions.h"

namespace vlm {

// The hash NoCaseIndex uses: equal for names that differ only in ASCII letter case.
std::uint64_t NoCaseHash(std::string_view text);

class NoCaseIndex {
public:
    struct Slot {
        std::uint32_t entry = 0; // may be pointed at another entry of the same name
        std::uint32_t hash = 0;  // 0: the slot is free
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

    // The slot of the entry named `name`; `nameOf(entry)` gives an entry's name.
    template <class NameOf> Slot* Find(std::string_view name, NameOf&& nameOf) {
        if (m_size == 0) return nullptr;
        const std::uint32_t hash = HashOf(name);
        for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (slot.hash == 0) return nullptr;
            if (slot.hash == hash && SameText(nameOf(slot.entry), name)) return &slot;
        }
    }
    template <class NameOf> const Slot* Find(std::string_view name, NameOf&& nameOf) const {
        return const_cast<NoCaseIndex*>(this)->Find(name, nameOf);
    }

    // The slot of `name`, given `entry` when the name was missing; the flag tells whether
    // it was added.
    template <class NameOf>
    std::pair<Slot*, bool> Insert(std::string_view name, std::uint32_t entry, NameOf&& nameOf) {
        return InsertWith(
            name, [entry] { return entry; }, nameOf);
    }
    // The same, with the entry made by `makeEntry()` only when the name is missing.
    template <class MakeEntry, class NameOf>
    std::pair<Slot*, bool> InsertWith(std::string_view name, MakeEntry&& makeEntry,
                                      NameOf&& nameOf) {
        if ((m_size + 1) * 4 > m_slots.size() * 3) Rehash(CapacityFor(m_size + 1));
        const std::uint32_t hash = HashOf(name);
        std::size_t i = hash & Mask();
        for (;; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (slot.hash == 0) break;
            if (slot.hash == hash && SameText(nameOf(slot.entry), name)) return {&slot, false};
        }
        m_slots[i] = Slot{makeEntry(), hash};
        ++m_size;
        return {&m_slots[i], true};
    }

    // Removes `slot` (from Find or Insert); other slots may move.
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
    static std::size_t CapacityFor(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity * 3 < count * 4)
            capacity *= 2;
        return capacity;
    }
    std::size_t Mask() const { return m_slots.size() - 1; }

    void Rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.hash == 0) continue;
            std::size_t i = slot.hash & Mask();
            while (m_slots[i].hash != 0)
                i = (i + 1) & Mask();
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots; // empty, or a power of two in size, at most 3/4 full
    std::size_t m_size = 0;
};

} // namespace vlm
