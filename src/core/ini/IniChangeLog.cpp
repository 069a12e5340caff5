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

void IniChangeLog::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string id = KeyId(section, key);
    Drop(id);
    m_changes.push_back({Kind::Set, std::string(section), std::string(key), std::string(value)});
    m_byKey[id] = m_changes.size() - 1;
    ++m_live;
}

void IniChangeLog::Delete(std::string_view section, std::string_view key) {
    const std::string id = KeyId(section, key);
    Drop(id);
    m_changes.push_back({Kind::Delete, std::string(section), std::string(key), {}});
    m_byKey[id] = m_changes.size() - 1;
    ++m_live;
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
    m_changes.push_back({Kind::Erase, std::string(section), {}, {}});
    ++m_live;
}

void IniChangeLog::ApplyTo(IniFile& ini) const {
    for (const Change& change : m_changes) {
        if (!change.live) continue;
        switch (change.kind) {
        case Kind::Set: ini.WriteString(change.section, change.key, change.value); break;
        case Kind::Delete: ini.DeleteKey(change.section, change.key); break;
        case Kind::Erase: ini.EraseSection(change.section); break;
        }
    }
}

} // namespace vlm
