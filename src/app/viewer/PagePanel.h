#pragma once
// The reading area: the header bar, the page view and the footer bar, whose caption
// doubles as the status line. Nothing outside this panel touches its children; the
// controllers speak to it in terms of pages, scroll positions, bar texts and statuses.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "app/viewer/PageView.h"

class QFrame;
class QLabel;

namespace vlmapp {

class PagePanel : public QWidget {
    Q_OBJECT
public:
    explicit PagePanel(QWidget* parent = nullptr);

    // The page.
    void ShowPage(const QString& html); // scrolled to the top
    bool HasPage() const;
    int ScrollPosition() const;
    void SetScrollPosition(int position);
    int ScrollStep() const;
    void SetScrollStep(int pixels);
    void ScrollBy(int pixels);
    // The page is scrolled as far down as it goes.
    bool AtEnd() const;
    int ViewHeight() const;
    void ScrollToEnd();
    int TopTextPosition() const;
    void ScrollToTextPosition(int position);
    void ScrollToAnchorName(const QString& name);
    // The share of the chapter above the bottom of the view (0 to 1).
    double FractionRead() const;
    void SetMaxTextWidth(int pixels);
    bool HighlightMatch(const QString& text, int occurrence, bool matchCase, bool wholeWords);
    // Highlights on the page (PageView::SetMarks), the text they are counted in, and what
    // the reader chose to highlight: the selection, or else the find mark.
    void SetMarks(std::vector<PageMark> marks);
    QString PlainText() const;
    std::optional<std::pair<int, int>> ChosenRange() const;
    void ClearSelection();
    // The character of the page under the screen point `globalPosition`; -1 for none.
    int TextPositionAt(const QPoint& globalPosition) const;
    // A bar shown above the header (the find bar), owned by the panel from then on.
    void AddTopBar(QWidget* bar);
    void ApplyViewerSettings(const ViewerSettings& settings, const vlm::SystemColorTable& colors);
    void SetImageResolver(PageView::ImageResolver resolver);
    void CopySelection();
    void FocusPage();

    // The bars. Texts in bar order: header left, centre, right, footer left, centre,
    // right; an empty optional leaves that text as it is.
    using BarTexts = std::array<std::optional<QString>, 6>;
    void SetBarTexts(const BarTexts& texts);
    void SetBarColors(const QColor& text, const QColor& background);
    void SetHeaderVisible(bool visible);
    // The footer shows when wanted, and while a status is on show whether wanted or not.
    void SetFooterWanted(bool wanted);

    // The status line: shows `message` in the footer in place of its texts, repainted at
    // once (without running the event loop), until ClearStatus. StatusExpired fires 3 s
    // after the first of a run of messages, for the owner to clear it when convenient.
    void ShowStatus(const QString& message);
    void ClearStatus();
    bool StatusShowing() const { return m_statusShowing; }

signals:
    void LinkClicked(const QString& target);
    // A click into the page, or the focus entering or leaving it.
    void Touched();
    void ContextMenuRequested(const QPoint& globalPosition);
    void StatusExpired();
    // The page moved (any scroll, the reader's or the program's).
    void Scrolled();
    void NextSectionWanted();
    void PreviousSectionWanted(bool atEnd);
    void TextSizeWanted(int steps);
    void AutoScrollSpeedWanted(int steps);

private:
    void UpdateFooterVisibility();

    QFrame* m_header = nullptr;
    std::array<QLabel*, 3> m_headerTexts{};
    PageView* m_view = nullptr;
    QFrame* m_footer = nullptr;
    QLabel* m_status = nullptr;
    std::array<QLabel*, 3> m_footerTexts{};
    QTimer m_statusTimer;
    bool m_footerWanted = false;
    bool m_statusShowing = false;
};

} // namespace vlmapp
