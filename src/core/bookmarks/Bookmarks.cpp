/*
 * Adds, removes, prunes and looks up the reader's bookmarks, which live in the document's own ini
 * data. Each edit runs inside a DocumentChanger callback: the stored list is read, altered in
 * memory and written back whole, and the captions that come back from writing replace the state's
 * BookmarkList. The state's path and list are touched only after the change has succeeded, so a
 * failed one leaves both as they were. The lookups at the end only read.
 */
#include "core/bookmarks/Bookmarks.h"

#include <algorithm>

#include "core/document/StoredBookmarks.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
// For a section "Intro" this gives "Favorite_Intro", the ini section whose Pos and Place keys the
// lookups below read.
std::string BookmarkSection(const std::string& name) {
    return "Favorite_" + name;
}

// The same place: the same place in the text where both know one, the same pixels
// where the stored one has no place (made by an older reader).
bool SamePlace(const StoredBookmark& stored, std::int32_t pos, const TextPlace& place) {
    // A known stored place decides alone and the pixels are ignored: a bookmark at part 0,
    // character 1200 still matches after a larger text size has moved it from pixel 900 to 1100.
    if (stored.place.Known())
        return stored.place.part == place.part && stored.place.character == place.character;
    return stored.pos == pos;
}

// The result points into `bookmarks`, so it holds only until that vector is changed or destroyed;
// null means no match.
const StoredBookmark* FindCaption(const std::vector<StoredBookmark>& bookmarks,
                                  const std::string& caption) {
    auto found = std::find_if(bookmarks.begin(), bookmarks.end(),
                              [&](const StoredBookmark& b) { return b.caption == caption; });
    // The looser SameText comparison runs only when no caption matches exactly, so an exact match
    // later in the list wins over a loose one before it.
    if (found == bookmarks.end())
        found = std::find_if(bookmarks.begin(), bookmarks.end(),
                             [&](const StoredBookmark& b) { return SameText(b.caption, caption); });
    return found == bookmarks.end() ? nullptr : &*found;
}
} // namespace

// The changer keeps a reference to the session, which must therefore outlive it. The path is read
// after the change has been made, and this changer itself returns no error value.
DocumentChanger SessionChanger(FileSession& session) {
    return [&session](const std::function<void(IniFile&)>& change) -> Result<std::string> {
        session.Change(change);
        return session.Path();
    };
}

// Bookmarks of one section are expected side by side: the search takes the first one and the
// unbroken run after it. A match in that run is overwritten where it stands; otherwise the new
// bookmark goes in right behind the run, or at the end of the list when the section has none.
Result<BookmarkChange> AddBookmark(DocumentState& state, const DocumentChanger& change,
                                   std::int32_t scrollPosition, std::int32_t fontSize,
                                   UserDialogs& dialogs, TextPlace place) {
    const std::string name = state.CurrentSectionName();
    if (!state.HasDocument() || state.CurrentSection == -1 || name.empty())
        return BookmarkChange::Nothing;
    BookmarkChange made = BookmarkChange::Added;
    std::vector<std::string> captions;
    auto path = change([&](IniFile& ini) {
        std::vector<StoredBookmark> bookmarks = ReadBookmarks(ini);
        auto ofSection = [&](const StoredBookmark& b) { return SameText(b.section, name); };
        const auto first = std::find_if(bookmarks.begin(), bookmarks.end(), ofSection);
        auto end = first;
        while (end != bookmarks.end() && ofSection(*end))
            ++end;
        // Without a place in the text, places cannot be told apart: the section's first
        // bookmark is refreshed.
        auto same = place.Known() ? std::find_if(first, end,
                                                 [&](const StoredBookmark& b) {
                                                     return SamePlace(b, scrollPosition, place);
                                                 })
                                  : first;
        StoredBookmark fresh;
        fresh.section = name;
        fresh.pos = scrollPosition;
        fresh.fontSize = fontSize;
        fresh.place = place;
        fresh.changed = true;
        // When the section has no bookmark, `first` equals `end`; the first test keeps that case
        // from being taken for a match.
        if (first != end && same != end) {
            made = BookmarkChange::Refreshed;
            fresh.section = same->section; // as first stored
            // Carried over because CheckBookmarks relies on this flag to decide whether a
            // "Favorite_" section must be erased along with the bookmark.
            fresh.fromFavorites = same->fromFavorites;
            *same = std::move(fresh);
        } else {
            made = BookmarkChange::Added;
            bookmarks.insert(end, std::move(fresh));
        }
        captions = WriteBookmarks(ini, bookmarks);
    });
    if (!path) return std::unexpected(path.error());
    state.DocumentPath = *path;
    state.BookmarkList = std::move(captions);
    dialogs.ShowStatus("Bookmark added for (" + name + ") At Position: (" +
                       std::to_string(scrollPosition) + ")");
    return made;
}

Result<BookmarkChange> RemoveBookmark(DocumentState& state, const DocumentChanger& change,
                                      const std::string& selected, UserDialogs& dialogs) {
    if (!state.HasDocument()) return BookmarkChange::Nothing;
    std::string target = selected;
    const std::string shown = state.CurrentSectionName();
    if (target.empty() && !shown.empty()) {
        // The list view's rows are compared exactly, as their captions stand: the first
        // bookmark of the section on show.
        if (std::find(state.BookmarkList.begin(), state.BookmarkList.end(), shown) !=
            state.BookmarkList.end())
            target = shown;
    }
    // Reached when nothing is selected and the section on show has no bookmark with exactly its
    // name as caption; the document is then not written.
    if (target.empty()) return BookmarkChange::Nothing;
    bool removed = false;
    std::vector<std::string> captions;
    auto path = change([&](IniFile& ini) {
        std::vector<StoredBookmark> bookmarks = ReadBookmarks(ini);
        if (const StoredBookmark* found = FindCaption(bookmarks, target)) {
            // The pointer is turned into an index for erase: a match on the third element gives 2.
            bookmarks.erase(bookmarks.begin() + (found - bookmarks.data()));
            removed = true;
        }
        captions = WriteBookmarks(ini, bookmarks);
    });
    if (!path) return std::unexpected(path.error());
    state.DocumentPath = *path;
    state.BookmarkList = std::move(captions);
    // The caption was not in the stored list. The list has still been written and the state's
    // captions renewed, but no message appears.
    if (!removed) return BookmarkChange::Kept;
    dialogs.ShowWarning("VLMReader", shown.empty() ? std::string("Bookmark removed!")
                                                   : "Bookmark removed! For: " + shown);
    return BookmarkChange::Removed;
}

Result<BookmarkChange> CheckBookmarks(DocumentState& state, const DocumentChanger& change) {
    // An empty section list stops here, since otherwise every bookmark would seem to belong to a
    // missing section and be dropped.
    if (!state.HasDocument() || state.SectionList.empty() || state.BookmarkList.empty())
        return BookmarkChange::Nothing;
    bool dropped = false;
    std::vector<std::string> captions;
    auto path = change([&](IniFile& ini) {
        std::vector<StoredBookmark> bookmarks = ReadBookmarks(ini);
        std::vector<StoredBookmark> kept;
        for (StoredBookmark& bookmark : bookmarks) {
            if (IndexOfText(state.SectionList, bookmark.section) >= 0) {
                // The bookmark is moved from here, so the loop must go on without reading it
                // again.
                kept.push_back(std::move(bookmark));
                continue;
            }
            dropped = true;
            // Taking the bookmark out of the list does not by itself remove its "Favorite_"
            // section, so that is erased here.
            if (bookmark.fromFavorites) ini.EraseSection(BookmarkSection(bookmark.section));
        }
        captions = WriteBookmarks(ini, kept);
    });
    if (!path) return std::unexpected(path.error());
    state.DocumentPath = *path;
    state.BookmarkList = std::move(captions);
    return dropped ? BookmarkChange::Removed : BookmarkChange::Kept;
}

// Gives -1 when no position is stored, which callers can tell apart from 0, the top of the page.
std::int32_t BookmarkPosition(const IniFile& document, const std::string& name) {
    return document.ReadInteger(BookmarkSection(name), "Pos", -1);
}

TextPlace BookmarkTextPlace(const IniFile& document, const std::string& name) {
    return ParseTextPlace(document.ReadString(BookmarkSection(name), "Place", ""),
                          BookmarkPosition(document, name));
}

std::optional<StoredBookmark> FindBookmark(const IniFile& document, const std::string& caption) {
    const std::vector<StoredBookmark> bookmarks = ReadBookmarks(document);
    // Returns a copy, because the match points into the local list that ends with this function.
    if (const StoredBookmark* found = FindCaption(bookmarks, caption)) return *found;
    return std::nullopt;
}

std::string BookmarkLoadedMessage(const std::string& name, std::int32_t position) {
    return "Favorite Loaded (" + name + ") At positon: (" + std::to_string(position) + ")";
}

std::string AddBookmarkCaption(const DocumentState& state) {
    const std::string shown = state.CurrentSectionName();
    return shown.empty() ? std::string("Add") : "Add: " + shown;
}

} // namespace vlm
