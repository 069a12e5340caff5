#pragma once
// Highlights and notes in the window: H highlights the selected text (or the find hit)
// in the colour used last; a right-click on a highlight offers its colour, its note and
// removing it; the highlights of the chapter on show are drawn in the page, and the
// "Highlights" tab beside the contents and bookmarks lists them all in reading order,
// a click going to one. Every change goes into the open book's session (saved behind).
//
// A highlight is stored at its place in the chapter's plain text (core/highlights); the
// page shows that text laid out, perhaps in parts. The two are matched as find in the
// book matches them: the n-th occurrence of the quote in the chapter's text is the n-th
// on the chapter's pages. Since the page is mostly that text, the quote with the words
// around it is first looked for near where the previous highlight was found, which
// spares searching the page from its top for each one.

#include <QObject>
#include <QPoint>
#include <QString>
#include <thread>
#include <vector>

#include "core/highlights/HighlightExport.h"
#include "core/highlights/Highlights.h"

class QListWidget;
class QMenu;
class QWidget;

namespace vlmapp {

class AppDialogs;
class BusyState;
class OpenBook;
class PagePanel;
class ReaderSettings;
class ViewerController;

class HighlightsController : public QObject {
    Q_OBJECT
public:
    HighlightsController(OpenBook& book, BusyState& busy, PagePanel& page, ViewerController& viewer,
                         ReaderSettings& settings, AppDialogs& dialogs, QWidget* window);

    // The list of the "Highlights" tab ("lvHighlights"), for the contents panel to hold.
    QListWidget* List() const { return m_list; }

    // H: the selected text, or else the find hit, highlighted in the colour used last.
    void HighlightChosenText();
    // A right-click at `globalPosition`: the highlight's menu ("mnuHighlight") when a
    // highlight is drawn there, and true; false (nothing shown) otherwise.
    bool OfferMenuAt(const QPoint& globalPosition);
    // File -> Export highlights: Markdown, HTML or JSON by the chosen file's extension.
    void ExportChosenFile();
    // After a book was opened or read again: the list and the marks anew.
    void Refresh();
    // After a section (or part) was shown: its highlights drawn in the page.
    void DrawMarks();

    // The highlights listed, in reading order (tests).
    const std::vector<vlm::PlacedHighlight>& Listed() const { return m_placed; }

private:
    struct Drawn {
        vlm::Highlight highlight;
        int start = 0; // a character of the page on show
        int length = 0;
    };
    void FillList();
    void GoToRow(int row);
    void Change(const vlm::Highlight& which, const vlm::Highlight& now);
    void Remove(const vlm::Highlight& which);
    void EditNote(const vlm::Highlight& which);
    // After a change: the list and the marks follow the stored highlights.
    void Changed();
    vlm::HighlightColour LastColour() const;

    OpenBook& m_book;
    BusyState& m_busy;
    PagePanel& m_page;
    ViewerController& m_viewer;
    ReaderSettings& m_settings; // keeps the colour chosen last
    AppDialogs& m_dialogs;
    QWidget* m_window;
    QListWidget* m_list = nullptr;
    QMenu* m_menu = nullptr;
    std::vector<vlm::PlacedHighlight> m_placed; // the list's rows
    std::vector<Drawn> m_drawn;                 // the marks on the page
    // Formats and writes an export (a durable write waits for the disk): the last member,
    // so it is joined before the rest goes.
    std::jthread m_exportWorker;
};

} // namespace vlmapp
