#include "core/bookmarks/Bookmarks.h"

#include <algorithm>

namespace vlm {

namespace {
constexpr const char* kListSection = "Favorites";
std::string BookmarkSection(const std::string& name) {
    return "Favorite_" + name;
}
} // namespace

DocumentChanger SessionChanger(FileSession& session) {
    return [&session](const std::function<void(IniFile&)>& change) -> Result<std::string> {
        session.Change(change);
        return session.Path();
    };
}

Result<BookmarkChange> AddBookmark(DocumentState& state, const DocumentChanger& change,
                                   std::int32_t scrollPosition, std::int32_t fontSize,
                                   UserDialogs& dialogs, TextPlace place) {
    const std::string name = state.CurrentSectionName();
    if (!state.HasDocument() || state.CurrentSection == -1 || name.empty())
        return BookmarkChange::Nothing;
    std::vector<std::string> bookmarks = state.BookmarkList;
    const bool isNew = IndexOfText(bookmarks, name) < 0;
    if (isNew) bookmarks.push_back(name);
    auto path = change([&](IniFile& ini) {
        ini.WriteInteger(BookmarkSection(name), "Pos", scrollPosition);
        ini.WriteInteger(BookmarkSection(name), "FontSize", fontSize);
        if (place.Known())
            ini.WriteString(BookmarkSection(name), "Place", FormatTextPlace(place, scrollPosition));
        else // a place left from an earlier add would contradict the new pixels
            ini.DeleteKey(BookmarkSection(name), "Place");
        ini.WriteList(kListSection, bookmarks);
    });
    if (!path) return std::unexpected(path.error());
    state.DocumentPath = *path;
    state.BookmarkList = std::move(bookmarks);
    dialogs.ShowStatus("Bookmark added for (" + name + ") At Position: (" +
                       std::to_string(scrollPosition) + ")");
    return isNew ? BookmarkChange::Added : BookmarkChange::Refreshed;
}

Result<BookmarkChange> RemoveBookmark(DocumentState& state, const DocumentChanger& change,
                                      const std::string& selected, UserDialogs& dialogs) {
    if (!state.HasDocument()) return BookmarkChange::Nothing;
    std::string target = selected;
    const std::string shown = state.CurrentSectionName();
    if (target.empty() && !shown.empty()) {
        // The list view's rows are compared exactly, as their captions stand.
        if (std::find(state.BookmarkList.begin(), state.BookmarkList.end(), shown) !=
            state.BookmarkList.end())
            target = shown;
    }
    if (target.empty()) return BookmarkChange::Nothing;
    std::vector<std::string> bookmarks = state.BookmarkList;
    const std::int32_t index = IndexOfText(bookmarks, target);
    if (index >= 0) bookmarks.erase(bookmarks.begin() + index);
    auto path = change([&](IniFile& ini) { ini.WriteList(kListSection, bookmarks); });
    if (!path) return std::unexpected(path.error());
    state.DocumentPath = *path;
    state.BookmarkList = std::move(bookmarks);
    if (index < 0) return BookmarkChange::Kept;
    dialogs.ShowWarning("VLMReader", shown.empty() ? std::string("Bookmark removed!")
                                                   : "Bookmark removed! For: " + shown);
    return BookmarkChange::Removed;
}

Result<BookmarkChange> CheckBookmarks(DocumentState& state, const DocumentChanger& change) {
    if (!state.HasDocument() || state.SectionList.empty() || state.BookmarkList.empty())
        return BookmarkChange::Nothing;
    std::vector<std::string> bookmarks;
    std::vector<std::string> vanished;
    // One pass, from the last entry to the first as the erasures are made.
    for (std::size_t i = state.BookmarkList.size(); i > 0; --i) {
        const std::string& name = state.BookmarkList[i - 1];
        if (IndexOfText(state.SectionList, name) < 0)
            vanished.push_back(name);
        else
            bookmarks.push_back(name);
    }
    std::reverse(bookmarks.begin(), bookmarks.end());
    auto path = change([&](IniFile& ini) {
        for (const std::string& name : vanished)
            ini.EraseSection(BookmarkSection(name));
        ini.WriteList(kListSection, bookmarks);
    });
    if (!path) return std::unexpected(path.error());
    state.DocumentPath = *path;
    state.BookmarkList = std::move(bookmarks);
    return vanished.empty() ? BookmarkChange::Kept : BookmarkChange::Removed;
}

std::int32_t BookmarkPosition(const IniFile& document, const std::string& name) {
    return document.ReadInteger(BookmarkSection(name), "Pos", -1);
}

TextPlace BookmarkTextPlace(const IniFile& document, const std::string& name) {
    return ParseTextPlace(document.ReadString(BookmarkSection(name), "Place", ""),
                          BookmarkPosition(document, name));
}

std::string BookmarkLoadedMessage(const std::string& name, std::int32_t position) {
    return "Favorite Loaded (" + name + ") At positon: (" + std::to_string(position) + ")";
}

std::string AddBookmarkCaption(const DocumentState& state) {
    const std::string shown = state.CurrentSectionName();
    return shown.empty() ? std::string("Add") : "Add: " + shown;
}

} // namespace vlm
