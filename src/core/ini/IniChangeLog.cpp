#include "core/ini/IniChangeLog.h"

#include "core/ini/IniFile.h"
#include "core/text/TextFunctions.h"

namespace vlm {

void IniChangeLog::Add(Kind kind, std::string_view section, std::string_view key,
                       std::string_view value) {
    const auto at = static_cast<std::uint32_t>(m_text.size());
    m_text.append(section).append(1, '\n').append(key).append(value);
    m_changes.push_back({++m_sequence, at, static_cast<std::uint32_t>(section.size()),
                         static_cast<std::uint32_t>(key.size()),
                         static_cast<std::uint32_t>(value.size()), kind, true});
    ++m_live;
    if (kind == Kind::Erase) return;
    // The newest change of a key stands for it; the one before no longer counts.
    const auto index = static_cast<std::uint32_t>(m_changes.size() - 1);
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
        m_byId.Erase(m_byId.Find(Id(change), IdOf()));
        change.live = false;
        --m_live;
    }
    Add(Kind::Erase, section, {}, {});
}

void IniChangeLog::DropUpTo(std::uint64_t sequence) {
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
    m_byId.Clear();
    m_live = m_changes.size();
    m_byId.Reserve(m_changes.size());
    for (std::size_t i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].kind != Kind::Erase)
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
        }
    }
}

void IniChangeLog::ForEach(std::uint64_t after,
                           const std::function<void(char, std::string_view, std::string_view,
                                                    std::string_view)>& visit) const {
    for (const Change& change : m_changes) {
        if (!change.live || change.sequence <= after) continue;
        const char kind = change.kind == Kind::Set ? 'S' : change.kind == Kind::Delete ? 'D' : 'E';
        visit(kind, Section(change), Key(change), Value(change));
    }
}

} // namespace vlm
