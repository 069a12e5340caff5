#pragma once
// The bookmark list of the open document: keeping it in step with the document after
// opening, and jumping to a bookmark from the list or a menu.

#include <QObject>
#include <QString>
#include <string>

#include "core/platform/UserDialogs.h"

namespace vlmapp {

class ContentsPanel;
class PagePanel;
class ViewerController;
struct ReaderState;

class BookmarksController : public QObject {
    Q_OBJECT
public:
    BookmarksController(ReaderState& state, ContentsPanel& contents, PagePanel& page,
                        ViewerController& viewer, vlm::UserDialogs& dialogs);

    // Drops bookmarks of sections the document no longer has, in the document and the list.
    void CheckBookmarks();
    // A bookmark picked in the bookmark list: its section, at the stored position, said
    // in the status line.
    void GoToChosenBookmark(const QString& name);
    // A bookmark picked from a menu.
    void GoToBookmarkFromMenu(const QString& name);

signals:
    // The reading position moved to a bookmark and should be recorded.
    void PositionChanged();

private:
    void ScrollToStored(const std::string& name, bool announce);

    ReaderState& m_state;
    ContentsPanel& m_contents;
    PagePanel& m_page;
    ViewerController& m_viewer;
    vlm::UserDialogs& m_dialogs;
};

} // namespace vlmapp
