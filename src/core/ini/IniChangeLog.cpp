#include "core/ini/IniChangeLog.h"

#include "core/ini/IniFile.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}
std::string KeyId(std::string_view section, std::string_view key) {
    return Upper(section) + '\n' + Upper(key);
}
} // namespace

void IniChangeLog::Drop(const std::string& id) {
    auto found = m_byKey.find(id);
    if (found == m_byKey.end()) return;
    m_changes[found->second].live = false;
    --m_live;
    m_byKey.erase(found);
}

void IniChangeLog::Add(Kind kind, std::string_view section, std::string_view key,
                       std::string_view value) {
    m_changes.push_back({kind, std::string(section), std::string(key), std::string(value), ++m_sequence});
    ++m_live;
}

void IniChangeLog::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string id = KeyId(section, key);
    Drop(id);
    Add(Kind::Set, section, key, value);
    m_byKey[id] = m_changes.size() - 1;
}

void IniChangeLog::Delete(std::string_view section, std::string_view key) {
    const std::string id = KeyId(section, key);
    Drop(id);
    Add(Kind::Delete, section, key, {});
    m_byKey[id] = m_changes.size() - 1;
}

void IniChangeLog::Erase(std::string_view section) {
    const std::string prefix = Upper(section) + '\n';
    for (auto it = m_byKey.begin(); it != m_byKey.end();) {
        if (it->first.starts_with(prefix)) {
            m_changes[it->second].live = false;
            --m_live;
            it = m_byKey.erase(it);
        } else {
            ++it;
        }
    }
    Add(Kind::Erase, section, {}, {});
}

void IniChangeLog::DropUpTo(std::uint64_t sequence) {
    if (m_changes.empty() || m_changes.front().sequence > sequence) return;
    std::vector<Change> kept;
    for (Change& change : m_changes)
        if (change.live && change.sequence > sequence) kept.push_back(std::move(change));
    m_changes = std::move(kept);
    m_byKey.clear();
    m_live = m_changes.size();
    for (std::size_t i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].kind != Kind::Erase)
            m_byKey[KeyId(m_changes[i].section, m_changes[i].key)] = i;
}

void IniChangeLog::ApplyTo(IniFile& ini, std::uint64_t after) const {
    for (const Change& change : m_changes) {
        if (!change.live || change.sequence <= after) continue;
        switch (change.kind) {
        case Kind::Set: ini.WriteString(change.section, change.key, change.value); break;
        case Kind::Delete: ini.DeleteKey(change.section, change.key); break;
        case Kind::Erase: ini.EraseSection(change.section); break;
        }
    }
}

} // namespace vlm
