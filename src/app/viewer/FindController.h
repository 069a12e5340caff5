#pragma once
// Find in the book, and the plain-text index of the open book that it and the progress
// items read. Both are built a slice at a time between the window's events (a slice
// stays well under a frame), so typing stays smooth on a book of a thousand chapters:
// the first slice runs as the words are typed, so hits in the first chapters show at
// once, and the rest follow.

#include <QObject>
#include <QTimer>
#include <memory>

#include "core/document/BookSearch.h"

namespace vlmapp {

class BusyState;
class FindBar;
class PagePanel;
class ViewerController;
class OpenBook;

class FindController : public QObject {
    Q_OBJECT
public:
    // How long one slice of indexing or searching may hold the window's thread.
    static constexpr int kSliceMs = 8;

    FindController(OpenBook& book, BusyState& busy, FindBar& bar, PagePanel& page,
                   ViewerController& viewer);

    // After an open: a different document gets a new index (and the old hits go).
    void OnDocumentLoaded();
    // Ctrl+Shift+F: the bar, ready for words.
    void OpenBar();
    void CloseBar();
    // Finds `text` in the open book with the bar open, and goes to its first hit in the
    // section named `section` once the search reaches it (to the section alone when the
    // text is not there); F3 then goes on from that hit.
    void FindInSection(const QString& text, const QString& section);
    // F3 and Shift+F3: the next or previous hit (wrapping), or the bar when closed.
    void GoToNextHit();
    void GoToPreviousHit();
    void GoToHit(int index);
    // Runs slices until indexing and searching are done (tests and benchmarks).
    void FinishNow();
    const vlm::BookSearch* Search() const { return m_search.get(); }

signals:
    // The index became complete: the progress items can be shown.
    void IndexReady();
    // A hit was gone to: the reading position moved.
    void PositionChanged();

private:
    void StartSearch();
    bool RunSlice(); // true when work remains
    void PublishHits();

    OpenBook& m_book;
    BusyState& m_busy;
    FindBar& m_bar;
    PagePanel& m_page;
    ViewerController& m_viewer;
    const void* m_index = nullptr; // the book index the hits were found in
    std::unique_ptr<vlm::BookSearch> m_search;
    std::size_t m_published = 0; // hits already in the bar's list
    int m_current = -1;          // the hit last gone to
    QString m_wantedSection;     // FindInSection's section, until its hit is found
    QTimer m_slices;
};

} // namespace vlmapp
