#pragma once
// The book open in the window: what was read of it (properties, sections, bookmarks),
// its session (the file held in memory and saved behind), the index of its words, and
// which section is on show. One object owns it; the others read it and change it through
// the methods below, which say what changed.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/document/BookIndex.h"
#include "core/document/DocumentModel.h"
#include "core/document/FileSession.h"

namespace vlmapp {

// Whether entering a section counts the one on show as read (its words go into the
// collected count): reading on does, a jump back, a reshow or a bookmark does not.
enum class Counting { Yes, No };

class OpenBook : public QObject {
    Q_OBJECT
public:
    OpenBook() = default;
    ~OpenBook() override;

    const vlm::DocumentState& State() const { return m_state; }
    bool HasDocument() const { return m_state.HasDocument(); }
    const std::string& Path() const { return m_state.DocumentPath; }
    std::int32_t CurrentSection() const { return m_state.CurrentSection; }
    // The open book's file, read from and changed in memory; null while none is open.
    vlm::FileSession* Session() const { return m_session.get(); }
    // The book's sections as plain text and words, built a slice at a time after it
    // opens (find in the book, progress); null while none is open.
    vlm::BookIndex* Index() const { return m_index.get(); }

    // Makes `state` (read from `session`) the open book, with no section on show yet.
    // The book open so far goes; its session saves what it still holds behind.
    void Install(vlm::DocumentState state, std::unique_ptr<vlm::FileSession> session);
    // When another program changed the book's file since it was read: reads it again
    // (properties, sections, bookmarks; the section on show stays by name) and says so.
    bool ReloadIfChangedOnDisk();
    // Hands the session over (the close flushes it) and leaves the state as it is.
    std::unique_ptr<vlm::FileSession> TakeSession();

    // Section `index` is on show now, with `words` words. Counting::Yes adds the words
    // of the one left to the words read.
    void EnterSection(std::int32_t index, std::int32_t words, Counting counting);
    // The properties a reader may edit, by the names the file gives them ("Title",
    // "Author", "Subject", "Category", "Genre", "Tags", "Rating", "Summary"): set in the
    // state and in the book's file (saved behind). Line breaks become blanks, since each
    // value is one line of the file. Other names are passed over. True, and
    // PropertiesChanged, when a value changed.
    bool ChangeProperties(const std::vector<std::pair<std::string, std::string>>& values);

    // Runs a bookmark command on the state; BookmarksChanged follows when the list did.
    template <typename Change> auto ChangeBookmarks(Change&& change) {
        const auto before = m_state.BookmarkList;
        auto result = change(m_state);
        if (m_state.BookmarkList != before) emit BookmarksChanged();
        return result;
    }

signals:
    void Opened();
    // The book was read again after another program changed it: a new index, perhaps
    // other sections and bookmarks.
    void Reloaded();
    void BookmarksChanged();
    void PropertiesChanged();

private:
    vlm::DocumentState m_state;
    std::unique_ptr<vlm::FileSession> m_session;
    std::unique_ptr<vlm::BookIndex> m_index;
};

} // namespace vlmapp
