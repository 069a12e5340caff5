#pragma once
// The open document as the reader holds it in memory: its properties and word counts,
// its sections and bookmarks, and which section is on show. The window owns one
// DocumentState and hands it to the operations that read or change it.

#include <cstdint>
#include <string>
#include <vector>

namespace vlm {

struct DocumentProperties {
    std::string Title;
    std::string Author;
    std::string Website;
    std::string EMail;
    std::string Subject;
    std::string Category;
    std::string Tags;
    std::string Notes; // every note line followed by CR LF
    std::string Genre;
    std::string Summary;
    std::string GUIID;
    std::string Rating;
    std::int32_t TotalCount = 0;     // words in the whole document
    std::int32_t ChapterWords = 0;   // words of the section on show
    std::int32_t CollectedCount = 0; // words read since the document was opened
    std::int32_t ChapterCount = 0;   // number of sections
    std::int32_t AvgChapterCount = 0;
    bool CanSelect = true;
};

struct DocumentState {
    std::string DocumentPath; // empty when no document is open
    DocumentProperties Properties;
    std::vector<std::string> SectionList;  // reading order; duplicates allowed
    std::vector<std::string> BookmarkList; // bookmark captions (StoredBookmarks.h), in order
    std::int32_t CurrentSection = -1;      // index into SectionList; -1 for none

    bool HasDocument() const { return !DocumentPath.empty(); }
    // The name of the section on show, or empty when none is.
    std::string CurrentSectionName() const;
};

// Index of `name` in `list` compared without regard to ASCII case; -1 when absent.
std::int32_t IndexOfText(const std::vector<std::string>& list, const std::string& name);

} // namespace vlm
