#pragma once
// The bookmark list of the open document: keeping it in step with the document after
// opening, and jumping to a bookmark from the list or a menu.

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "core/bookmarks/Bookmarks.h"
#include "core/platform/UserDialogs.h"

namespace vlmapp {

class BusyState;
class ContentsPanel;
class OpenBook;
class ReaderSettings;
class SectionView;

class BookmarksController : public QObject {
    Q_OBJECT
public:
    BookmarksController(OpenBook& book, const ReaderSettings& settings, BusyState& busy,
                        ContentsPanel& contents, SectionView& view, vlm::UserDialogs& dialogs);

    // Adds a bookmark of the chapter on show at the page's place (or refreshes the one
    // that chapter has at that place).
    void AddBookmark();
    // Removes the selected bookmark, or the one of the chapter on show.
    void RemoveBookmark();
    // Asks, then checks the bookmarks as below and says how many went.
    void CheckBookmarksAsked();
    // Drops bookmarks of sections the document no longer has, in the document and the list.
    void CheckBookmarks();
    // A bookmark picked in the bookmark list (by its caption): its section, at that
    // bookmark's stored place, said in the status line.
    void GoToChosenBookmark(const QString& name);
    // A bookmark picked from a menu.
    void GoToBookmarkFromMenu(const QString& name);

signals:
    // The reading position moved to a bookmark and should be recorded.
    void PositionChanged();

private:
    // Shows the bookmark's section at its stored place.
    void ShowStored(const vlm::StoredBookmark& bookmark, bool announce);
    // The stored bookmark shown as `caption` in the list; none without one (or a document).
    std::optional<vlm::StoredBookmark> Find(const std::string& caption) const;

    vlm::DocumentChanger SessionChanger();

    OpenBook& m_book;
    const ReaderSettings& m_settings;
    BusyState& m_busy;
    ContentsPanel& m_contents;
    SectionView& m_view;
    vlm::UserDialogs& m_dialogs;
};

} // namespace vlmapp
