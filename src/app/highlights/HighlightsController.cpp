/*
 * Keeps two views of the open book's stored highlights in step with its session: the list rows,
 * which share their indexes with m_placed, and the marks on the page, held in m_drawn. Both are
 * rebuilt from the store when a book is opened or a highlight changes, and the marks again
 * whenever a section is shown. m_drawn also answers what lies under a right-click and whether a
 * selection is highlighted already, so it has to describe the page on show. Changes go through a
 * changer on the session and are then read back, not patched into the views. An export works on
 * copies in a worker thread and reports through the event queue.
 */
#include "app/highlights/HighlightsController.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <ctime>

#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/document/SectionText.h"
#include "core/platform/FileIo.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Yellow leaves the switch for the return at the end, so a value outside the enumeration is drawn
// yellow too.
QColor BaseColour(vlm::HighlightColour colour) {
    switch (colour) {
    case vlm::HighlightColour::Green:
        return {76, 175, 80};
    case vlm::HighlightColour::Blue:
        return {66, 133, 244};
    case vlm::HighlightColour::Pink:
        return {236, 64, 122};
    case vlm::HighlightColour::Yellow:
        break;
    }
    return {255, 213, 0};
}

QIcon Swatch(vlm::HighlightColour colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(BaseColour(colour));
    return QIcon(pixmap);
}

// The first letter is raised in place, so ColourName has to give a name that is not empty. The
// result is both the menu text and the tail of the action's object name.
QString Caption(vlm::HighlightColour colour) {
    QString name = Q(std::string(vlm::ColourName(colour)));
    name[0] = name[0].toUpper();
    return name;
}

// Occurrences of `quote` in `text`, each search going on past the previous hit, that
// begin before `end`.
int CountBefore(const QString& text, const QString& quote, qsizetype end) {
    // Hits do not overlap: "aa" in "aaaa" counts 2 (at 0 and 2), and only 1 with `end` 2, as a hit
    // at `end` itself is left out. The quote must hold text, because the search moves on by its
    // size.
    int count = 0;
    for (qsizetype at = text.indexOf(quote); at >= 0 && at < end;
         at = text.indexOf(quote, at + quote.size()))
        ++count;
    return count;
}

// Counts from 0 and steps as CountBefore does, so the number CountBefore gives for a hit's start
// leads back to that hit. The answer is -1 when the text has too few.
qsizetype Nth(const QString& text, const QString& quote, int occurrence) {
    qsizetype at = text.indexOf(quote);
    for (int i = 0; i < occurrence && at >= 0; ++i)
        at = text.indexOf(quote, at + quote.size());
    return at;
}

// One line of a list row: line breaks as blanks, cut at `size` characters.
QString OneLine(const std::string& text, int size) {
    QString line = Q(text).simplified();
    // The ellipsis takes one of the places: with `size` 120 a longer line keeps 119 characters.
    if (line.size() > size) line = line.left(size - 1) + QChar(0x2026);
    return line;
}
} // namespace

HighlightsController::HighlightsController(OpenBook& book, BusyState& busy, PagePanel& page,
                                           ViewerController& viewer, ReaderSettings& settings,
                                           AppDialogs& dialogs, QWidget* window)
    : m_book(book), m_busy(busy), m_page(page), m_viewer(viewer), m_settings(settings),
      m_dialogs(dialogs), m_window(window) {
    m_list = new QListWidget(window);
    m_list->setObjectName("lvHighlights");
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setWordWrap(true);
    m_list->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item) GoToRow(m_list->row(item));
    });
    // One menu serves all highlights; OfferMenuAt empties and refills it for the one clicked.
    m_menu = new QMenu(window);
    m_menu->setObjectName("mnuHighlight");
    connect(&viewer, &ViewerController::SectionShown, this, [this] { DrawMarks(); });
    connect(&book, &OpenBook::Opened, this, &HighlightsController::Refresh);
    connect(&book, &OpenBook::Reloaded, this, &HighlightsController::Refresh);
}

void HighlightsController::Refresh() {
    FillList();
    DrawMarks();
}

void HighlightsController::FillList() {
    // Emptied before the session is asked for, so that without a book both the rows and the list
    // end up empty.
    m_placed.clear();
    if (vlm::FileSession* session = m_book.Session())
        m_placed = vlm::PlaceHighlights(session->Store(), m_book.State().SectionList);
    m_list->clear();
    // One row for each placed highlight, in the same order, those not found included: GoToRow uses
    // the row number as the index into m_placed.
    for (const vlm::PlacedHighlight& item : m_placed) {
        const vlm::Highlight& h = item.highlight;
        QString text = Q(h.chapter) + ": " + (item.place.found ? QString() : "(not found) ") +
                       "\u201C" + OneLine(h.quote, 120) + "\u201D";
        if (!h.note.empty()) text += "\n" + OneLine(h.note, 200);
        auto* row = new QListWidgetItem(Swatch(h.colour), text, m_list);
        row->setToolTip(Q(h.quote) + (h.note.empty() ? QString() : "\n\n" + Q(h.note)));
    }
}

void HighlightsController::DrawMarks() {
    // Emptied first, so that an early return leaves nothing for a right-click to hit.
    m_drawn.clear();
    const auto& state = m_book.State();
    vlm::FileSession* session = m_book.Session();
    const std::string chapter = state.CurrentSectionName();
    std::vector<vlm::Highlight> mine;
    if (session && !chapter.empty())
        for (vlm::Highlight& h : vlm::ReadHighlights(session->Store()))
            if (vlm::SameText(h.chapter, chapter)) mine.push_back(std::move(h));
    // Without a session `mine` is empty as well, so past this return the session can be used
    // unchecked. It also spares reading the chapter's text when there is nothing to draw.
    if (mine.empty()) {
        m_page.SetMarks({});
        return;
    }
    const std::string text = vlm::SectionText(session->Store(), chapter);
    // places[i] tells where mine[i] lies in the chapter; the two are read by the same index from
    // here on.
    const std::vector<vlm::QuotePlace> places = vlm::LocateQuotes(text, mine);
    const std::vector<QString>& parts = m_viewer.PartTexts();
    const std::size_t current = m_viewer.CurrentPart();
    // The page's text in UTF-8, searched as the chapter's text is.
    const QByteArray page = m_page.PlainText().toUtf8();
    // A view into the bytes of `page`, which therefore has to stay alive and unchanged until the
    // marks are made.
    const std::string_view pageText(page.constData(), std::size_t(page.size()));
    struct Found {
        std::size_t byte; // in the page's UTF-8 text
        std::size_t highlight;
    };
    std::vector<Found> found;
    // The page is mostly the chapter's text as it stands, behind a heading or a link and
    // with a blank here and there: the quote with the words around it on its line is
    // looked for a little way on from where the previous highlight put the page, and
    // the page need not be searched from its top. Where it is not there, the n-th
    // occurrence of the quote in the chapter is the n-th on its pages, as find in the
    // book counts, and the search near goes on from that place.
    std::vector<std::size_t> order;
    // A quote no longer found in the chapter gets no mark; its row in the list still says so.
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (places[i].found) order.push_back(i);
    // Chapter order lets `offset` carry over from one highlight to the next: the shift between
    // page and chapter is then the one found just before.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return places[a].byteStart < places[b].byteStart;
    });
    std::ptrdiff_t offset = 0; // page byte minus chapter byte, as last found
    // With a 10-byte quote at chapter byte 500 and `offset` 20, the needle runs from 484 to 526 if
    // no line break is near, and the guess for its start is 504. The window opens at 440; a needle
    // found 64 bytes into it gives 440 + 64 + 16 = 520, the start of the quote itself and not of
    // its context.
    const auto nearby = [&](std::size_t at, std::size_t length) -> std::size_t {
        constexpr std::size_t kContext = 16, kBack = 64, kAhead = 1024;
        std::size_t from = at, to = at + length;
        // The context is counted in bytes and may begin or end inside a character. That does no
        // harm, as the needle is compared byte by byte and the context is taken off the result
        // again.
        while (from > 0 && at - from < kContext && text[from - 1] != '\n')
            --from;
        while (to < text.size() && to - at - length < kContext && text[to] != '\n')
            ++to;
        const std::string_view needle = std::string_view(text).substr(from, to - from);
        const std::ptrdiff_t guess = std::ptrdiff_t(from) + offset;
        // Computed signed and held at 0, since near the top of the page the guess less the 64
        // bytes would fall below it.
        const std::size_t windowStart =
            std::size_t(std::max<std::ptrdiff_t>(guess - std::ptrdiff_t(kBack), 0));
        // substr throws when its start lies beyond the end, which an offset from an earlier match
        // can bring about.
        if (windowStart >= pageText.size()) return std::string_view::npos;
        const std::size_t hit =
            pageText.substr(windowStart, kBack + kAhead + needle.size()).find(needle);
        return hit == std::string_view::npos ? hit : windowStart + hit + (at - from);
    };
    for (const std::size_t i : order) {
        const vlm::Highlight& h = mine[i];
        const std::size_t byteStart = places[i].byteStart;
        // Only the first part, or a page not split, begins where the chapter does. A later part
        // begins somewhere inside it, so a chapter position is no guide there and the occurrences
        // are counted instead.
        if (current == 0 || parts.empty()) {
            const std::size_t at = nearby(byteStart, h.quote.size());
            if (at != std::string_view::npos) {
                found.push_back({at, i});
                offset = std::ptrdiff_t(at) - std::ptrdiff_t(byteStart);
                continue;
            }
        }
        // Counted from 0 over the chapter. With 5 before it, and 2 and 1 on the two parts before
        // this one, 2 is left: the third occurrence on this page.
        int occurrence = vlm::OccurrencesBefore(text, h.quote, byteStart);
        // The occurrences on the pages of the parts before this one come first.
        for (std::size_t part = 0; part < current && part < parts.size(); ++part)
            occurrence -= CountBefore(parts[part], Q(h.quote), parts[part].size());
        // Below 0, the earlier parts hold more occurrences than come before this one, so it lies
        // on one of them.
        if (occurrence < 0) continue;
        const std::size_t at = vlm::NthOccurrence(pageText, h.quote, occurrence);
        if (at == std::string_view::npos) continue; // in a later part
        found.push_back({at, i});
        offset = std::ptrdiff_t(at) - std::ptrdiff_t(byteStart);
    }
    // Bytes into characters of the page (UTF-16 units, as its positions count), in one
    // pass in page order.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.byte < b.byte; });
    std::vector<PageMark> marks;
    std::size_t byte = 0;
    int position = 0;
    // Continuation bytes add nothing, a lead byte adds one unit, and the lead byte of a four-byte
    // character adds two, for its surrogate pair. One character each of one, two and four bytes
    // makes 7 bytes and 4 units. It only moves forward, hence the sort by byte above.
    const auto advance = [&](std::size_t to) {
        for (; byte < to; ++byte) {
            const auto c = static_cast<unsigned char>(pageText[byte]);
            if ((c & 0xC0) != 0x80) position += c >= 0xF0 ? 2 : 1;
        }
    };
    for (const Found& f : found) {
        const vlm::Highlight& h = mine[f.highlight];
        advance(f.byte);
        const int start = position;
        // The end is measured by walking on through the quote, then the walk goes back to the
        // start: the next highlight may begin inside this one, and `advance` could not return to
        // it.
        const std::size_t keep = byte;
        advance(f.byte + h.quote.size());
        const int length = position - start;
        byte = keep;
        position = start;
        // The same range goes to m_drawn and to the page, so a click is tested against exactly
        // what is drawn.
        m_drawn.push_back({h, start, length});
        marks.push_back({start, length, BaseColour(h.colour)});
    }
    m_page.SetMarks(std::move(marks));
}

void HighlightsController::HighlightChosenText() {
    const auto& state = m_book.State();
    vlm::FileSession* session = m_book.Session();
    const std::string chapter = state.CurrentSectionName();
    if (m_busy.IsBusy() || !session || chapter.empty()) return;
    const auto range = m_page.ChosenRange();
    if (!range) {
        m_dialogs.ShowStatus("Select the text to highlight, then press H");
        return;
    }
    const QString page = m_page.PlainText();
    // The end is held to the page's length, because the characters are indexed directly below.
    int first = range->first, last = std::min<int>(range->second, int(page.size()));
    // Blanks at either end are left out of the quote, so a word chosen with the blank after it
    // gives the same highlight as the word alone. A choice of nothing but blanks ends here
    // quietly.
    while (first < last && page[first].isSpace())
        ++first;
    while (last > first && page[last - 1].isSpace())
        --last;
    if (first >= last) return;
    const QString quote = page.mid(first, last - first);
    // Only the very same range is turned away; one that overlaps a highlight or lies within it may
    // be added.
    for (const Drawn& drawn : m_drawn)
        if (drawn.start == first && drawn.length == last - first) {
            m_dialogs.ShowStatus("Already highlighted");
            return;
        }
    // The reverse of the count in DrawMarks: 2 on the parts before and 1 earlier on this page make
    // 3, the fourth occurrence in the chapter counted from 0. Both must count alike, or the mark
    // would land on another occurrence.
    int occurrence = CountBefore(page, quote, first);
    const std::vector<QString>& parts = m_viewer.PartTexts();
    for (std::size_t part = 0; part < m_viewer.CurrentPart() && part < parts.size(); ++part)
        occurrence += CountBefore(parts[part], quote, parts[part].size());
    const std::string text = vlm::SectionText(session->Store(), chapter);
    auto made = vlm::MakeHighlight(text, chapter, quote.toStdString(), occurrence, LastColour(),
                                   std::time(nullptr));
    if (!made) {
        // The page shows this text otherwise than the chapter holds it (a filled-in
        // placeholder, the author's own HTML): there is nothing to anchor it to.
        m_dialogs.ShowStatus("This text cannot be highlighted: " + made.error().message);
        return;
    }
    // On failure the return comes before the selection is cleared, so the reader still has it for
    // another try.
    auto added = vlm::AddHighlight(vlm::SessionChanger(*session), *made);
    if (!added) {
        m_dialogs.ShowWarning("VLMReader", added.error().message);
        return;
    }
    m_page.ClearSelection();
    Changed();
    m_dialogs.ShowStatus("Highlighted in " + std::string(vlm::ColourName(LastColour())));
}

vlm::HighlightColour HighlightsController::LastColour() const {
    // As an unsigned number a negative option becomes very large, so one comparison catches values
    // on both sides of the range. The option is written as the colour's enumeration value and read
    // as an index into kHighlightColours, so the two orders have to agree.
    const auto chosen = static_cast<std::size_t>(m_settings.Options().HighlightColour);
    return chosen < std::size(vlm::kHighlightColours) ? vlm::kHighlightColours[chosen]
                                                      : vlm::HighlightColour::Yellow;
}

bool HighlightsController::OfferMenuAt(const QPoint& globalPosition) {
    const int at = m_page.TextPositionAt(globalPosition);
    if (at < 0 || m_busy.IsBusy()) return false;
    // A mark covers its start but not its end. m_drawn is in page order, so where marks overlap
    // the one that begins first is offered.
    const auto hit = std::find_if(m_drawn.begin(), m_drawn.end(), [at](const Drawn& d) {
        return at >= d.start && at < d.start + d.length;
    });
    if (hit == m_drawn.end()) return false;
    // A copy, which the actions capture by value: popup returns at once, and m_drawn may be
    // rebuilt before an entry is chosen.
    const vlm::Highlight which = hit->highlight;
    m_menu->clear();
    auto* colours = new QActionGroup(m_menu);
    for (const vlm::HighlightColour colour : vlm::kHighlightColours) {
        QAction* item = m_menu->addAction(Swatch(colour), Caption(colour));
        item->setObjectName("actHighlight" + Caption(colour));
        item->setCheckable(true);
        item->setChecked(colour == which.colour);
        colours->addAction(item);
        connect(item, &QAction::triggered, this, [this, which, colour] {
            vlm::Highlight now = which;
            now.colour = colour;
            // The choice also becomes the colour for new highlights, whether or not replacing this
            // one then succeeds.
            m_settings.ChangeOptions([colour](vlm::ReaderOptions& options) {
                options.HighlightColour = static_cast<std::int32_t>(colour);
            });
            Change(which, now);
        });
    }
    m_menu->addSeparator();
    QAction* note = m_menu->addAction(which.note.empty() ? "Add Note..." : "Edit Note...");
    note->setObjectName("actHighlightNote");
    connect(note, &QAction::triggered, this, [this, which] { EditNote(which); });
    QAction* remove = m_menu->addAction("Remove Highlight");
    remove->setObjectName("actHighlightRemove");
    connect(remove, &QAction::triggered, this, [this, which] { Remove(which); });
    m_menu->popup(globalPosition);
    return true;
}

void HighlightsController::EditNote(const vlm::Highlight& which) {
    bool ok = false;
    const QString note = m_dialogs.InputNote(m_window, "Note", Q(which.note), ok);
    // Only a declined dialog stops here. A note emptied and accepted is stored empty, and its line
    // then goes from the list.
    if (!ok) return;
    vlm::Highlight now = which;
    now.note = note.toStdString();
    Change(which, now);
}

// `which` is the highlight as it was when the menu opened and tells the store what to replace. The
// session is asked for anew, since the menu and the note dialog leave time for it to go. After a
// failure the views are refreshed all the same, so they show what is really stored.
void HighlightsController::Change(const vlm::Highlight& which, const vlm::Highlight& now) {
    vlm::FileSession* session = m_book.Session();
    if (!session) return;
    auto changed = vlm::ReplaceHighlight(vlm::SessionChanger(*session), which, now);
    if (!changed) m_dialogs.ShowWarning("VLMReader", changed.error().message);
    Changed();
}

void HighlightsController::Remove(const vlm::Highlight& which) {
    vlm::FileSession* session = m_book.Session();
    if (!session) return;
    auto removed = vlm::RemoveHighlight(vlm::SessionChanger(*session), which);
    if (!removed) m_dialogs.ShowWarning("VLMReader", removed.error().message);
    Changed();
}

void HighlightsController::Changed() {
    FillList();
    DrawMarks();
}

void HighlightsController::GoToRow(int row) {
    if (row < 0 || std::size_t(row) >= m_placed.size() || m_busy.IsBusy()) return;
    // A copy, so that the row's data holds whatever showing the section may set off.
    const vlm::PlacedHighlight item = m_placed[std::size_t(row)];
    const vlm::Highlight& h = item.highlight;
    // Two degrees of missing: without its chapter there is nowhere to go, while a quote not found
    // in a chapter that exists still brings that chapter up.
    if (item.section < 0 || !item.place.found) {
        m_dialogs.ShowStatus("Highlight not found in chapter " + h.chapter);
        if (item.section < 0) return;
    }
    const auto& state = m_book.State();
    // This has to come before the part and page texts are read below, as those belong to the
    // section on show.
    if (state.CurrentSection != item.section)
        m_viewer.ShowSection(state.SectionList[std::size_t(item.section)], {}, Counting::No);
    if (!item.place.found || !m_book.Session()) return;
    // Which part's page holds it, and where on that page.
    const std::string text = vlm::SectionText(m_book.Session()->Store(), h.chapter);
    int occurrence = vlm::OccurrencesBefore(text, h.quote, item.place.byteStart);
    const QString quote = Q(h.quote);
    const std::vector<QString> parts = m_viewer.PartTexts();
    if (parts.empty()) {
        const qsizetype at = Nth(m_page.PlainText(), quote, occurrence);
        if (at >= 0) m_viewer.ShowPartAt(m_viewer.CurrentPart(), int(at));
        return;
    }
    // A part without the wanted occurrence takes its own count off and passes the rest on. With 3
    // wanted and parts holding 2 and 4, the first leaves 1, which is the second occurrence in the
    // next part.
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const qsizetype at = Nth(parts[part], quote, occurrence);
        if (at >= 0) {
            m_viewer.ShowPartAt(part, int(at));
            return;
        }
        occurrence -= CountBefore(parts[part], quote, parts[part].size());
    }
}

void HighlightsController::ExportChosenFile() {
    const auto& state = m_book.State();
    vlm::FileSession* session = m_book.Session();
    if (!session || !state.HasDocument()) return;
    // The suggestion lies beside the book: "Emma.vlm" gives "Emma highlights.md".
    const QFileInfo book(Q(state.DocumentPath));
    const QString file = m_dialogs.ChooseSaveFile(
        m_window, "Export Highlights",
        book.absolutePath() + "/" + book.completeBaseName() + " highlights.md",
        "Markdown (*.md);;HTML (*.html);;JSON (*.json)", "md");
    if (file.isEmpty()) return;
    // Lowered, so "notes.HTM" is written as HTML; an extension not known here gives Markdown.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const vlm::ExportFormat format = suffix == "html" || suffix == "htm" ? vlm::ExportFormat::Html
                                     : suffix == "json"                  ? vlm::ExportFormat::Json
                                                        : vlm::ExportFormat::Markdown;
    FillList(); // the list as stored now
    // The file is made and written on a worker; the window hears how it went. An export
    // still being written is finished first.
    if (m_exportWorker.joinable()) m_exportWorker.join();
    // Title and rows are captured by value, so the worker reads nothing that the window may change
    // meanwhile.
    m_exportWorker = std::jthread([this, format, title = state.Properties.Title, placed = m_placed,
                                   path = file.toStdString()] {
        const std::string content = vlm::ExportHighlights(format, title, placed);
        auto written = vlm::WriteFileAtomically(path, content);
        // The outcome crosses to the window's thread as plain text, where an empty string stands
        // for success.
        const std::string failure = written ? std::string() : written.error().message;
        const std::size_t count = placed.size();
        // Delivered only while this controller lives.
        QMetaObject::invokeMethod(
            this,
            [this, failure, count, path] {
                if (!failure.empty()) {
                    m_dialogs.ShowWarning("VLMReader",
                                          "Could not export the highlights: " + failure);
                    return;
                }
                m_dialogs.ShowStatus(std::to_string(count) + " highlights exported to " + path);
            },
            Qt::QueuedConnection);
    });
}

} // namespace vlmapp
