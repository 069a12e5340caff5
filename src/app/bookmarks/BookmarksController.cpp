#include "app/bookmarks/BookmarksController.h"

#include "app/common/Busy.h"
#include "app/common/ReaderState.h"
#include "app/contents/ContentsPanel.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

BookmarksController::BookmarksController(ReaderState& state, BusyState& busy,
                                         ContentsPanel& contents, PagePanel& page,
                                         ViewerController& viewer, vlm::UserDialogs& dialogs)
    : m_state(state), m_busy(busy), m_contents(contents), m_page(page), m_viewer(viewer),
      m_dialogs(dialogs) {}

vlm::DocumentChanger BookmarksController::SessionChanger() {
    // Bookmarks change the open document in memory; its session saves them behind the
    // window (a document that cannot be written is said once, by the window).
    return vlm::SessionChanger(*m_state.DocumentSession);
}

void BookmarksController::AddBookmark() {
    if (m_busy.IsBusy() || !m_state.DocumentSession) return;
    BusyGuard busy(m_busy);
    auto added = vlm::AddBookmark(m_state.Document, SessionChanger(), m_page.ScrollPosition(),
                                  m_state.Options.FontSize, m_dialogs);
    if (added && *added != vlm::BookmarkChange::Nothing)
        m_contents.SetBookmarks(m_state.Document.BookmarkList);
}

void BookmarksController::RemoveBookmark() {
    if (!m_state.DocumentSession) return;
    auto removed = vlm::RemoveBookmark(m_state.Document, SessionChanger(),
                                       m_contents.SelectedBookmark().toStdString(), m_dialogs);
    if (removed && *removed != vlm::BookmarkChange::Nothing)
        m_contents.SetBookmarks(m_state.Document.BookmarkList);
}

void BookmarksController::CheckBookmarksAsked() {
    if (m_busy.IsBusy() || !m_dialogs.AskQuestion("Are you sure?")) return;
    const std::size_t before = m_state.Document.BookmarkList.size();
    CheckBookmarks();
    const std::size_t removed = before - m_state.Document.BookmarkList.size();
    m_dialogs.ShowStatus("Bookmarks checked: " + std::to_string(removed) + " removed");
}

void BookmarksController::CheckBookmarks() {
    auto& document = m_state.Document;
    if (!m_state.DocumentSession) return;
    auto checked = vlm::CheckBookmarks(document, SessionChanger());
    if (!checked) {
        if (checked.error().code != vlm::ErrorCode::NotFound)
            m_dialogs.ShowStatus("Bookmarks not checked: " + checked.error().message);
        return;
    }
    if (*checked != vlm::BookmarkChange::Nothing) m_contents.SetBookmarks(document.BookmarkList);
}

void BookmarksController::ScrollToStored(const std::string& name, bool announce) {
    const std::int32_t pos = m_state.DocumentSession
                                 ? vlm::BookmarkPosition(m_state.DocumentSession->Store(), name)
                                 : -1;
    if (pos != -1) m_page.SetScrollPosition(pos);
    if (announce) m_dialogs.ShowStatus(vlm::BookmarkLoadedMessage(name, pos));
}

void BookmarksController::GoToChosenBookmark(const QString& caption) {
    auto& document = m_state.Document;
    const std::string name = caption.toStdString();
    m_viewer.ShowSection(name, {}, Counting::No);
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection == -1)
        m_dialogs.ShowWarning("VLMReader", "Error selecting section from favorite!");
    else
        ScrollToStored(name, true);
    emit PositionChanged(); // the library keeps the place the bookmark led to
}

void BookmarksController::GoToBookmarkFromMenu(const QString& caption) {
    auto& document = m_state.Document;
    if (!document.HasDocument()) return;
    const std::string name = caption.toStdString();
    document.CurrentSection = vlm::IndexOfText(document.SectionList, name);
    if (document.CurrentSection != -1) {
        m_viewer.ShowSection(document.SectionList[std::size_t(document.CurrentSection)], {},
                             Counting::No);
        ScrollToStored(name, false);
    }
    emit PositionChanged();
}

} // namespace vlmapp
