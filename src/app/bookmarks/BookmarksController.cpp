/*
 * Carries the bookmark commands to the core bookmark functions and moves the view to a bookmark's
 * place. Adding, removing and checking run as callbacks of the open book's ChangeBookmarks, which
 * hands them the document state to edit; they need a session and return early without one. The
 * jumps look a caption up in the session's store, fall back to treating it as a section name, show
 * that section and then emit PositionChanged.
 */
#include "app/bookmarks/BookmarksController.h"

#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/common/SectionView.h"
#include "app/contents/ContentsPanel.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
// A row without a stored bookmark: its section's name, shown from its top.
vlm::StoredBookmark Unstored(const std::string& name) {
    // Place and pos keep their defaults. A caption "Chapter 3" with no stored bookmark thus leads
    // to the section "Chapter 3".
    vlm::StoredBookmark bookmark;
    bookmark.section = name;
    bookmark.caption = name;
    return bookmark;
}
} // namespace

BookmarksController::BookmarksController(OpenBook& book, const ReaderSettings& settings,
                                         BusyState& busy, ContentsPanel& contents,
                                         SectionView& view, vlm::UserDialogs& dialogs)
    : m_book(book), m_settings(settings), m_busy(busy), m_contents(contents), m_view(view),
      m_dialogs(dialogs) {}

// Dereferences the session without a test, so a caller must have checked that there is one, as the
// three callers here do.
vlm::DocumentChanger BookmarksController::SessionChanger() {
    // Bookmarks change the open document in memory; its session saves them behind the
    // window (a document that cannot be written is said once, by the window).
    return vlm::SessionChanger(*m_book.Session());
}

void BookmarksController::AddBookmark() {
    if (m_busy.IsBusy() || !m_book.Session()) return;
    // Taken only after the busy test above and held until the method returns, so it spans the
    // whole change.
    BusyGuard busy(m_busy);
    (void)m_book.ChangeBookmarks([&](vlm::DocumentState& document) {
        // The place in the text is stored next to the scroll position; ShowStored prefers the
        // first and needs the second when no place is known.
        const ScrollTarget top = m_view.TextPlace();
        return vlm::AddBookmark(document, SessionChanger(), m_view.ScrollPosition(),
                                m_settings.Options().FontSize, m_dialogs,
                                {std::int32_t(top.part), top.value});
    });
}

void BookmarksController::RemoveBookmark() {
    if (!m_book.Session()) return;
    // Read before the change begins, so the callback works on the selection as it was when the
    // command was given.
    const std::string selected = m_contents.SelectedBookmark().toStdString();
    (void)m_book.ChangeBookmarks([&](vlm::DocumentState& document) {
        return vlm::RemoveBookmark(document, SessionChanger(), selected, m_dialogs);
    });
}

void BookmarksController::CheckBookmarksAsked() {
    if (m_busy.IsBusy() || !m_dialogs.AskQuestion("Are you sure?")) return;
    const std::size_t before = m_book.State().BookmarkList.size();
    CheckBookmarks();
    // An unsigned difference, which holds because checking only drops entries: 12 before and 9
    // after gives 3.
    const std::size_t removed = before - m_book.State().BookmarkList.size();
    m_dialogs.ShowStatus("Bookmarks checked: " + std::to_string(removed) + " removed");
}

void BookmarksController::CheckBookmarks() {
    if (!m_book.Session()) return;
    auto checked = m_book.ChangeBookmarks([&](vlm::DocumentState& document) {
        return vlm::CheckBookmarks(document, SessionChanger());
    });
    // NotFound is passed over in silence; any other failure reaches the status line.
    if (!checked && checked.error().code != vlm::ErrorCode::NotFound)
        m_dialogs.ShowStatus("Bookmarks not checked: " + checked.error().message);
}

void BookmarksController::ShowStored(const vlm::StoredBookmark& bookmark, bool announce) {
    const vlm::TextPlace place = bookmark.place;
    const std::int32_t pos = bookmark.pos;
    // The place in the text where one is stored; the pixels of older files otherwise.
    m_view.ShowSection(bookmark.section,
                       place.Known()
                           ? ScrollTarget::Text(place.character, std::size_t(place.part), pos)
                           : ScrollTarget{},
                       Counting::No);
    // Pixels count from the top of the page on show, so they are set after ShowSection. A pos of
    // -1 means none is stored, and the view stays where ShowSection left it.
    if (!place.Known() && pos != -1) m_view.SetScrollPosition(pos);
    if (announce) m_dialogs.ShowStatus(vlm::BookmarkLoadedMessage(bookmark.caption, pos));
}

std::optional<vlm::StoredBookmark> BookmarksController::Find(const std::string& caption) const {
    // Read before the section is shown: the session may read the book again from disk.
    if (!m_book.Session()) return std::nullopt;
    return vlm::FindBookmark(m_book.Session()->Store(), caption);
}

void BookmarksController::GoToChosenBookmark(const QString& caption) {
    const std::string name = caption.toStdString();
    const vlm::StoredBookmark bookmark = Find(name).value_or(Unstored(name));
    // A section missing from the document's list is still passed to the view, but with an empty
    // target, and a warning takes the place of the status message.
    if (vlm::IndexOfText(m_book.State().SectionList, bookmark.section) == -1) {
        m_view.ShowSection(bookmark.section, {}, Counting::No);
        m_dialogs.ShowWarning("VLMReader", "Error selecting section from favorite!");
    } else {
        ShowStored(bookmark, true);
    }
    emit PositionChanged(); // the library keeps the place the bookmark led to
}

void BookmarksController::GoToBookmarkFromMenu(const QString& caption) {
    const auto& document = m_book.State();
    if (!document.HasDocument()) return;
    const std::string name = caption.toStdString();
    vlm::StoredBookmark bookmark = Find(name).value_or(Unstored(name));
    // Unlike the jump from the list, a missing section is skipped without a warning, and a
    // successful jump is not announced. PositionChanged is emitted in both cases.
    if (const std::int32_t index = vlm::IndexOfText(document.SectionList, bookmark.section);
        index != -1) {
        // Takes the list's own entry, so the view gets the name exactly as the document has it,
        // whatever differences the lookup accepts.
        bookmark.section = document.SectionList[std::size_t(index)];
        ShowStored(bookmark, false);
    }
    emit PositionChanged();
}

} // namespace vlmapp
