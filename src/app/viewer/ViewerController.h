#pragma once
// The viewer: shows one section at a time and records the reading progress, moves
// between sections (Back, Next, the table of contents, the reader menu), follows the
// links of a page, shows the welcome page, keeps the header and footer bars current and
// scrolls automatically when asked.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/common/SectionView.h"
#include "core/document/ReadingProgress.h"
#include "core/document/ShowingMarker.h"
#include "core/document/Typesetting.h"
#include "core/ini/IniFile.h"
#include "core/platform/UserDialogs.h"
#include "core/text/Color.h"

namespace vlmapp {

class BusyState;
class ContentsPanel;
class PagePanel;

// The addresses behind the welcome page's two maker links.
struct MakerLinks {
    static constexpr const char* kWebsite = "https://quillbox.example.org/vlmreader";
    static constexpr const char* kContact = "mailto:vlmreader@quillbox.example.org";
};

// The commands that, besides the page, take part in moving between sections: while a
// section is being shown they are disabled together.
class NavigationControls {
public:
    virtual ~NavigationControls() = default;
    virtual void SetNavigationEnabled(bool enabled) = 0;
};

// The file a picture source on a page names: inside the open book's folder only
// (backslashes count as separators; symlinks and ".." are resolved before the check),
// the program's own logo on the welcome page (no document open), or empty for anything
// else.
QString PageImagePath(const QString& source, const std::string& documentPath);

// What the status line says when the desktop cannot open a web or mail link.
std::string LinkNotOpenedMessage(const std::string& target);

class ViewerController : public QObject, public SectionView {
    Q_OBJECT
public:
    ViewerController(OpenBook& book, ReaderSettings& settings, BusyState& busy, PagePanel& page,
                     ContentsPanel& contents, NavigationControls& navigation,
                     vlm::UserDialogs& dialogs, const vlm::SystemColorTable& colors);

    // Shows the section called `name` from the open document's session and, once the
    // page is on screen, records it there as the document's last chapter (saved behind
    // the window's back). The page is scrolled to `target` before the section is reported
    // shown, so the position recorded is the one the reader sees. While the page is laid
    // out a mark names the chapter (core/document/ShowingMarker.h).
    void ShowSection(const std::string& name, ScrollTarget target = {},
                     Counting counting = Counting::Yes) override;
    // The chapter of `documentPath` whose page a previous run did not survive, if any;
    // told once.
    std::optional<std::string> TakeChapterNotSurvived(const std::string& documentPath);
    int ScrollPosition() const override;
    void SetScrollPosition(int position) override;
    ScrollTarget TextPlace() const override;
    // `atEnd`: the previous chapter comes up at its end (paging back past a chapter's top).
    void GoToPreviousSection(bool atEnd = false);
    void GoToNextSection();
    // Shows the section on show again, with the same line at the top (after the text
    // size or the colours changed). Not counted as reading.
    void ReshowSection();
    // The page's base text size, `steps` of 2 pixels larger (negative: smaller), kept
    // in the FontSize option for the chapters that follow; ResetTextSize goes back to
    // `size`, the size a first start would choose.
    void ChangeTextSize(int steps);
    void ResetTextSize(int size);
    // A section picked in the table of contents (the current row of the list).
    void GoToChosenSection(const QString& name);
    // A section picked from the reader menu's table of contents.
    void GoToSectionFromMenu(const QString& caption);
    void ShowWelcomePage();
    // A link clicked on the page: back:, next:, web and mail addresses, the window's own
    // (toc:, fav:, about:, open:), and "chapter:NAME#ANCHOR" (the name percent-encoded),
    // which shows that chapter scrolled to the anchor; imported books link their notes
    // and cross-references so. "part:N" shows part N of a chapter too costly to be shown
    // at once (core/document/PageBuilder.h).
    void OnLinkClicked(const QString& target);
    // Marks occurrence `occurrence` (counted over the whole section on show) of `text`; a
    // section shown in parts first shows the part that holds it.
    bool ShowMatch(const QString& text, int occurrence, bool matchCase, bool wholeWords);
    // For a section shown in parts: the plain text of each part's page, in order (built
    // once per section and kept until another is shown); empty for a section shown whole.
    const std::vector<QString>& PartTexts();
    std::size_t CurrentPart() const { return m_part; }
    // Part `part` of the section on show (brought up when another is on show), with
    // character `position` of its page at the top.
    void ShowPartAt(std::size_t part, int position);

    // The viewer options applied to the page; `canSelect` comes from the document.
    void ApplyViewerSettings(bool canSelect);
    void UpdateHeaderFooter();
    // The same when a document is open and the footer is wanted: what the periodic
    // refresh and a click into the page do.
    void RefreshBars();
    void ColourBars();
    // How far the reader is in the book; nothing until the book's words are indexed
    // as far as the section on show.
    std::optional<vlm::ReadingProgress> Progress();
    // After the viewer options changed (settings, a theme): the scroll step, the current
    // section built again with the new fonts and colours at the same scroll position
    // (or the welcome page when no document is open), and the bars' colours and
    // visibility. The words of the section are not counted as read a second time.
    void ReshowWithOptions();

    // Automatic scrolling as the options say: on exactly when AutoScroll is set. The page
    // moves in small steps many times a second at ScrollDist pixels per ASInterval
    // milliseconds; at a chapter's end the last screen stays for as long as scrolling
    // past it would take, then the next part or chapter comes up and scrolling goes on.
    void ApplyAutoScroll();
    static constexpr int kAutoScrollTick = 20; // milliseconds
    // Faster (`steps` > 0) or slower by a tenth a step, kept in ASInterval; only while
    // scrolling automatically. The status line says the new pace.
    void ChangeAutoScrollSpeed(int steps);
    double AutoScrollPixelsPerSecond() const;
    void StopAutoScroll();
    bool IsAutoScrolling() const { return m_autoScroll.isActive(); }
    // The periodic refresh of the header and footer (the scroll position shown there).
    // Off while a book is being opened: the bars then wait for the new book.
    void SetBarRefreshRunning(bool running);

signals:
    // After a section was shown; `position` is the page's scroll position.
    void SectionShown(const QString& name, int position);
    void ContentsToggleRequested();
    void BookmarkRequested();
    void AboutRequested();
    void OpenRequested();

private:
    // ShowSection for one part of the section (past the last: the last one).
    void ShowSectionPart(const std::string& name, std::size_t part, ScrollTarget target,
                         Counting counting);
    // Another part of the section on show; not counted as reading.
    void ShowPart(std::size_t part, ScrollTarget target = {});
    // The pages of the parts of the section on show, built but not shown, in order until
    // `visit` says stop (true); nothing for a section of one part.
    void ForEachPartPage(const std::function<bool(std::size_t part, const QString& page)>& visit);
    // The anchor `anchor` scrolled to, in whichever part of the section holds it.
    void ScrollToAnchor(const QString& anchor);
    // Paging past the end or the top of the page: the next or previous part of the
    // section when it has one, else the next or previous section.
    void PageOnPastEnd();
    void PageBackPastTop(bool atEnd);
    std::vector<std::string> WelcomePage() const;
    void ApplyTextSize(int size);
    // How the page of a section of `book` is set: justified, and hyphenated in the
    // book's language, as the options say.
    vlm::TypesetOptions Typesetting(const vlm::IniFile& book);
    void OnScrolled();
    void AutoScrollTick();

    OpenBook& m_book;
    ReaderSettings& m_settings;
    BusyState& m_busy;
    PagePanel& m_page;
    ContentsPanel& m_contents;
    NavigationControls& m_navigation;
    vlm::UserDialogs& m_dialogs;
    const vlm::SystemColorTable& m_colors;
    QTimer m_autoScroll;
    QElapsedTimer m_scrollClock; // since the last automatic step
    double m_scrollOwed = 0.0;   // pixels of the pace not yet scrolled
    int m_scrolledPastEnd = 0;   // pixels of the pace spent on a chapter's last screen
    QTimer m_barRefresh;
    bool m_barsLive = true; // the bars follow the page (not while a book is opened)
    vlm::ShowingMarker m_marker;
    std::optional<vlm::ShowingMarker::Chapter> m_leftOver; // from a run that did not survive
    std::size_t m_part = 0;                                // the part of the section on show...
    std::size_t m_partCount = 1;                           // ...and how many it has
    vlm::HyphenatorCache m_hyphenators;                    // patterns read once per language
    vlm::ReadingSpeed m_speed;                             // the reader's pace in the book open now
    std::string m_speedPath;                               // the book m_speed measures
    std::vector<QString> m_partTexts;                      // PartTexts(), of...
    std::string m_partTextsOf;                             // ...this book and section
};

} // namespace vlmapp
