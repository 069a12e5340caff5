#pragma once
// The bookmark list of the open document (lvFav): keeping it in step with the document
// after opening, and jumping to a bookmark from the list or a menu.

#include <QString>

namespace vlmapp {

class TfrmMain;

class BookmarksController {
public:
    explicit BookmarksController(TfrmMain& window);

    // Drops bookmarks of sections the document no longer has, in the document and the list.
    void CheckBookmarks();
    void lvFavClick();
    void mnuFavItemClick(const QString& name);

private:
    void FillList();
    void ScrollToStored(const std::string& name, bool announce);

    TfrmMain& m_window;
};

} // namespace vlmapp
