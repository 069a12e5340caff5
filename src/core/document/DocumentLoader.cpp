/*
 * Turns a document's INI store into the in-memory state of the open document, and holds the small
 * value rules applied around an open. Both the first read and a later refresh go through
 * ReadOpenedDocument, which fills a separate OpenedDocument and does not touch DocumentState. Its
 * parts are moved into the state only once that read has succeeded, so a failed read leaves the
 * open document as it was.
 */
#include "core/document/DocumentLoader.h"
#include "core/document/StoredBookmarks.h"

#include "core/document/DocumentAccess.h"
#include "core/document/WordCounter.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlm {

namespace {
std::string JoinNotes(const std::vector<std::string>& lines) {
    std::string notes;
    for (const std::string& line : lines) {
        notes += line;
        notes += "\r\n";
    }
    return notes;
}
} // namespace

bool IsSupportedDocumentPath(const std::string& path) {
    const std::string ext = LowerCase(ExtractFileExt(path));
    return ext == ".vlm" || ext == ".stxt";
}

bool CheckDocumentType(const std::string& path, UserDialogs& dialogs) {
    if (IsSupportedDocumentPath(path)) return true;
    dialogs.ShowWarning("VLMReader", ExtractFileName(path) + "\n\r" + "Unsupported file!");
    return false;
}

std::int32_t NextOpenCount(std::int32_t storedOpenCount) {
    // A negative stored count is taken as 0, so -1 gives 1 for the first open, while 4 gives 5.
    return (storedOpenCount < 0 ? 0 : storedOpenCount) + 1;
}

std::optional<std::int32_t> ParseCachedWordCount(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != ',') digits.push_back(c);
    // Commas are dropped wherever they stand, so "12,345" is parsed as 12345; empty text is left
    // to ParseInt32 to judge.
    const auto number = ParseInt32(digits);
    if (!number || *number == -1) return std::nullopt;
    return number;
}

std::vector<std::pair<std::string, std::string>> ReadingStateForLibrary(const DocumentState& state,
                                                                        std::int32_t scrollPosition,
                                                                        std::int32_t fontSize,
                                                                        const TextPlace& place) {
    std::vector<std::pair<std::string, std::string>> values;
    if (!state.HasDocument()) return values;
    // An index outside SectionList also yields an empty name, so such a state hands over only
    // LastPos and LastFontSize.
    if (state.CurrentSection != -1 && !state.CurrentSectionName().empty())
        values.emplace_back("LastChapter", state.CurrentSectionName());
    values.emplace_back("LastPos", std::to_string(scrollPosition));
    values.emplace_back("LastFontSize", std::to_string(fontSize));
    if (state.CurrentSection != -1 && !state.CurrentSectionName().empty() && place.Known())
        values.emplace_back("LastPlace",
                            FormatTextPlace(place, scrollPosition, state.CurrentSectionName()));
    return values;
}

std::optional<OpenedDocument> ReadOpenedDocument(const IniFile& ini,
                                                 const std::string& documentPath,
                                                 std::optional<std::int32_t> cachedWordCount,
                                                 const KeepGoing& keepGoing) {
    OpenedDocument doc;
    DocumentProperties& p = doc.properties;
    // For "/books/Tale.vlm" without a stored title this gives "Tale".
    p.Title =
        ini.ReadString("Properties", "Title", ChangeFileExt(ExtractFileName(documentPath), ""));
    p.Author = ini.ReadString("Properties", "Author", CurrentUserName());
    p.Website = ini.ReadString("Properties", "Website", "");
    p.EMail = ini.ReadString("Properties", "EMail", "");
    p.Subject = ini.ReadString("Properties", "Subject", "");
    p.Category = ini.ReadString("Properties", "Category", "");
    p.Tags = ini.ReadString("Properties", "Tags", "");
    p.Genre = ini.ReadString("Properties", "Genre", "");
    p.Summary = ini.ReadString("Properties", "Summary", "");
    p.GUIID = ini.ReadString("Header", "GUIID", "");
    p.Rating = ini.ReadString("Properties", "Rating", "");
    p.CanSelect = ini.ReadBool("Header", "CanSelect", true);

    std::vector<std::string> notes;
    ini.ReadList("Properties_Notes", notes, "");
    p.Notes = JoinNotes(notes);
    ini.ReadList("Sections", doc.sectionList, "");
    p.ChapterCount = static_cast<std::int32_t>(doc.sectionList.size());
    // An entry missing from a damaged list (a count larger than what is there) names no
    // section: it is no bookmark, and the next save writes the list without it.
    for (StoredBookmark& bookmark : ReadBookmarks(ini))
        doc.bookmarkList.push_back(std::move(bookmark.caption));

    // A cached total is taken as it is: no section is walked, and keepGoing is never called.
    if (cachedWordCount) {
        p.TotalCount = *cachedWordCount;
    } else {
        const std::size_t total = doc.sectionList.size();
        std::size_t done = 0;
        bool stopped = false;
        // The callback runs once per counted section and answers whether to go on. Without a
        // keepGoing the && ends early, so stopped stays false and the count runs through. When
        // keepGoing returns false, stopped becomes true and the callback returns false; the flag
        // is kept because the returned total alone cannot tell a partial count from a full one.
        p.TotalCount = CountDocumentWords(ini, doc.sectionList, [&](const std::string&) {
            return !(stopped = keepGoing && !keepGoing(++done, total));
        });
        if (stopped) return std::nullopt;
    }
    // A document without sections has no average rather than a division by zero.
    p.AvgChapterCount = p.ChapterCount > 0 ? p.TotalCount / p.ChapterCount : 0;
    doc.panelWidth = ini.ReadInteger("Options", "PanelWidth", kDefaultPanelWidth);
    return doc;
}

namespace {
std::int32_t TakeOpenedDocument(DocumentState& state, const std::string& path, OpenedDocument& doc,
                                UserDialogs& dialogs) {
    state.DocumentPath = path;
    state.Properties = std::move(doc.properties);
    state.SectionList = std::move(doc.sectionList);
    state.BookmarkList = std::move(doc.bookmarkList);
    // An index kept from the document open before would point into the new section list.
    state.CurrentSection = -1;
    dialogs.ShowStatus(path + " Loaded File!");
    // The moves above took only the properties and the lists, so the width can still be read from
    // doc.
    return doc.panelWidth;
}
} // namespace

Result<std::int32_t> ReadDocumentIntoState(DocumentState& state, const std::string& path,
                                           std::optional<std::int32_t> cachedWordCount,
                                           const DocumentFiles& files, UserDialogs& dialogs) {
    OpenedDocument doc;
    auto read = ReadDocumentStore(files, path, [&](const IniFile& ini) {
        dialogs.ShowStatus("Reading properties and doing calculations...");
        // No keepGoing is passed, so the read cannot be stopped and the optional always holds a
        // value here.
        doc = *ReadOpenedDocument(ini, path, cachedWordCount);
    });
    if (!read) {
        dialogs.ShowWarning("VLMReader", ExtractFileName(path) + "\n\r" + read.error().message);
        return std::unexpected(read.error());
    }
    return TakeOpenedDocument(state, path, doc, dialogs);
}

void RefreshOpenedDocument(DocumentState& state, const IniFile& ini) {
    auto read = ReadOpenedDocument(ini, state.DocumentPath, std::nullopt);
    if (!read) return;
    // The name must be taken before SectionList is replaced, since the old index only has meaning
    // in the old list.
    const std::string current = state.CurrentSectionName();
    // ReadOpenedDocument does not fill these two counts, so moving the new properties in would
    // reset them to 0.
    const std::int32_t chapterWords = state.Properties.ChapterWords;
    const std::int32_t collected = state.Properties.CollectedCount;
    state.Properties = std::move(read->properties);
    state.Properties.ChapterWords = chapterWords;
    state.Properties.CollectedCount = collected;
    state.SectionList = std::move(read->sectionList);
    state.BookmarkList = std::move(read->bookmarkList);
    // If a section was inserted ahead of the current one, its index moves from 2 to 3, say, and
    // the name finds it there.
    state.CurrentSection = current.empty() ? -1 : IndexOfText(state.SectionList, current);
}

} // namespace vlm
