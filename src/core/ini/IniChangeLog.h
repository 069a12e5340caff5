#pragma once
// The changes made to an INI store, kept so that they can be made again on another copy
// of the same file: when another program changed the file while we held it in memory,
// the file is read again and our own changes are put on top, so both survive.
//
// Only the last change of each key counts; erasing a section drops the changes to it
// made before. Names compare without regard to ASCII case, as in the store.
//
// A numbered list (IniFile::WriteList, IniFile::AppendToList) is recorded as what it
// became from what it was, not key by key, and made again entry by entry: on another
// program's version of the list, the entries we removed go, the ones we added come at
// the end unless they are there already, and every entry of theirs stays. Their additions
// are kept and their removals respected; on an unchanged list the result is ours exactly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini/NoCaseIndex.h"

namespace vlm {

class IniFile;

// The changes lie back to back in one text, each as its section, a line break, its key
// and its value: adding a thousand documents to a library logs some thirteen thousand
// changes, which then cost no allocation each.
class IniChangeLog {
public:
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Delete(std::string_view section, std::string_view key);
    void Erase(std::string_view section);
    // A list `section` that was `before` and is now `after`.
    void List(std::string_view section, const std::vector<std::string>& before,
              const std::vector<std::string>& after);
    // `value` appended to the list `section`.
    void Append(std::string_view section, std::string_view value);
    // Makes the recorded changes newer than `after` (a Sequence() value; 0 for all), in
    // order, on `ini` (which must not record into this log).
    void ApplyTo(IniFile& ini, std::uint64_t after = 0) const;
    // Calls `visit` for each recorded change newer than `after`, in order: 'S' (set, with
    // its value), 'D' (delete a key), 'E' (erase a section, key and value empty), 'L' (a
    // list; the value holds the entries it had, then '\r', then the entries it has, each
    // entry after a '\n': what List takes, split by SplitListChange) or 'A' (an entry
    // appended to a list, the value).
    void ForEach(std::uint64_t after,
                 const std::function<void(char kind, std::string_view section, std::string_view key,
                                          std::string_view value)>& visit) const;
    // The two lists of an 'L' change's value, as ForEach gives it.
    static void SplitListChange(std::string_view value, std::vector<std::string>& before,
                                std::vector<std::string>& after);
    bool Empty() const { return m_live == 0; }
    // The number of the latest change; changes are numbered from 1 as they come.
    std::uint64_t Sequence() const { return m_sequence; }
    // Forgets the changes up to `sequence` (they are on disk: nothing to make again).
    void DropUpTo(std::uint64_t sequence);

private:
    // List and Append stand alone, like Erase: each is made again in its turn.
    enum class Kind : std::uint8_t { Set, Delete, Erase, List, Append };
    static bool Indexed(Kind kind) { return kind == Kind::Set || kind == Kind::Delete; }
    struct Change {
        std::uint64_t sequence;
        std::uint32_t at; // where its section begins in m_text
        std::uint32_t sectionSize, keySize, valueSize;
        Kind kind;
        bool live;
    };
    std::string_view Section(const Change& change) const {
        return {m_text.data() + change.at, change.sectionSize};
    }
    // "section\nkey": what the index knows a change by.
    std::string_view Id(const Change& change) const {
        return {m_text.data() + change.at, change.sectionSize + 1 + change.keySize};
    }
    std::string_view Key(const Change& change) const {
        return {m_text.data() + change.at + change.sectionSize + 1, change.keySize};
    }
    std::string_view Value(const Change& change) const {
        return {m_text.data() + change.at + change.sectionSize + 1 + change.keySize,
                change.valueSize};
    }
    auto IdOf() const {
        return [this](std::uint32_t index) { return Id(m_changes[index]); };
    }
    void Add(Kind kind, std::string_view section, std::string_view key, std::string_view value);
    void Rebuild(std::vector<Change>&& kept, std::string&& text);

    std::string m_text;
    std::vector<Change> m_changes;
    NoCaseIndex m_byId; // the live Set or Delete of each section and key
    std::size_t m_live = 0;
    std::uint64_t m_sequence = 0;
};

} // namespace vlm
