#pragma once
// The changes made to an INI store, kept so that they can be made again on another copy
// of the same file: when another program changed the file while we held it in memory,
// the file is read again and our own changes are put on top, so both survive.
//
// Only the last change of each key counts; erasing a section drops the changes to it
// made before. Names compare without regard to ASCII case, as in the store.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlm {

class IniFile;

class IniChangeLog {
public:
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Delete(std::string_view section, std::string_view key);
    void Erase(std::string_view section);
    // Makes the recorded changes newer than `after` (a Sequence() value; 0 for all), in
    // order, on `ini` (which must not record into this log).
    void ApplyTo(IniFile& ini, std::uint64_t after = 0) const;
    bool Empty() const { return m_live == 0; }
    // The number of the latest change; changes are numbered from 1 as they come.
    std::uint64_t Sequence() const { return m_sequence; }
    // Forgets the changes up to `sequence` (they are on disk: nothing to make again).
    void DropUpTo(std::uint64_t sequence);

private:
    enum class Kind { Set, Delete, Erase };
    struct Change {
        Kind kind;
        std::string section, key, value;
        std::uint64_t sequence = 0;
        bool live = true;
    };
    void Add(Kind kind, std::string_view section, std::string_view key, std::string_view value);
    void Drop(const std::string& id);

    std::vector<Change> m_changes;
    std::unordered_map<std::string, std::size_t> m_byKey; // "SECTION\nKEY" -> its change
    std::size_t m_live = 0;
    std::uint64_t m_sequence = 0;
};

} // namespace vlm
