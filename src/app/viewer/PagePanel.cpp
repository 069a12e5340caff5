/*
 * Stacks a header bar, the page view and a footer bar, and passes page calls down to the view and
 * the view's signals up to the owner. Text positions given and taken here leave out soft hyphens,
 * so they index the string PlainText returns. The footer has two faces, three texts or one status
 * message, chosen by m_footerWanted and m_statusShowing in UpdateFooterVisibility. A status stays
 * until the owner calls ClearStatus; the timer only announces that its time is up.
 */
#include "app/viewer/PagePanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/common/Elided.h"
#include "core/document/ReadingProgress.h"

namespace vlmapp {

namespace {
QFrame* BarFrame(QWidget* parent, const char* name) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(20);
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setAutoFillBackground(true);
    return bar;
}

// Left, centre (stretching) and right texts of a bar.
std::array<QLabel*, 3> MakeBarLabels(QFrame* bar, QHBoxLayout* layout, const char* left,
                                     const char* centre, const char* right) {
    std::array<QLabel*, 3> labels{};
    const char* names[3] = {left, centre, right};
    for (int i = 0; i < 3; ++i) {
        labels[i] = new QLabel(bar);
        labels[i]->setObjectName(names[i]);
        labels[i]->setTextFormat(Qt::PlainText);
        // Only the centre label has a stretch factor, so it takes the spare width while the outer
        // two keep to their texts.
        layout->addWidget(labels[i], i == 1 ? 1 : 0);
    }
    labels[1]->setAlignment(Qt::AlignCenter);
    return labels;
}
} // namespace

PagePanel::PagePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("pnlReader");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = BarFrame(this, "pnlHeader");
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(4, 0, 4, 0);
    m_headerTexts =
        MakeBarLabels(m_header, headerLayout, "stHeaderLeft", "stHeaderCenter", "stHeaderRight");
    m_header->hide();

    m_view = new PageView(this);

    m_footer = BarFrame(this, "pnlFooter");
    auto* footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(4, 0, 4, 0);
    m_status = new QLabel(m_footer);
    m_status->setObjectName("pnlFooterCaption");
    m_status->setTextFormat(Qt::PlainText);
    m_status->hide();
    // The status shares one row with the three footer texts. A box layout gives hidden widgets no
    // room, so whichever set is visible gets the whole width.
    footerLayout->addWidget(m_status, 1);
    m_footerTexts =
        MakeBarLabels(m_footer, footerLayout, "stFooterLeft", "stFooterCenter", "stFooterRight");
    m_footer->hide();

    layout->addWidget(m_header);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(3000);
    // Expiry is only forwarded: the message stays on show until the owner reacts.
    connect(&m_statusTimer, &QTimer::timeout, this, &PagePanel::StatusExpired);
    connect(m_view, &PageView::LinkClicked, this, &PagePanel::LinkClicked);
    connect(m_view, &PageView::Touched, this, &PagePanel::Touched);
    connect(m_view, &PageView::NextSectionWanted, this, &PagePanel::NextSectionWanted);
    connect(m_view, &PageView::PreviousSectionWanted, this, &PagePanel::PreviousSectionWanted);
    connect(m_view, &PageView::TextSizeWanted, this, &PagePanel::TextSizeWanted);
    connect(m_view, &PageView::AutoScrollSpeedWanted, this, &PagePanel::AutoScrollSpeedWanted);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &PagePanel::Scrolled);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { emit ContextMenuRequested(m_view->mapToGlobal(at)); });
}

void PagePanel::ShowPage(const QString& html) {
    m_view->ShowPage(html);
}
bool PagePanel::HasPage() const {
    return m_view->HasPage();
}
int PagePanel::ScrollPosition() const {
    return m_view->ScrollPosition();
}
// The view remembers the position as a target and applies it again when its scroll range changes,
// so it can be set before a long page has its full height. ScrollBy and ScrollToEnd drop that
// target.
void PagePanel::SetScrollPosition(int position) {
    m_view->SetScrollPosition(position);
}
int PagePanel::ScrollStep() const {
    return m_view->ScrollStep();
}
void PagePanel::SetScrollStep(int pixels) {
    m_view->SetScrollStep(pixels);
}
void PagePanel::ScrollBy(int pixels) {
    m_view->ScrollBy(pixels);
}
// Const here, but the view may finish its layout and widen the scroll range to answer, which can
// move the page to a remembered position and so emit Scrolled.
bool PagePanel::AtEnd() const {
    return m_view->AtEnd();
}
int PagePanel::ViewHeight() const {
    return m_view->ViewHeight();
}
void PagePanel::ScrollToEnd() {
    m_view->ScrollToEnd();
}
int PagePanel::TopTextPosition() const {
    return m_view->TopTextPosition();
}
void PagePanel::ScrollToTextPosition(int position) {
    m_view->ScrollToTextPosition(position);
}
void PagePanel::ScrollToAnchorName(const QString& name) {
    m_view->ScrollToAnchorName(name);
}
double PagePanel::FractionRead() const {
    // Before the first page there is no chapter to measure, so the share is zero.
    if (!m_view->HasPage()) return 0.0;
    return vlm::ChapterFractionRead(m_view->ScrollPosition(), m_view->ViewHeight(),
                                    m_view->PageHeight());
}
void PagePanel::SetMaxTextWidth(int pixels) {
    m_view->SetMaxTextWidth(pixels);
}
// `occurrence` counts from zero: 2 asks for the third match, and on a page with only two the
// second is marked. False means no match, and any earlier find mark is then removed.
bool PagePanel::HighlightMatch(const QString& text, int occurrence, bool matchCase,
                               bool wholeWords) {
    return m_view->HighlightMatch(text, occurrence, matchCase, wholeWords);
}
// Call this after ShowPage, which drops the marks; their positions are converted using the soft
// hyphens of the page on show.
void PagePanel::SetMarks(std::vector<PageMark> marks) {
    m_view->SetMarks(std::move(marks));
}
QString PagePanel::PlainText() const {
    // As the reader sees it: the soft hyphens of a hyphenated page are not text.
    return m_view->document()->toPlainText().remove(QChar(0x00AD));
}
std::optional<std::pair<int, int>> PagePanel::ChosenRange() const {
    return m_view->ChosenRange();
}
void PagePanel::ClearSelection() {
    // textCursor() returns a copy, so the change takes effect only once it is set back. The find
    // mark is not part of this cursor: ChosenRange can still return it afterwards.
    QTextCursor cursor = m_view->textCursor();
    cursor.clearSelection();
    m_view->setTextCursor(cursor);
}
int PagePanel::TextPositionAt(const QPoint& globalPosition) const {
    // The view expects a point relative to its viewport and adds the scroll offsets itself.
    return m_view->TextPositionAt(m_view->viewport()->mapFromGlobal(globalPosition));
}
void PagePanel::AddTopBar(QWidget* bar) {
    // Reparenting hides a widget in Qt, so a bar that came from elsewhere has to be shown again by
    // the caller.
    bar->setParent(this);
    // The cast relies on the constructor having installed a QVBoxLayout. Index 0 puts a later bar
    // above an earlier one.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
}

void PagePanel::ApplyViewerSettings(const ViewerSettings& settings,
                                    const vlm::SystemColorTable& colors) {
    m_view->ApplySettings(settings, colors);
}

void PagePanel::SetImageResolver(PageView::ImageResolver resolver) {
    m_view->SetImageResolver(std::move(resolver));
}

void PagePanel::CopySelection() {
    if (m_view->HasPage()) m_view->copy();
}

void PagePanel::FocusPage() {
    m_view->setFocus();
}

void PagePanel::SetBarTexts(const BarTexts& texts) {
    for (int i = 0; i < 6; ++i) {
        if (!texts[std::size_t(i)]) continue;
        // Index 4, for example, is past the three header texts and lands on m_footerTexts[1], the
        // footer's centre.
        QLabel* label = i < 3 ? m_headerTexts[std::size_t(i)] : m_footerTexts[std::size_t(i - 3)];
        label->setText(Elided(*texts[std::size_t(i)]));
    }
}

void PagePanel::SetBarColors(const QColor& text, const QColor& background) {
    for (QFrame* bar : {m_header, m_footer}) {
        // Starting from the bar's current palette means an invalid colour leaves the one in use
        // unchanged.
        QPalette palette = bar->palette();
        if (background.isValid()) palette.setColor(QPalette::Window, background);
        if (text.isValid()) palette.setColor(QPalette::WindowText, text);
        bar->setPalette(palette);
        // The labels get the palette directly; in the footer this includes the status label.
        for (QLabel* label : bar->findChildren<QLabel*>())
            label->setPalette(palette);
    }
}

void PagePanel::SetHeaderVisible(bool visible) {
    m_header->setVisible(visible);
}

void PagePanel::SetFooterWanted(bool wanted) {
    m_footerWanted = wanted;
    UpdateFooterVisibility();
}

void PagePanel::UpdateFooterVisibility() {
    // With the footer unwanted and a status showing, the bar appears with the status alone; after
    // ClearStatus the texts are enabled again but the bar hides them with itself.
    m_footer->setVisible(m_footerWanted || m_statusShowing);
    for (QLabel* label : m_footerTexts)
        label->setVisible(!m_statusShowing);
    m_status->setVisible(m_statusShowing);
}

void PagePanel::ShowStatus(const QString& message) {
    // The flag must be set before UpdateFooterVisibility reads it, and the label must be visible
    // before repaint(), which does nothing on a hidden widget.
    m_statusShowing = true;
    m_status->setText(message);
    UpdateFooterVisibility();
    // Painted now: a status given before a long step is seen during it, without letting
    // other events run in the middle of that step.
    m_status->repaint();
    // A running timer is not restarted: messages at 0 s and 2 s expire together at 3 s. If it has
    // already fired and the status was not cleared, the next message starts a new 3 s.
    if (!m_statusTimer.isActive()) m_statusTimer.start();
}

void PagePanel::ClearStatus() {
    // Stopped first, so that no StatusExpired follows for a cleared message and the next one gets
    // its full 3 s.
    m_statusTimer.stop();
    m_statusShowing = false;
    m_status->clear();
    UpdateFooterVisibility();
}

} // namespace vlmapp
