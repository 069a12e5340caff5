#pragma once
// The page view. A QTextBrowser that never follows links or reads files by
// itself: link clicks come out as LinkClicked, and the only resources it loads are images,
// named through the image resolver, from regular files or the program's own resources,
// under a size cap and a pixel cap. Every resource request gets an answer, a refusal
// included, so Qt never falls back to reading a URL on its own.

#include <QColor>
#include <QSet>
#include <QTextBrowser>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/text/Color.h"

namespace vlmapp {

// A run of the page's text marked in a colour (a highlight).
struct PageMark {
    int start = 0; // a character of the page (a position of its document)
    int length = 0;
    QColor colour; // full strength: the page tints it to suit its own colours
};

struct ViewerSettings {
    vlm::Color fore = vlm::clBlack;
    vlm::Color background = vlm::clWhite;
    int fontSize = 12;
    QString fontFace = "Times New Roman";
    QString typeFace = "Courier New";
    vlm::Color link = vlm::clBlue;
    vlm::Color activeLink = vlm::clRed;
    vlm::Color visitedLink = vlm::clPurple;
    bool underlineLinks = true;
    bool canSelect = true;
    int lineSpacing = 100; // percent of the face's own
};

class PageView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr qint64 kMaxImageBytes = 64 << 20;
    // Pictures larger than this are refused from their header, before decoding. The pixel
    // cap keeps a 32-bit picture within the decoder's allocation limit.
    static constexpr int kMaxImageSide = 16384;
    static constexpr qint64 kMaxImagePixels = 64 << 20;
    static constexpr int kImageAllocationLimitMB = 256;

    explicit PageView(QWidget* parent = nullptr);

    // Resolves an image source (the URL's decoded path; URLs with a scheme or a host never
    // get here) to what may be loaded for it : the canonical path of a file
    // in an allowed folder, or a ":/" path of the program's resources; empty for none.
    // Called on the window's thread while a page is laid out.
    using ImageResolver = std::function<QString(const QString& source)>;
    void SetImageResolver(ImageResolver resolver) { m_resolver = std::move(resolver); }

    void ApplySettings(const ViewerSettings& settings, const vlm::SystemColorTable& colors);
    // Shows a page; the scroll position goes back to the top. The page may carry soft
    // hyphens (U+00AD, core/document/Typesetting.h): they break lines and nothing else.
    // What is copied, found, highlighted and taken as a place in the text is the text
    // without them, so places and finds agree with the book's text whether the page
    // was hyphenated or not.
    void ShowPage(const QString& html);
    bool HasPage() const { return m_hasPage; }

    int ScrollPosition() const;
    // Scrolls to `position` pixels once the page is laid out: at once when it is, and
    // again whenever the page's height settles later (a large page laid out in parts,
    // the window reaching its final size), until the reader scrolls or another page is
    // shown. A position saved from this page therefore comes back to the same line.
    void SetScrollPosition(int position);
    void ScrollBy(int pixels); // a move of the reader's own: no position is held
    void ScrollToEnd();
    // Scrolled as far down as the page goes (laid out whole first).
    bool AtEnd();
    // The place on the page as a share of its whole height (0 at the top).
    double ScrollFraction() const;
    int ScrollStep() const;
    void SetScrollStep(int pixels);
    // Pixels the page is high, and the height of the part on view.
    int PageHeight() const;
    int ViewHeight() const;
    // One line of the page's base font, the unit of the arrow keys and the wheel.
    int LineStep() const;

    // The character at the top-left of the view; scrolling to it after the page was
    // shown again (another text size, other colours) puts the same line at the top.
    // Counted in the text without soft hyphens.
    int TopTextPosition() const;
    void ScrollToTextPosition(int position);
    // A position in the page's document as a position in its text without soft hyphens,
    // and back.
    int TextPositionOf(int documentPosition) const;
    int DocumentPositionOf(int textPosition) const;
    // The next appearance of `text` in `document` from `from`; with `softHyphens` across
    // them: "testimonies" is found in "tes\u00ADti\u00ADmonies".
    static QTextCursor FindText(const QTextDocument& document, const QString& text,
                                const QTextCursor& from, bool matchCase, bool wholeWords,
                                bool softHyphens);
    // The page scrolled so that the anchor <a name="NAME"> is at the top; nothing
    // happens when the page has no such anchor.
    void ScrollToAnchorName(const QString& name);

    // The text column is at most this wide (centred), and never wider than
    // kComfortableLineEms of the text's size; 0 for the whole width. Either way the text
    // keeps a side margin of about one em from the page's edges.
    void SetMaxTextWidth(int pixels);
    static constexpr int kComfortableLineEms = 34; // about seventy letters a line
    // The margin either side of the text column on a page `viewWidth` pixels wide.
    static int ColumnMargin(int viewWidth, int maxTextWidth, int em);
    // Marks the `occurrence`-th (from 0) appearance of `text` on the page and scrolls it
    // into view; false when the page has fewer. The mark goes with the next page.
    bool HighlightMatch(const QString& text, int occurrence, bool matchCase, bool wholeWords);
    QString HighlightedText() const;
    // Marks painted over the laid-out text, blended so the page's text colour stays
    // readable: multiplied on a light page, screened on a dark one. Only the lines in
    // view are measured, when painted, so setting even many marks costs no layout. A
    // mark under the find mark gives way to it. They go with the next page. Positions
    // here and in ChosenRange and TextPositionAt count the text as the reader sees it,
    // without soft hyphens; Marks() gives them as placed in the document.
    void SetMarks(std::vector<PageMark> marks);
    const std::vector<PageMark>& Marks() const { return m_marks; }
    // Where `mark` is painted, in the viewport's coordinates (lines laid out only).
    std::vector<QRect> MarkRects(const PageMark& mark) const;
    // The selected characters [first, second), or else those of the find mark; nothing
    // when neither is on the page.
    std::optional<std::pair<int, int>> ChosenRange() const;
    // The character under `point` of the view's viewport; -1 past the text.
    int TextPositionAt(const QPoint& point) const;

    // Loads a picture from an absolute path or a ":/" resource path: regular files only,
    // opened without following a final symlink and without waiting on a FIFO or device,
    // at most kMaxImageBytes, decoded from memory within the caps above. A null image for
    // anything else.
    static QImage LoadImageFile(const QString& path);
    // What the page shows for a picture it refused: one transparent pixel. Not a null
    // image, which Qt's image handler takes as "not loaded" and then reads by name itself.
    static QImage BlankImage();

signals:
    void LinkClicked(const QString& target);
    // A click into the page or the focus entering or leaving it.
    void Touched();
    // The reader paged on past the end of the chapter (Space, Page Down) or asked for
    // the next one (Right); paged back past its top (`atEnd`: show the previous chapter
    // at its end) or asked for the previous one (Left).
    void NextSectionWanted();
    void PreviousSectionWanted(bool atEnd);
    // Ctrl and the wheel: `steps` notches up (positive) or down.
    void TextSizeWanted(int steps);
    // "+" or "-" on the page: automatic scrolling faster (1) or slower (-1).
    void AutoScrollSpeedWanted(int steps);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    // The selection as copied or dragged, without soft hyphens.
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage LoadImage(const QUrl& name) const;
    QString MarkVisited(const QString& html) const;
    // Lays the whole page out now and gives the scroll bar its final range.
    void LayOutNow();
    void ApplyTextColumn();
    void PageForward();
    void PageBack();

    std::vector<PageMark> m_marks; // by start
    int m_restoreTarget = -1;      // the position held until the page settles
    int m_maxTextWidth = 0;
    int m_columnMargin = -1;  // side margin applied to the page now
    int m_wheelRemainder = 0; // Ctrl+wheel eighths of a degree not yet a notch

    ImageResolver m_resolver;
    QSet<QString> m_visited;
    QString m_visitedColor;
    bool m_hasPage = false;
    bool m_softHyphens = false;  // the page on show has some
    std::vector<int> m_hyphenAt; // their positions in the document, in order
    int m_lineSpacing = 100;
};

} // namespace vlmapp
