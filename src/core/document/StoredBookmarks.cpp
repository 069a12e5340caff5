/*
 * Turns the three kinds of bookmark sections into one flat list and back. The list keeps a
 * section's bookmarks next to each other, and both writing and captioning depend on that: an entry
 * is a section's first exactly when the entry before it names another section. Section names are
 * compared without regard to case throughout. The flags `fromFavorites` and `changed` carry over
 * from reading to writing which keys are already stored.
 */
#include "core/document/StoredBookmarks.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
constexpr const char* kListSection = "Favorites";
constexpr const char* kMoreSection = "MoreBookmarks";

std::string FavoriteSection(const std::string& name) {
    return "Favorite_" + name;
}

// "<Pos>,<FontSize>,<part>,<character>,<section>"; the section is all that follows the
// fourth comma, so a section name may hold commas of its own.
std::optional<StoredBookmark> ParseMore(std::string_view text) {
    // "120,14,0,33,One, Two" gives pos 120, fontSize 14, place {0, 33} and section "One, Two". A
    // missing comma, a bad number or an empty section drops the entry.
    std::int32_t numbers[4] = {};
    for (std::int32_t& number : numbers) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const auto parsed = ParseInt32(text.substr(0, comma));
        if (!parsed) return std::nullopt;
        number = *parsed;
        text.remove_prefix(comma + 1);
    }
    if (text.empty()) return std::nullopt;
    StoredBookmark bookmark;
    bookmark.section = std::string(text);
    bookmark.pos = numbers[0];
    bookmark.fontSize = numbers[1];
    bookmark.place = {numbers[2], numbers[3]};
    return bookmark;
}

std::string FormatMore(const StoredBookmark& bookmark) {
    // An unknown place is written as 0,-1, so the four numbers are always there for ParseMore, and
    // it reads back as not Known().
    const TextPlace place = bookmark.place.Known() ? bookmark.place : TextPlace{};
    return std::to_string(bookmark.pos) + "," + std::to_string(bookmark.fontSize) + "," +
           std::to_string(place.part) + "," + std::to_string(place.character) + "," +
           bookmark.section;
}
} // namespace

std::vector<StoredBookmark> ReadBookmarks(const IniFile& ini) {
    std::vector<std::string> firsts;
    ini.ReadList(kListSection, firsts, "");
    std::vector<std::string> more;
    ini.ReadList(kMoreSection, more, "");

    // The further bookmarks by section (names compared as the sections' names are), the
    // sections in the order they first appear. Lists of thousands stay linear.
    std::unordered_map<std::string, std::vector<StoredBookmark>> others;
    std::vector<std::string> otherOrder;
    for (const std::string& entry : more) {
        auto bookmark = ParseMore(entry);
        if (!bookmark) continue;
        auto [found, added] = others.try_emplace(UpperCase(bookmark->section));
        // Stores a copy of the key, which stays usable after takeOthersOf has erased the map
        // entry.
        if (added) otherOrder.push_back(found->first);
        found->second.push_back(std::move(*bookmark));
    }

    std::vector<StoredBookmark> bookmarks;
    // Moves a section's further bookmarks to the end of the list and erases them from the map, so
    // a second call for the same key adds nothing.
    auto takeOthersOf = [&](const std::string& key) {
        const auto found = others.find(key);
        if (found == others.end()) return;
        for (StoredBookmark& bookmark : found->second)
            bookmarks.push_back(std::move(bookmark));
        others.erase(found);
    };
    std::unordered_set<std::string> seen;
    for (const std::string& name : firsts) {
        // An entry missing from a damaged list names no section: it is no bookmark. A
        // section named twice has one first bookmark.
        if (name.empty()) continue;
        std::string key = UpperCase(name);
        if (!seen.insert(key).second) continue;
        StoredBookmark first;
        first.section = name;
        first.pos = ini.ReadInteger(FavoriteSection(name), "Pos", -1);
        first.fontSize = ini.ReadInteger(FavoriteSection(name), "FontSize", 0);
        // `pos` has to be read before this: a place stored with other pixels is stale and comes
        // back not Known().
        first.place = ParseTextPlace(ini.ReadString(FavoriteSection(name), "Place", ""), first.pos);
        first.fromFavorites = true;
        bookmarks.push_back(std::move(first));
        takeOthersOf(key);
    }
    // Sections already taken above are gone from the map, so this adds only those without a
    // [Favorites] entry. Their `fromFavorites` is still false, which makes WriteBookmarks give the
    // first of each its own keys.
    for (const std::string& key : otherOrder)
        takeOthersOf(key);
    CaptionBookmarks(bookmarks);
    return bookmarks;
}

void CaptionBookmarks(std::vector<StoredBookmark>& bookmarks) {
    std::unordered_set<std::string> used;
    std::int32_t inSection = 0;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        StoredBookmark& bookmark = bookmarks[i];
        // Only the neighbour is looked at, so a section whose bookmarks are not together would
        // start anew at each run; `used` still keeps the captions apart.
        const bool first = i == 0 || !SameText(bookmarks[i - 1].section, bookmark.section);
        inSection = first ? 1 : inSection + 1;
        if (first && !used.contains(UpperCase(bookmark.section))) {
            bookmark.caption = bookmark.section;
        } else {
            // A section named like "<name> (2)" may be bookmarked too: the next free number.
            std::int32_t number = std::max(inSection, 2);
            // With "A" twice and then a section "A (2)", the captions are "A", "A (2)" and "A (2)
            // (2)": the last name is taken, so it is numbered from 2 itself.
            do {
                bookmark.caption = bookmark.section + " (" + std::to_string(number++) + ")";
            } while (used.contains(UpperCase(bookmark.caption)));
        }
        used.insert(UpperCase(bookmark.caption));
    }
}

std::vector<std::string> WriteBookmarks(IniFile& ini, std::vector<StoredBookmark>& bookmarks) {
    std::vector<std::string> firsts;
    std::vector<std::string> more;
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        StoredBookmark& bookmark = bookmarks[i];
        const bool first = i == 0 || !SameText(bookmarks[i - 1].section, bookmark.section);
        if (!first) {
            more.push_back(FormatMore(bookmark));
            // If this bookmark later moves up to first, the cleared flag makes the next write
            // store it in the keys, which until then hold another bookmark's values.
            bookmark.fromFavorites = false;
            continue;
        }
        firsts.push_back(bookmark.section);
        // The keys already hold this bookmark, so they are left as they are; its name still goes
        // into the list.
        if (bookmark.fromFavorites && !bookmark.changed) continue;
        const std::string section = FavoriteSection(bookmark.section);
        ini.WriteInteger(section, "Pos", bookmark.pos);
        ini.WriteInteger(section, "FontSize", bookmark.fontSize);
        if (bookmark.place.Known())
            ini.WriteString(section, "Place", FormatTextPlace(bookmark.place, bookmark.pos));
        else // a place left from an earlier bookmark would contradict the new pixels
            ini.DeleteKey(section, "Place");
        bookmark.fromFavorites = true;
        bookmark.changed = false;
    }
    ini.WriteList(kListSection, firsts);
    if (!more.empty())
        ini.WriteList(kMoreSection, more);
    else if (ini.SectionExists(kMoreSection))
        ini.EraseSection(kMoreSection);
    // The list may have been added to, cut or reordered since it was read, which changes who is
    // first and how the others are numbered.
    CaptionBookmarks(bookmarks);
    std::vector<std::string> captions;
    for (const StoredBookmark& bookmark : bookmarks)
        captions.push_back(bookmark.caption);
    return captions;
}

} // namespace vlm
