#pragma once
// The bookmarks stored in a document, one entry each, however many a section has.
//
//   [Favorites]            Count=N, 1..N = the bookmarked section names, one per section
//   [Favorite_<section>]   Pos=<pixels>, FontSize=<size>, Place=<TextPlace with Pos>
//   [MoreBookmarks]        Count=M, 1..M = "<Pos>,<FontSize>,<part>,<character>,<section>"
//
// The first bookmark of a section keeps the keys every reader knows; the further ones of
// that section live in [MoreBookmarks], which readers that know one bookmark per section
// never look at. An entry there without a number where one belongs, or without a section,
// is damaged and skipped; a Count beyond the entries present gives no more bookmarks.
// A [MoreBookmarks] entry whose section has no [Favorites] entry (its first bookmark was
// removed by such a reader) is the section's first bookmark and takes the old keys at the
// next write.

#include <cstdint>
#include <string>
#include <vector>

#include "core/document/TextPlace.h"
#include "core/ini/IniFile.h"

namespace vlm {

struct StoredBookmark {
    std::string section;
    std::string caption; // the list's row: the section name, "<section> (2)" for a second...
    std::int32_t pos = -1;
    std::int32_t fontSize = 0;
    TextPlace place; // not Known() when none is stored (or a stale one)
    // Read from the [Favorite_<section>] keys; a first bookmark that was not, or that has
    // changed, is written there.
    bool fromFavorites = false;
    bool changed = false;
};

// Every stored bookmark: each section's bookmarks together, the sections in [Favorites]
// order (then those only [MoreBookmarks] names), the first of each section first. The
// captions are unique.
std::vector<StoredBookmark> ReadBookmarks(const IniFile& ini);

// Stores `bookmarks` (as ReadBookmarks lists them, the first of a section before its
// others): [Favorites] names each section once, the first bookmark of a section is written
// to its "Favorite_" keys when it is new there or changed, the rest go to [MoreBookmarks]
// (erased when there are none). Sets the captions afresh and returns them, in order.
std::vector<std::string> WriteBookmarks(IniFile& ini, std::vector<StoredBookmark>& bookmarks);

// The captions of `bookmarks` in order: each section's first by its name, the further
// ones numbered "<name> (2)", "<name> (3)", ..., never two alike.
void CaptionBookmarks(std::vector<StoredBookmark>& bookmarks);

} // namespace vlm
