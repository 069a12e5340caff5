/*
 * Records changes to an INI store in one text buffer and plays them back on another copy of it.
 * The recording calls all go through Add, which numbers each change and lets a newer Set or Delete
 * replace the older one through m_byId; replaced changes stay in m_changes, marked not live, until
 * DropUpTo rebuilds the containers. ApplyTo and ForEach walk the live changes in rising sequence
 * order, which playback depends on. m_live has to match the live flags, and the index may refer to
 * live changes only.
 */
#include "core/ini/IniChangeLog.h"

#include <algorithm>
#include <unordered_map>

#include "core/ini/IniFile.h"
#include "core/text/TextFunctions.h"

namespace vlm {

void IniChangeLog::Add(Kind kind, std::string_view section, std::string_view key,
                       std::string_view value) {
    const auto at = static_cast<std::uint32_t>(m_text.size());
    // The line break keeps section and key apart in the Id: without it "ab" with "c" and "a" with
    // "bc" would look the same.
    m_text.append(section).append(1, '\n').append(key).append(value);
    m_changes.push_back({++m_sequence, at, static_cast<std::uint32_t>(section.size()),
                         static_cast<std::uint32_t>(key.size()),
                         static_cast<std::uint32_t>(value.size()), kind, true});
    ++m_live;
    // List and Append carry an empty key, so indexing them would let a second change to a section
    // replace the first, though both are needed.
    if (!Indexed(kind)) return;
    // The newest change of a key stands for it; the one before no longer counts.
    const auto index = static_cast<std::uint32_t>(m_changes.size() - 1);
    // The change is already in m_changes here, because IdOf reads it back by its index. Setting x
    // to 1, then to 2, then deleting it logs three changes, of which only the Delete is live,
    // under the newest sequence number.
    const auto [slot, added] = m_byId.Insert(Id(m_changes.back()), index, IdOf());
    if (added) return;
    m_changes[slot->entry].live = false;
    --m_live;
    slot->entry = index;
}

void IniChangeLog::Set(std::string_view section, std::string_view key, std::string_view value) {
    Add(Kind::Set, section, key, value);
}

void IniChangeLog::Delete(std::string_view section, std::string_view key) {
    Add(Kind::Delete, section, key, {});
}

void IniChangeLog::Erase(std::string_view section) {
    // The section's keys changed before are gone with it.
    for (Change& change : m_changes) {
        if (!change.live || change.kind == Kind::Erase || !SameText(Section(change), section))
            continue;
        // Left in the index, the dead change would be found by the next Set or Delete of that key,
        // and Add would take it off m_live a second time.
        if (Indexed(change.kind)) m_byId.Erase(m_byId.Find(Id(change), IdOf()));
        change.live = false;
        --m_live;
    }
    // Recorded even if no change was dropped, since the other copy may hold the section. Changes
    // made after it are played back after it and so survive.
    Add(Kind::Erase, section, {}, {});
}

namespace {
// A list as one value: each entry after a line break (no entry holds one, as no line of
// the store does), so that an empty list and a list of one empty entry differ.
void AppendEntries(std::string& out, const std::vector<std::string>& list) {
    for (const std::string& entry : list)
        out.append(1, '\n').append(entry);
}

// Undoes AppendEntries: "\na\n" gives "a" and an empty entry, and an empty text gives no entries.
// The views point into `text`, which must outlive them.
std::vector<std::string_view> Entries(std::string_view text) {
    std::vector<std::string_view> list;
    while (!text.empty()) {
        text.remove_prefix(1); // the line break before each entry
        const std::size_t next = text.find('\n');
        list.push_back(text.substr(0, next));
        text = next == std::string_view::npos ? std::string_view() : text.substr(next);
    }
    return list;
}

// `theirs` with our change from `before` to `after` made on it entry by entry.
std::vector<std::string> MergeList(const std::vector<std::string>& theirs,
                                   const std::vector<std::string_view>& before,
                                   const std::vector<std::string_view>& after) {
    // Counts instead of positions, so repeats work. From a, b, c to a, c, d gives b -1, d +1 and
    // the rest 0; made on their b, c, e it yields c, e, d. The a they removed stays away.
    std::unordered_map<std::string_view, long> change; // > 0 added, < 0 removed, by us
    for (const std::string_view entry : after)
        ++change[entry];
    for (const std::string_view entry : before)
        --change[entry];
    std::vector<std::string> merged;
    // The keys of `present` are views into the strings of `merged`. Reserving the largest possible
    // size keeps later additions from moving those strings and leaving the views dangling.
    merged.reserve(theirs.size() + after.size());
    std::unordered_map<std::string_view, long> present;
    for (const std::string& entry : theirs) {
        auto found = change.find(entry);
        if (found != change.end() && found->second < 0) {
            ++found->second; // one of ours removed
            continue;
        }
        merged.push_back(entry);
    }
    for (const std::string& entry : merged)
        ++present[entry];
    // Our additions in our order, each as often as we added it and not already there.
    for (const std::string_view entry : after) {
        auto found = change.find(entry);
        if (found == change.end() || found->second <= 0) continue;
        // An entry of theirs covers one addition of ours: if they hold one d and we added two, the
        // first uses theirs up and only the second is appended.
        auto& have = present[entry];
        if (have > 0) {
            --have; // theirs has it already
        } else {
            merged.emplace_back(entry);
        }
        --found->second;
    }
    return merged;
}
} // namespace

void IniChangeLog::List(std::string_view section, const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
    std::string value;
    AppendEntries(value, before);
    // The '\r' parts the two lists, so no entry may hold one. Two empty lists give just "\r".
    value.append(1, '\r');
    AppendEntries(value, after);
    Add(Kind::List, section, {}, value);
}

void IniChangeLog::Append(std::string_view section, std::string_view value) {
    Add(Kind::Append, section, {}, value);
}

void IniChangeLog::DropUpTo(std::uint64_t sequence) {
    // Sequence numbers rise along m_changes, so if the first is newer there is nothing to forget.
    // Otherwise the replaced changes go as well, and `at` is set anew for the shorter text.
    // m_sequence goes on counting, so numbers handed out earlier keep their meaning.
    if (m_changes.empty() || m_changes.front().sequence > sequence) return;
    std::vector<Change> kept;
    std::string text;
    for (const Change& change : m_changes) {
        if (!change.live || change.sequence <= sequence) continue;
        const std::string_view bytes(m_text.data() + change.at,
                                     change.sectionSize + 1 + change.keySize + change.valueSize);
        kept.push_back(change);
        kept.back().at = static_cast<std::uint32_t>(text.size());
        text.append(bytes);
    }
    Rebuild(std::move(kept), std::move(text));
}

void IniChangeLog::Rebuild(std::vector<Change>&& kept, std::string&& text) {
    // Fresh containers: what an add of thousands of documents logged is handed back.
    m_changes = std::move(kept);
    m_text = std::move(text);
    // The old entries refer to positions that no longer hold. Inserting has to wait until
    // m_changes and m_text are in place, because the Ids are read from them.
    m_byId.Clear();
    m_live = m_changes.size();
    m_byId.Reserve(m_changes.size());
    for (std::size_t i = 0; i < m_changes.size(); ++i)
        if (Indexed(m_changes[i].kind))
            m_byId.Insert(Id(m_changes[i]), static_cast<std::uint32_t>(i), IdOf());
}

void IniChangeLog::ApplyTo(IniFile& ini, std::uint64_t after) const {
    for (const Change& change : m_changes) {
        if (!change.live || change.sequence <= after) continue;
        switch (change.kind) {
        case Kind::Set:
            ini.WriteString(Section(change), Key(change), Value(change));
            break;
        case Kind::Delete:
            ini.DeleteKey(Section(change), Key(change));
            break;
        case Kind::Erase:
            ini.EraseSection(Section(change));
            break;
        case Kind::List: {
            const std::string_view value = Value(change);
            const std::size_t split = value.find('\r');
            const auto before = Entries(value.substr(0, split));
            // Inside this block `after` is our new list and hides the sequence parameter.
            const auto after = Entries(value.substr(split + 1));
            std::vector<std::string> theirs;
            ini.ReadList(Section(change), theirs, "");
            // On an unchanged list ours is written as it is, which also keeps a new order.
            // MergeList works on counts and would lose it: from a, b to b, a each count is 0.
            if (theirs.size() == before.size() &&
                std::equal(theirs.begin(), theirs.end(), before.begin())) {
                ini.WriteList(Section(change),
                              std::vector<std::string>(after.begin(), after.end()));
            } else {
                ini.WriteList(Section(change), MergeList(theirs, before, after));
            }
            break;
        }
        case Kind::Append: {
            std::vector<std::string_view> theirs;
            ini.ReadListViews(Section(change), theirs, "");
            // The value is compared exactly, case included, unlike section and key names. If it is
            // anywhere in their list already, nothing is added.
            if (std::find(theirs.begin(), theirs.end(), Value(change)) == theirs.end())
                ini.AppendToList(Section(change), static_cast<std::int32_t>(theirs.size() + 1),
                                 Value(change));
            break;
        }
        }
    }
}

void IniChangeLog::ForEach(std::uint64_t after,
                           const std::function<void(char, std::string_view, std::string_view,
                                                    std::string_view)>& visit) const {
    for (const Change& change : m_changes) {
        if (!change.live || change.sequence <= after) continue;
        const char kind = change.kind == Kind::Set      ? 'S'
                          : change.kind == Kind::Delete ? 'D'
                          : change.kind == Kind::List   ? 'L'
                          : change.kind == Kind::Append ? 'A'
                                                        : 'E';
        // The views point into m_text, so they hold only until the log next changes, and `visit`
        // must not record into this log while the loop runs.
        visit(kind, Section(change), Key(change), Value(change));
    }
}

void IniChangeLog::SplitListChange(std::string_view value, std::vector<std::string>& before,
                                   std::vector<std::string>& after) {
    const std::size_t split = value.find('\r');
    before.clear();
    after.clear();
    for (std::string_view entry : Entries(value.substr(0, split)))
        before.emplace_back(entry);
    // Without a '\r' the whole value was taken as `before`. Going on would make split + 1 wrap to
    // 0 and read the same entries again as `after`.
    if (split == std::string_view::npos) return;
    for (std::string_view entry : Entries(value.substr(split + 1)))
        after.emplace_back(entry);
}

} // namespace vlm
