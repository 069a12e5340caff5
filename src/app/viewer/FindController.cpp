#include "app/viewer/FindController.h"

#include <algorithm>
#include <chrono>

#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/viewer/FindBar.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

FindController::FindController(OpenBook& book, BusyState& busy, FindBar& bar, PagePanel& page,
                               ViewerController& viewer)
    : m_book(book), m_busy(busy), m_bar(bar), m_page(page), m_viewer(viewer) {
    // The old hits point into the index of the book that went: they go at once.
    connect(&m_book, &OpenBook::Opened, this, &FindController::OnDocumentLoaded);
    connect(&m_book, &OpenBook::Reloaded, this, &FindController::OnDocumentLoaded);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] {
        if (!RunSlice()) m_slices.stop();
    });
    connect(&m_bar, &FindBar::QueryChanged, this, &FindController::StartSearch);
    connect(&m_bar, &FindBar::HitActivated, this, &FindController::GoToHit);
    connect(&m_bar, &FindBar::HitChosenInList, this, [this](int index) {
        GoToHit(index);
        m_page.FocusPage(); // Space and Page Down read on from the hit
    });
    connect(&m_bar, &FindBar::CloseRequested, this, &FindController::CloseBar);
}

void FindController::OnDocumentLoaded() {
    // The same index is the same text; a book opened or read again has a new one.
    if (m_book.Index() == m_index) return;
    m_index = m_book.Index();
    m_search.reset();
    m_published = 0;
    m_bar.ClearHits();
    m_bar.SetCountText({});
    if (!m_book.Index()) return;
    if (!m_bar.Query().isEmpty()) StartSearch();
    m_slices.start();
}

bool FindController::RunSlice() {
    vlm::BookIndex* index = m_book.Index();
    if (!index || !m_book.Session()) return false;
    // An operation under way may be replacing the document: its turn first.
    if (m_busy.IsBusy()) return true;
    using Clock = vlm::BookIndex::Clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSliceMs);
    if (!index->Built()) {
        // Half the slice for the index while a search waits for it.
        const auto indexDeadline = m_search && !m_search->Done()
                                       ? Clock::now() + std::chrono::milliseconds(kSliceMs / 2)
                                       : deadline;
        if (index->BuildFor(m_book.Session()->Store(), indexDeadline)) emit IndexReady();
    }
    if (m_search && !m_search->Done()) {
        m_search->Continue(deadline);
        PublishHits();
    }
    return !index->Built() || (m_search && !m_search->Done());
}

void FindController::StartSearch() {
    // The section wanted stays only for the search FindInSection starts itself.
    if (sender() == &m_bar) m_wantedSection.clear();
    m_search.reset();
    m_current = -1;
    m_published = 0;
    m_bar.ClearHits();
    const QString query = m_bar.Query();
    if (query.isEmpty() || !m_book.Index()) {
        m_bar.SetCountText(query.isEmpty() || m_book.HasDocument() ? QString() : "No book open");
        return;
    }
    // The book's text is indexed from the first search on (the word counts always are).
    m_book.Index()->WantText();
    // A search for a chapter's hit begins at that chapter, so that the hit is listed
    // however often the words stand in the chapters before it.
    const std::size_t first =
        m_wantedSection.isEmpty() ? 0 : m_book.Index()->PlaceOf(m_wantedSection.toStdString());
    m_search = std::make_unique<vlm::BookSearch>(
        *m_book.Index(), query.toStdString(),
        vlm::SearchOptions{m_bar.MatchCase(), m_bar.WholeWords()}, first);
    // The first slice now, so the first hits come with the keystroke.
    if (RunSlice())
        m_slices.start();
    else
        PublishHits();
}

void FindController::PublishHits() {
    if (!m_search || !m_book.Index()) return;
    const auto& hits = m_search->Hits();
    const auto& sections = m_book.Index()->Sections();
    QStringList rows;
    for (; m_published < hits.size(); ++m_published) {
        const vlm::SearchHit& hit = hits[m_published];
        rows << Q(sections[std::size_t(hit.section)].name) + ":  " + Q(hit.snippet);
    }
    const bool hadNone = m_bar.HitCount() == 0;
    const std::size_t firstNew = std::size_t(m_bar.HitCount());
    m_bar.AddHits(rows);
    if (hadNone && m_bar.HitCount() > 0) m_bar.SelectHit(0);
    if (!m_wantedSection.isEmpty()) {
        for (std::size_t i = firstNew; i < hits.size(); ++i) {
            if (Q(sections[std::size_t(hits[i].section)].name) != m_wantedSection) continue;
            m_wantedSection.clear();
            GoToHit(int(i));
            m_page.FocusPage();
            break;
        }
        if (!m_wantedSection.isEmpty() && m_search->Done()) {
            m_viewer.ShowSection(m_wantedSection.toStdString(), {}, Counting::No);
            m_wantedSection.clear();
        }
    }
    const auto count = QString::number(hits.size());
    if (!m_search->Done())
        m_bar.SetCountText(count + " found so far...");
    else if (hits.empty())
        m_bar.SetCountText("Not found");
    else if (hits.size() >= vlm::BookSearch::kMaxHits)
        m_bar.SetCountText("The first " + count + " hits");
    else
        m_bar.SetCountText(hits.size() == 1 ? QString("1 hit") : count + " hits");
}

void FindController::OpenBar() {
    OnDocumentLoaded();
    m_bar.OpenBar();
}

void FindController::FindInSection(const QString& text, const QString& section) {
    OnDocumentLoaded();
    m_bar.SetQuery(text);
    m_bar.OpenBar();
    m_wantedSection = section;
    StartSearch();
}

void FindController::CloseBar() {
    m_bar.hide();
    m_page.FocusPage();
}

void FindController::GoToHit(int index) {
    if (!m_search || !m_book.Index() || m_busy.IsBusy()) return;
    const auto& hits = m_search->Hits();
    if (index < 0 || std::size_t(index) >= hits.size()) return;
    const vlm::SearchHit& hit = hits[std::size_t(index)];
    const auto& sections = m_book.Index()->Sections();
    m_bar.SelectHit(index);
    if (m_book.CurrentSection() != hit.section) {
        // A jump, not reading on: the chapter left is not counted as read.
        m_viewer.ShowSection(sections[std::size_t(hit.section)].name, {}, Counting::No);
    }
    m_current = index;
    m_viewer.ShowMatch(m_bar.Query(), hit.occurrence, m_bar.MatchCase(), m_bar.WholeWords());
    emit PositionChanged();
}

void FindController::GoToNextHit() {
    if (!m_bar.isVisible() || m_bar.HitCount() == 0) {
        OpenBar();
        return;
    }
    // The first F3 goes to the hit selected in the list; each further one to the next.
    GoToHit(m_current < 0 ? std::max(m_bar.CurrentHit(), 0) : (m_current + 1) % m_bar.HitCount());
}

void FindController::GoToPreviousHit() {
    if (!m_bar.isVisible() || m_bar.HitCount() == 0) {
        OpenBar();
        return;
    }
    const int count = m_bar.HitCount();
    GoToHit(m_current < 0 ? count - 1 : (m_current - 1 + count) % count);
}

void FindController::FinishNow() {
    while (!m_busy.IsBusy() && RunSlice()) {
    }
    m_slices.stop();
}

} // namespace vlmapp
