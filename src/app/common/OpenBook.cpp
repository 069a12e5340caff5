#include "app/common/OpenBook.h"

#include "core/document/DocumentLoader.h"

namespace vlmapp {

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

bool OpenBook::ReloadIfChangedOnDisk() {
    if (!m_session || !m_session->ReloadIfChangedOnDisk()) return false;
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
    if (counting == Counting::Yes)
        m_state.Properties.CollectedCount += m_state.Properties.ChapterWords;
    m_state.Properties.ChapterWords = words;
    m_state.CurrentSection = index;
}

} // namespace vlmapp
