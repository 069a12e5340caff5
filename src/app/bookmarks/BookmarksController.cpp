#include "app/bookmarks/BookmarksController.h"

#include "app/contents/ContentsPanel.h"
#include "app/shell/ReaderState.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

BookmarksController::BookmarksController(ReaderState& state, ContentsPanel& contents, PagePanel& page,
                                         ViewerController& viewer, vlm::UserDialogs& dialogs)
    : m_state(state), m_contents(contents), m_page(page), m_viewer(viewer), m_dialogs(dialogs) {}

void BookmarksController::CheckBookmarks() {
    auto& document = m_state.Document;
    if (!m_state.DocumentSession) return;
    vlm::FileSession& session = *m_state.DocumentSession;
    auto checked = vlm::CheckBookmarks(document, [&](const std::function<void(vlm::IniFile&)>& change)
                                                     -> vlm::Result<std::string> {
        session.Change(change);
        return session.Path();
    });
    if (!checked) {
        if (checked.error().code != vlm::ErrorCode::NotFound)
            m_dialogs.ShowStatus("Bookmarks not checked: " + checked.error().message);
        return;
    }
    if (*checked != vlm::BookmarkChange::Nothing) m_contents.SetBookmarks(document.BookmarkList);
}

void BookmarksController::ScrollToStored(const std::string& name, bool announce) {
    const std::int32_t pos =
        m_state.DocumentSession ? vlm::BookmarkPosition(m_state.DocumentSession->Store(), name) : -1;
    if (pos != -1) m_page.SetScrollPosition(pos);
    if (announce) m_dialogs.ShowStatus(vlm::BookmarkLoadedMessage(name, pos));
}

void BookmarksController::GoToChosenBookmark(const QString& caption) {
    auto& document = m_state.Document;
    document.NoCollect = true;
    const std::string name = caption.toStdString();
    m_viewer.ShowSection(name);
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection == -1)
        m_dialogs.ShowWarning("VLMReader", "Error selecting section from favorite!");
    else
        ScrollToStored(name, true);
    document.NoCollect = false;
}

void BookmarksController::GoToBookmarkFromMenu(const QString& caption) {
    auto& document = m_state.Document;
    if (!document.HasDocument()) return;
    const std::string name = caption.toStdString();
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection != -1) {
        document.NoCollect = true;
        m_viewer.ShowSection(document.SectionList[std::size_t(document.CurrentSection)]);
        document.NoCollect = false;
        ScrollToStored(name, false);
    }
    emit PositionChanged();
}

} // namespace vlmapp
