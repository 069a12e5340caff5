#pragma once
// The document properties dialog: the open document's properties, its word counts and
// what the library knows of it, on three pages (General, Notes, Details). On General the
// title, author, subject, genre, category, summary, rating and tags can be edited and
// saved (Save); the rest is read-only. The dialog shows a plain record, so the record
// can be built and checked without a window or a library.

#include <QDialog>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/document/DocumentModel.h"
#include "core/library/LibraryState.h"

class QLineEdit;

namespace vlmapp {

class LibraryController;

// What the library knows of one document.
struct LibraryItemFacts {
    bool listed = false;         // the document has a row in the library list
    std::string lastRead;        // the item's "LastRead"
    std::string dateAdded;       // the item's "DateAdded"
    std::string lastReadColumn;  // the text of its row's "Last Read" column
    std::int32_t openCount = -1; // the item's "OpenCount"; -1 when absent
};

// Every text the dialog shows, ready to be shown.
struct DocumentPropertiesFacts {
    // General
    std::string title, author, website, email, subject, genre, category, summary, rating, tags,
        guiid;
    // Notes
    std::string notes;
    // Details
    std::string totalWords, chapterWords, averageChapterWords, chapters;
    std::string lastRead, addedToLibrary, lastModified, sessionWords, openCount;
};

inline constexpr const char* kNotInLibrary = "Unknown - Not Found In Library";

// The library's facts for `path`: the row through the controller's IndexOf, the item's
// values through ItemValue and ItemInteger. "OpenCount" is read for an unlisted document
// too, since opening counts in the item whether or not it is listed.
LibraryItemFacts GatherLibraryFacts(const LibraryController& controller,
                                    const vlm::LibraryState& library, const std::string& path);

// The dialog's texts: counts with thousands separators, the library's dates or "Unknown -
// Not Found In Library" for a document that is not listed.
DocumentPropertiesFacts DescribeDocument(const vlm::DocumentProperties& properties,
                                         const LibraryItemFacts& library);

class DocumentPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit DocumentPropertiesDialog(const DocumentPropertiesFacts& facts,
                                      QWidget* parent = nullptr);
    // After Save: the editable properties as the fields hold them, by the names the
    // document file gives them ("Title", "Author", ...).
    std::vector<std::pair<std::string, std::string>> EditedValues() const;

private:
    std::vector<std::pair<std::string, QWidget*>> m_editable;
};

} // namespace vlmapp
