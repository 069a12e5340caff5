#pragma once
// Bookmarks inside a document. A bookmark is a section name with the scroll position
// (and the font size) at which it was set, and its place in the text; a section may have
// several. How they are stored, so that readers knowing one bookmark per section still
// read the first of each, is in core/document/StoredBookmarks.h.
//
// Pixels drift when the text size, the width or the theme changes, so a bookmark also
// keeps its place in the text. Files without Place (or whose Place was left stale by a
// reader that knows only Pos) open at Pos, and readers that know only Pos keep reading it.
//
// The window's BookmarkList holds the captions of the bookmarks: a section's first by the
// section's name, the further ones "<name> (2)", "<name> (3)". Removing a section's last
// bookmark keeps its "Favorite_" section (adding it again reuses it); checking erases the
// sections of bookmarks whose section is gone. Every change goes through a
// DocumentChanger (the open document's session) and keeps the window's BookmarkList equal
// to the stored list; DocumentPath takes the path that the change returns, and neither
// changes when the change fails.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/document/DocumentModel.h"
#include "core/document/FileSession.h"
#include "core/document/StoredBookmarks.h"
#include "core/document/TextPlace.h"
#include "core/ini/IniFile.h"
#include "core/platform/Error.h"
#include "core/platform/UserDialogs.h"

namespace vlm {

enum class BookmarkChange {
    Nothing,   // preconditions not met: no document, no section, no such bookmark
    Added,     // a new bookmark (a new row for the list view)
    Refreshed, // a bookmark at the same place was there already; it was updated
    Removed,
    Kept, // written back, but no entry was dropped
};

// Runs a change on the document's content and returns the document's path afterwards.
using DocumentChanger =
    std::function<Result<std::string>(const std::function<void(IniFile&)>& change)>;
// The change of the open document held by `session` (which outlives the changer): made
// in memory and saved behind the caller; it returns the session's path.
DocumentChanger SessionChanger(FileSession& session);

// Adds a bookmark of the section on show at `scrollPosition` (and at `place`, when
// known) and says so in the status line. A bookmark of that section at the same place
// (the same place in the text, or the same pixels for one stored without a place) is
// refreshed instead; without a known `place` the section's first bookmark is. Nothing
// happens without a document or a section on show.
Result<BookmarkChange> AddBookmark(DocumentState& state, const DocumentChanger& change,
                                   std::int32_t scrollPosition, std::int32_t fontSize,
                                   UserDialogs& dialogs, TextPlace place = {});

// Removes the bookmark `selected` (the caption of the selected row; empty when no row is
// selected, in which case the first bookmark of the section on show is taken when the
// list holds one spelled exactly like it). The next bookmark of its section, if any,
// becomes the section's first. Warns "Bookmark removed!" when one went. The list
// is written back even when nothing was removed.
Result<BookmarkChange> RemoveBookmark(DocumentState& state, const DocumentChanger& change,
                                      const std::string& selected, UserDialogs& dialogs);

// Drops the bookmarks (every one of a section) whose section is not in SectionList,
// erasing their "Favorite_" sections. Does nothing without a document, sections or bookmarks;
// otherwise the list is written back even when nothing was dropped.
Result<BookmarkChange> CheckBookmarks(DocumentState& state, const DocumentChanger& change);

// The bookmark whose caption is `caption` (as the list shows it); none when none is.
std::optional<StoredBookmark> FindBookmark(const IniFile& document, const std::string& caption);
// The stored position of the first bookmark of section `name`; -1 when none is stored.
std::int32_t BookmarkPosition(const IniFile& document, const std::string& name);
// The stored place in the text of the first bookmark of section `name`; not Known() when the
// bookmark has none (made by an older reader), or it is damaged or stale.
TextPlace BookmarkTextPlace(const IniFile& document, const std::string& name);
// The status text after jumping to a bookmark.
std::string BookmarkLoadedMessage(const std::string& name, std::int32_t position);

// Caption of the first bookmark-menu entry: "Add" or "Add: " + the section on show.
std::string AddBookmarkCaption(const DocumentState& state);

} // namespace vlm
