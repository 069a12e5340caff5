/*
 * Replaces, refreshes and edits the open book, and signals once the new state, index and session
 * are in place, so listeners can read them at once. The index is built from m_state.SectionList,
 * so replacing the sections also means building a new index. Entering a section and handing over
 * the session emit nothing.
 */
#include "app/common/OpenBook.h"

#include <algorithm>
#include <iterator>

#include "core/document/DocumentLoader.h"

namespace vlmapp {

// Members are destroyed in reverse order of declaration, so here too the index goes before the
// session.
OpenBook::~OpenBook() = default;

void OpenBook::Install(vlm::DocumentState state, std::unique_ptr<vlm::FileSession> session) {
    m_state = std::move(state);
    m_state.CurrentSection = -1;
    // The index goes before the session whose text it was built from.
    m_index = std::make_unique<vlm::BookIndex>(m_state.SectionList);
    m_session = std::move(session);
    emit Opened();
    emit BookmarksChanged();
}

bool OpenBook::ChangeProperties(const std::vector<std::pair<std::string, std::string>>& values) {
    if (!HasDocument() || !m_session) return false;
    static const std::pair<const char*, std::string vlm::DocumentProperties::*> kEditable[] = {
        {"Title", &vlm::DocumentProperties::Title},
        {"Author", &vlm::DocumentProperties::Author},
        {"Subject", &vlm::DocumentProperties::Subject},
        {"Category", &vlm::DocumentProperties::Category},
        {"Genre", &vlm::DocumentProperties::Genre},
        {"Tags", &vlm::DocumentProperties::Tags},
        {"Rating", &vlm::DocumentProperties::Rating},
        {"Summary", &vlm::DocumentProperties::Summary},
    };
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto& [key, given] : values) {
        const auto* field = std::find_if(std::begin(kEditable), std::end(kEditable),
                                         [&](const auto& entry) { return key == entry.first; });
        if (field == std::end(kEditable)) continue;
        std::string value = given;
        // Done before the comparison, so a value with line breaks given twice counts as unchanged
        // the second time. "A\r\nB" becomes "A", two blanks and "B".
        std::replace_if(
            value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        std::string& held = m_state.Properties.*(field->second);
        if (held == value) continue;
        held = value;
        changed.emplace_back(key, std::move(value));
    }
    if (changed.empty()) return false;
    m_session->Change([&](vlm::IniFile& ini) {
        for (const auto& [key, value] : changed)
            ini.WriteString("Properties", key, value);
    });
    emit PropertiesChanged();
    return true;
}

bool OpenBook::ReloadIfChangedOnDisk() {
    if (!m_session || !m_session->ReloadIfChangedOnDisk()) return false;
    // The session has read the file again by now; the state follows from its store, and the index
    // from the state's new sections.
    vlm::RefreshOpenedDocument(m_state, m_session->Store());
    m_index = std::make_unique<vlm::BookIndex>(m_state.SectionList);
    emit Reloaded();
    emit BookmarksChanged();
    return true;
}

std::unique_ptr<vlm::FileSession> OpenBook::TakeSession() {
    m_index.reset();
    return std::move(m_session);
}

void OpenBook::EnterSection(std::int32_t index, std::int32_t words, Counting counting) {
    // Added before ChapterWords is overwritten: with 100 collected and 40 in the section being
    // left, entering one of 60 gives 140 and 60.
    if (counting == Counting::Yes)
        m_state.Properties.CollectedCount += m_state.Properties.ChapterWords;
    m_state.Properties.ChapterWords = words;
    m_state.CurrentSection = index;
}

} // namespace vlmapp
