/*
 * Turns the open book's current chapter into the page on show and moves the reader through it.
 * Chapter moves, part moves and redraws of a chapter meet in ShowSectionPart, which reads the
 * chapter's lines from the book's session, builds the HTML of one part, typesets it and hands it
 * to the page panel. m_part and m_partCount record what was shown; paging, finding and anchors
 * rely on them. The entry points test the busy flag before they start, and ShowSectionPart holds
 * it while it works. Two timers run alongside, one refreshing the bars and one driving automatic
 * scrolling.
 */
#include "app/viewer/ViewerController.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <utility>

#include "app/common/Busy.h"
#include "app/contents/ContentsPanel.h"
#include "app/viewer/PagePanel.h"
#include "core/document/BookIndex.h"
#include "core/document/DocumentLoader.h"
#include "core/document/HeaderFooter.h"
#include "core/document/PageBuilder.h"
#include "core/document/WordCounter.h"
#include "core/platform/OsFacts.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
// The bytes are taken as UTF-8, so strings from the core must be in that encoding to show
// correctly.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

// The scheme is compared with its colon and in lower case, so "MAILTO:" in a book still gets the
// mail wording; other schemes get the browser wording.
std::string LinkNotOpenedMessage(const std::string& target) {
    const bool mail = vlm::LowerCase(vlm::UrlScheme(target)) == "mailto:";
    return "Cannot open " + target + ": no " + (mail ? "mail program" : "web browser") +
           " is set up on this computer.";
}

// Returns an empty string for a refusal. Relative names are taken from the book's folder; an
// absolute name is accepted too if it ends up inside that folder or one of its subfolders.
QString PageImagePath(const QString& source, const std::string& documentPath) {
    QString path = source;
    path.replace('\\', '/'); // books written on Windows name pictures with backslashes
    if (documentPath.empty()) {
        // The welcome page's logo is part of the program; nothing else is shown then.
        if (path.compare("help/img/VLMLogo.png", Qt::CaseInsensitive) == 0)
            return ":/logo/VLMLogo.png";
        return {};
    }
    // A book shows pictures from its own folder only. Symlinks and ".." are resolved
    // before the check, so neither can lead out of it.
    const QString folder = QFileInfo(QFileInfo(Q(documentPath)).absolutePath()).canonicalFilePath();
    // An unresolvable folder must stop here: with an empty folder, the prefix below would be "/"
    // and match absolute paths anywhere.
    if (folder.isEmpty() || path.isEmpty()) return {};
    // The closing slash makes the prefix test respect folder names. For a book in /books/a, the
    // prefix "/books/a/" refuses /books/ab/x.png, which "/books/a" alone would match. A root
    // folder already ends in a slash and gets no second one.
    const QString inside = folder.endsWith('/') ? folder : folder + '/';
    const QString named = QDir::isAbsolutePath(path) ? path : inside + path;
    // Gives an empty string when the file does not exist, which then fails the prefix test, so a
    // missing picture and one outside the folder get the same answer. "../c/x.png" from /books/a
    // becomes /books/c/x.png and is refused.
    const QString canonical = QFileInfo(named).canonicalFilePath();
    if (!canonical.startsWith(inside)) return {};
    return canonical;
}

// The marker left by an earlier run is taken here, before this run shows its first chapter and
// writes a marker of its own. It is kept in m_leftOver until TakeChapterNotSurvived hands it out.
ViewerController::ViewerController(OpenBook& book, ReaderSettings& settings, BusyState& busy,
                                   PagePanel& page, ContentsPanel& contents,
                                   NavigationControls& navigation, vlm::UserDialogs& dialogs,
                                   const vlm::SystemColorTable& colors)
    : m_book(book), m_settings(settings), m_busy(busy), m_page(page), m_contents(contents),
      m_navigation(navigation), m_dialogs(dialogs), m_colors(colors),
      m_marker(vlm::DefaultShowingMarkerFile()), m_leftOver(m_marker.TakeLeftOver()) {
    // The book's path is read at each request, not once here, so the resolver follows whichever
    // book is open. It captures this controller, which must therefore exist whenever the page asks
    // for a picture.
    m_page.SetImageResolver(
        [this](const QString& source) { return PageImagePath(source, m_book.Path()); });
    m_autoScroll.setInterval(kAutoScrollTick);
    connect(&m_autoScroll, &QTimer::timeout, this, &ViewerController::AutoScrollTick);
    m_barRefresh.setInterval(4000);
    connect(&m_barRefresh, &QTimer::timeout, this, &ViewerController::RefreshBars);
    m_barRefresh.start();
    connect(&m_page, &PagePanel::NextSectionWanted, this, &ViewerController::PageOnPastEnd);
    connect(&m_page, &PagePanel::PreviousSectionWanted, this, &ViewerController::PageBackPastTop);
    connect(&m_page, &PagePanel::TextSizeWanted, this, &ViewerController::ChangeTextSize);
    connect(&m_page, &PagePanel::AutoScrollSpeedWanted, this,
            &ViewerController::ChangeAutoScrollSpeed);
    connect(&m_page, &PagePanel::Scrolled, this, &ViewerController::OnScrolled);
}

// Scrolls caused by ShowSectionPart itself arrive while the busy flag is set and are dropped; that
// method updates the bars once, when the page has its final position.
void ViewerController::OnScrolled() {
    // The position and the progress items follow the page as it moves.
    if (m_busy.IsBusy()) return;
    RefreshBars();
}

// Does not test the busy flag, because GoToNextSection and GoToPreviousSection call it while
// holding the flag themselves. Other callers test it first.
void ViewerController::ShowSection(const std::string& name, ScrollTarget target,
                                   Counting counting) {
    // A chapter is entered at its first part, at its last when it comes up at its end, or
    // at the part holding a place in its text.
    const std::size_t part = target.kind == ScrollTarget::Kind::End
                                 ? std::numeric_limits<std::size_t>::max()
                             : target.kind == ScrollTarget::Kind::Text ? target.part
                                                                       : 0;
    ShowSectionPart(name, part, target, counting);
}

// Shows another part of the chapter already open, so the visit is not counted again. Does nothing
// while busy or when no valid chapter is current.
void ViewerController::ShowPart(std::size_t part, ScrollTarget target) {
    const auto& document = m_book.State();
    if (m_busy.IsBusy() || document.CurrentSection < 0 ||
        document.CurrentSection >= int(document.SectionList.size()))
        return;
    ShowSectionPart(document.SectionList[std::size_t(document.CurrentSection)], part, target,
                    Counting::No);
}

// Parts come before chapters: in a chapter of 3 parts, paging on from part 1 shows part 2, and
// only from part 2 does the next chapter follow.
void ViewerController::PageOnPastEnd() {
    if (m_part + 1 < m_partCount)
        ShowPart(m_part + 1);
    else
        GoToNextSection();
}

void ViewerController::PageBackPastTop(bool atEnd) {
    if (m_part > 0)
        ShowPart(m_part - 1, atEnd ? ScrollTarget::End() : ScrollTarget{});
    else
        GoToPreviousSection(atEnd);
}

// The one path by which a chapter reaches the page. Callers must have tested the busy flag; the
// guard taken here may nest inside theirs. An unknown name, a missing file or no open book leaves
// the page on show as it was, and the timers are still put back by the ending.
void ViewerController::ShowSectionPart(const std::string& requested, std::size_t part,
                                       ScrollTarget target, Counting counting) {
    // A copy: the name may be an entry of the section list, which a book changed on disk
    // replaces below.
    const std::string name = requested;
    const auto& document = m_book.State();
    m_barRefresh.stop();
    // Declared outside the lambda, so the flag stays set until the timers have been restarted,
    // whichever way the steps end.
    BusyGuard busy(m_busy);
    // Steps that end early leave the timers to the common ending below.
    [&] {
        if (name.empty() || !document.HasDocument() || !m_book.Session() ||
            !vlm::FileExists(document.DocumentPath))
            return;
        // Stops the scroll timer so that ApplyAutoScroll starts it afresh at the end, with no
        // pixels owed from the previous page.
        StopAutoScroll();
        std::int32_t index = vlm::IndexOfText(document.SectionList, name);
        if (index < 0) return;
        // From here on, each way out must enable navigation again, the early return after a reload
        // included.
        m_navigation.SetNavigationEnabled(false);

        // Data out, then paint: the page is built from the session's text, and painted
        // after the session has the new last chapter. Nothing waits for the disk here.
        // A book another program changed is read again before the chapter is shown, and
        // its title, header and contents follow.
        if (m_book.ReloadIfChangedOnDisk()) {
            m_partTextsOf.clear(); // the parts' texts may have changed with it
            m_contents.SetSections(document.SectionList);
            // The index found earlier belongs to the old section list; chapters may have been
            // added, removed or moved. If this one is gone, the old page stays and no chapter is
            // entered.
            index = vlm::IndexOfText(document.SectionList, name);
            if (index < 0) {
                m_navigation.SetNavigationEnabled(true);
                return;
            }
        }
        // Taken only after the reload step, so the reference is to the session the book has once
        // that step is over.
        vlm::FileSession& session = *m_book.Session();
        // Views of the stored lines: a chapter of millions of short lines is not copied.
        // They are read again after entering the section, which writes to the store.
        const std::string section = "Section_" + name;
        std::vector<std::string_view> lines;
        session.Store().ReadListViews(section, lines, "");
        // The count has to be made before EnterSection, which takes it as an argument, hence the
        // first of the two reads of the lines.
        const std::int32_t words = vlm::WordCounter().CountSection(lines);
        // Drops the views before the store is written to, since a write may leave them pointing at
        // text that has moved. The vector keeps its buffer for the second read.
        lines.clear();
        m_book.EnterSection(index, words, counting);
        m_contents.SelectSection(index);
        std::vector<std::string> page;
        const vlm::PageContext context{document, m_settings.Options(),
                                       vlm::CurrentPlaceholderFacts(), m_colors, part};
        vlm::PagePart shown;
        session.Store().ReadListViews(section, lines, "");
        vlm::BuildSectionPage(lines, page, context, &shown);
        // Swapping with an empty vector gives the memory back at once, where clear() would keep
        // it. For a long chapter this matters, as the joined and typeset copies of the page come
        // next.
        std::vector<std::string_view>().swap(lines);
        // What the builder reports is kept, not what was asked for: a chapter entered at its end
        // asks for the largest possible number, and m_part must hold a real index for paging to
        // work.
        m_part = shown.index;
        m_partCount = shown.count;
        // Fonts, colours and column width are set before the page is shown, so the scroll targets
        // below are applied to a page that already has them.
        ApplyViewerSettings(document.Properties.CanSelect);
        // Begin and End bracket the showing of the page. If the program dies between them, the
        // marker stays behind, naming this book and chapter for the next start.
        m_marker.Begin(document.DocumentPath, name);
        std::string html = vlm::JoinPage(page);
        std::vector<std::string>().swap(page);
        // Soft hyphens come in at this step, after the part is built. ForEachPartPage leaves it
        // out, and the two agree because the page view counts text positions without soft hyphens.
        html = vlm::TypesetPage(std::move(html), Typesetting(session.Store()));
        m_page.ShowPage(Q(html));
        switch (target.kind) {
        case ScrollTarget::Kind::Top:
            break;
        case ScrollTarget::Kind::Pixels:
            m_page.SetScrollPosition(target.value);
            break;
        case ScrollTarget::Kind::Text:
            // The same layout as when the place was taken: its exact pixels, not the top
            // of its line.
            if (target.pixels >= 0) {
                // The saved pixels are tried first and then checked: if the character now at the
                // top is not the one remembered, the layout has changed and the text position
                // decides instead.
                m_page.SetScrollPosition(target.pixels);
                if (m_page.TopTextPosition() == target.value) break;
            }
            m_page.ScrollToTextPosition(target.value);
            break;
        case ScrollTarget::Kind::End:
            m_page.ScrollToEnd();
            break;
        }
        m_marker.End();
        // Recorded only now: a chapter whose page ends the program is not where the next
        // start opens the book.
        session.Change([&](vlm::IniFile& ini) { ini.WriteString("Options", "LastChapter", name); });
        // Comes after the scrolling above because the position and progress texts are worked out
        // from where the page now stands.
        UpdateHeaderFooter();
        m_navigation.SetNavigationEnabled(true);
        emit SectionShown(Q(name), m_page.ScrollPosition());
    }();
    ApplyAutoScroll();
    // Restarted only if SetBarRefreshRunning last left the bars live; otherwise showing a chapter
    // would wake a timer that had been switched off.
    if (m_barsLive) m_barRefresh.start();
}

// Justifying and hyphenating are independent options; the language comes from the book's own
// properties, so two books may be treated differently under the same settings.
vlm::TypesetOptions ViewerController::Typesetting(const vlm::IniFile& book) {
    const auto& options = m_settings.Options();
    vlm::TypesetOptions typeset;
    typeset.justify = options.JustifyText;
    if (options.Hyphenate) {
        // The patterns of the book's language: a book that names none, or one whose
        // patterns are not installed, is justified without hyphens.
        const std::string language = book.ReadString("Properties", "Language", "");
        if (!language.empty()) typeset.hyphenator = m_hyphenators.For(language);
    }
    return typeset;
}

// Builds the pages one at a time and hands each to `visit` until it returns true. A chapter in a
// single part is not visited at all, so callers must go on to the page on show afterwards. A
// visitor that shows another part must return true, because showing writes to the store and may
// change m_partCount.
void ViewerController::ForEachPartPage(
    const std::function<bool(std::size_t part, const QString& page)>& visit) {
    const auto& document = m_book.State();
    if (m_partCount < 2 || !m_book.Session() || document.CurrentSection < 0 ||
        document.CurrentSection >= int(document.SectionList.size()))
        return;
    const std::string section =
        "Section_" + document.SectionList[std::size_t(document.CurrentSection)];
    for (std::size_t part = 0; part < m_partCount; ++part) {
        std::vector<std::string_view> lines;
        m_book.Session()->Store().ReadListViews(section, lines, "");
        std::vector<std::string> page;
        const vlm::PageContext context{document, m_settings.Options(),
                                       vlm::CurrentPlaceholderFacts(), m_colors, part};
        vlm::BuildSectionPage(lines, page, context);
        if (visit(part, Q(vlm::JoinPage(page)))) return;
    }
}

// `occurrence` counts from 0 through the whole chapter and is turned into a count within one part.
// With 3, 2 and 4 matches in the parts, occurrence 4 skips the first part, becomes 1, and is the
// second match of the second part.
bool ViewerController::ShowMatch(const QString& text, int occurrence, bool matchCase,
                                 bool wholeWords) {
    // Which part holds it: each part's page is parsed, not laid out, and its occurrences
    // counted as the page view's find counts them.
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWords) flags |= QTextDocument::FindWholeWords;
    ForEachPartPage([&](std::size_t part, const QString& page) {
        QTextDocument parsed;
        parsed.setHtml(page);
        int found = 0;
        // Counting stops at occurrence + 1, which is enough to know that the match lies in this
        // part; the rest of a long part is not searched.
        for (QTextCursor at = parsed.find(text, 0, flags); !at.isNull() && found <= occurrence;
             at = parsed.find(text, at, flags))
            ++found;
        // The last part is accepted even if it has too few matches. HighlightMatch then fails to
        // find the match and its false is the answer.
        if (occurrence >= found && part + 1 < m_partCount) {
            occurrence -= found;
            return false;
        }
        if (part != m_part) ShowPart(part);
        return true;
    });
    return m_page.HighlightMatch(text, occurrence, matchCase, wholeWords);
}

// Plain text of each part, in order, for a chapter of two or more parts; empty for a chapter in
// one part. The reference is to a cache that a later call may refill, so it should not be held
// across a change of chapter.
const std::vector<QString>& ViewerController::PartTexts() {
    const auto& document = m_book.State();
    // Path, chapter and part count together identify the cached texts. A reload of the same book
    // can leave all three unchanged, which is why ShowSectionPart clears m_partTextsOf then.
    const std::string key = document.DocumentPath + '\n' + document.CurrentSectionName() + '\n' +
                            std::to_string(m_partCount);
    if (m_partCount < 2) {
        m_partTexts.clear();
    } else if (key != m_partTextsOf || m_partTexts.size() != m_partCount) {
        m_partTexts.clear();
        ForEachPartPage([&](std::size_t, const QString& page) {
            QTextDocument parsed;
            parsed.setHtml(page);
            m_partTexts.push_back(parsed.toPlainText());
            return false;
        });
    }
    m_partTextsOf = key;
    return m_partTexts;
}

// `position` counts characters within the given part, without soft hyphens. Scrolling is enough
// for the part on show; another part has to be built first. A part number out of range scrolls the
// current page.
void ViewerController::ShowPartAt(std::size_t part, int position) {
    if (part != m_part && part < m_partCount)
        ShowPart(part, ScrollTarget::Text(position, part));
    else
        m_page.ScrollToTextPosition(position);
}

void ViewerController::ScrollToAnchor(const QString& anchor) {
    // The name is escaped as it would be in the page's HTML: a quote in it is searched for as
    // &quot;.
    const QString mark = "name=\"" + anchor.toHtmlEscaped() + "\"";
    ForEachPartPage([&](std::size_t part, const QString& page) {
        if (!page.contains(mark)) return false;
        if (part != m_part) ShowPart(part);
        return true;
    });
    m_page.ScrollToAnchorName(anchor);
}

// Gives the chapter at most once, and only for the book it belongs to. Asking about another book
// leaves it in place for a later call.
std::optional<std::string>
ViewerController::TakeChapterNotSurvived(const std::string& documentPath) {
    if (!m_leftOver || m_leftOver->documentPath != documentPath) return std::nullopt;
    return std::exchange(m_leftOver, std::nullopt)->section;
}

int ViewerController::ScrollPosition() const {
    return m_page.ScrollPosition();
}

void ViewerController::SetScrollPosition(int position) {
    m_page.SetScrollPosition(position);
}

ScrollTarget ViewerController::TextPlace() const {
    return ScrollTarget::Text(m_page.TopTextPosition(), m_part);
}

// The first test covers both no current chapter (-1) and the first one (0), so the index below is
// never negative.
void ViewerController::GoToPreviousSection(bool atEnd) {
    const auto& document = m_book.State();
    if (m_busy.IsBusy() || document.CurrentSection <= 0 || !document.HasDocument() ||
        document.SectionList.empty())
        return;
    BusyGuard busy(m_busy);
    ShowSection(document.SectionList[std::size_t(document.CurrentSection - 1)],
                atEnd ? ScrollTarget::End() : ScrollTarget{}, Counting::No);
}

// Rebuilds the same part with the current options and keeps the same text at the top. With no
// document it redraws the welcome page instead.
void ViewerController::ReshowSection() {
    const auto& document = m_book.State();
    if (m_busy.IsBusy()) return;
    if (!document.HasDocument() || document.CurrentSection < 0 ||
        document.CurrentSection >= int(document.SectionList.size())) {
        if (!document.HasDocument()) ShowWelcomePage();
        return;
    }
    // Read before the rebuild, while the old layout still exists. A character position survives a
    // change of font size; a pixel position would not.
    const int top = m_page.TopTextPosition();
    ShowSectionPart(document.SectionList[std::size_t(document.CurrentSection)], m_part,
                    ScrollTarget::Text(top), Counting::No);
}

// The size is clamped before the comparison, so a further step at either limit changes nothing and
// rebuilds nothing.
void ViewerController::ApplyTextSize(int size) {
    size = std::clamp(size, vlm::kMinFontSize, vlm::kMaxFontSize);
    if (size == m_settings.Options().FontSize) return;
    m_settings.ChangeOptions([size](vlm::ReaderOptions& options) { options.FontSize = size; });
    ReshowSection();
    m_dialogs.ShowStatus("Text size " + std::to_string(size) + " px");
}

// Each step is 2 px: from 16, three steps up ask for 22. The limits are applied by ApplyTextSize.
void ViewerController::ChangeTextSize(int steps) {
    ApplyTextSize(m_settings.Options().FontSize + 2 * steps);
}

void ViewerController::ResetTextSize(int size) {
    ApplyTextSize(size);
}

void ViewerController::GoToNextSection() {
    const auto& document = m_book.State();
    // The list's size is made an int before 1 is taken off, so an empty list gives -1 instead of
    // wrapping round to a huge unsigned number.
    if (m_busy.IsBusy() || document.CurrentSection >= int(document.SectionList.size()) - 1 ||
        !document.HasDocument() || document.SectionList.empty())
        return;
    BusyGuard busy(m_busy);
    ShowSection(document.SectionList[std::size_t(document.CurrentSection + 1)]);
}

void ViewerController::GoToChosenSection(const QString& caption) {
    if (m_busy.IsBusy()) return;
    const std::string name = caption.toStdString();
    if (vlm::IndexOfText(m_book.State().SectionList, name) == -1) {
        m_dialogs.ShowWarning("VLMReader", "Error selecting section!");
        return;
    }
    ShowSection(name);
}

// Menu captions may carry spaces around the name, hence the trim. A name not in the book is
// dropped quietly by ShowSectionPart, where GoToChosenSection warns.
void ViewerController::GoToSectionFromMenu(const QString& caption) {
    if (m_busy.IsBusy()) return;
    const std::string name = vlm::Trim(caption.toStdString());
    if (name.empty()) return;
    ShowSection(name, {}, Counting::No);
}

// Schemes are compared in lower case with their colon. The book's own schemes are handled inside
// the program, and one not listed here is ignored.
void ViewerController::OnLinkClicked(const QString& target) {
    const std::string scheme = vlm::LowerCase(vlm::UrlScheme(target.toStdString()));
    if (scheme == "back:") {
        GoToPreviousSection();
    } else if (scheme == "next:") {
        GoToNextSection();
    } else if (scheme == "http:" || scheme == "https:" || scheme == "ftp:" || scheme == "mailto:") {
        // Only web and mail addresses reach the desktop's handler. Without one (no
        // browser or mail program set up) the click would do nothing visible.
        if (!QDesktopServices::openUrl(QUrl(target, QUrl::TolerantMode)))
            m_dialogs.ShowStatus(LinkNotOpenedMessage(target.toStdString()));
    } else if (scheme == "toc:") {
        emit ContentsToggleRequested();
    } else if (scheme == "fav:") {
        emit BookmarkRequested();
    } else if (scheme == "about:") {
        emit AboutRequested();
    } else if (scheme == "open:") {
        emit OpenRequested();
    } else if (scheme == "part:") {
        bool ok = false;
        // The number after the colon is a part index counted from 0, so "part:2" asks for the
        // third part. Text that is not a number leaves `ok` false and the click does nothing.
        const qulonglong part =
            target.mid(target.indexOf(QLatin1Char(':')) + 1).trimmed().toULongLong(&ok);
        if (ok) ShowPart(std::size_t(part));
    } else if (scheme == "chapter:") {
        if (m_busy.IsBusy()) return;
        const QUrl url(target, QUrl::TolerantMode);
        // Percent escapes are decoded before the lookup: "chapter:Part%20One#notes" names the
        // chapter "Part One" and the anchor "notes".
        const std::string name = url.path(QUrl::FullyDecoded).toStdString();
        if (vlm::IndexOfText(m_book.State().SectionList, name) == -1) return;
        ShowSection(name);
        // Must follow ShowSection, since the anchor is looked for in the parts of the chapter that
        // is current by then.
        if (url.hasFragment()) ScrollToAnchor(url.fragment(QUrl::FullyDecoded));
    }
}

// Selection is a property of the document, so it comes as an argument; the other values are the
// reader's options.
void ViewerController::ApplyViewerSettings(bool canSelect) {
    const auto& options = m_settings.Options();
    ViewerSettings settings;
    settings.fore = options.Fore;
    settings.background = options.BG;
    settings.fontSize = options.FontSize;
    settings.fontFace = Q(options.FontFace);
    settings.typeFace = Q(options.TypeFace);
    settings.link = options.Link;
    settings.activeLink = options.ALink;
    settings.visitedLink = options.VLink;
    settings.underlineLinks = options.UnderLineLinks;
    settings.canSelect = canSelect;
    settings.lineSpacing = options.LineSpacing;
    m_page.ApplyViewerSettings(settings, m_colors);
    m_page.SetMaxTextWidth(options.MaxTextWidth);
}

void ViewerController::ColourBars() {
    const auto& options = m_settings.Options();
    const QString fore = Q(vlm::ColorToHtml(options.Fore, m_colors));
    const QString back = Q(vlm::ColorToHtml(options.BG, m_colors));
    // A colour with no HTML form arrives as an empty string and is passed on as an invalid QColor.
    m_page.SetBarColors(fore.isEmpty() ? QColor() : QColor(fore),
                        back.isEmpty() ? QColor() : QColor(back));
}

// Nothing is returned until the book's index covers the current chapter. The call also records a
// sample for the reading speed, so it is not a plain query: how often it runs shapes what m_speed
// has to work with.
std::optional<vlm::ReadingProgress> ViewerController::Progress() {
    const auto& document = m_book.State();
    const vlm::BookIndex* index = m_book.Index();
    if (!document.HasDocument() || !index || document.CurrentSection < 0 ||
        std::size_t(document.CurrentSection) >= index->Sections().size())
        return std::nullopt;
    vlm::ReadingProgress progress;
    const std::size_t current = std::size_t(document.CurrentSection);
    progress.wordsRead = vlm::WordsReadAt(index->WordsBefore(current),
                                          index->Sections()[current].words, m_page.FractionRead());
    // Until the index has been completed its total would be short, so the count stored in the
    // document's properties stands in.
    progress.totalWords =
        index->IsComplete() ? index->TotalWords() : document.Properties.TotalCount;
    // Speed is measured per book: opening another one discards the samples, whose word counts
    // belong to a different text.
    if (m_speedPath != document.DocumentPath) {
        m_speed = vlm::ReadingSpeed();
        m_speedPath = document.DocumentPath;
    }
    // A steady clock, so a change of the system's time cannot make the interval between two
    // samples negative.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    m_speed.Record(seconds, progress.wordsRead);
    progress.wordsPerMinute = m_speed.WordsPerMinute();
    return progress;
}

// Handles three states: a chapter is rebuilt in place, a document with no valid chapter only has
// its settings applied, and with no document the welcome page is redrawn in the new colours.
void ViewerController::ReshowWithOptions() {
    const auto& options = m_settings.Options();
    const auto& document = m_book.State();
    m_page.SetScrollStep(options.ScrollDist);
    if (document.HasDocument() && document.CurrentSection >= 0 &&
        document.CurrentSection < int(document.SectionList.size())) {
        // The same line stays at the top, whatever the new font does to the page's height.
        const int top = m_page.TopTextPosition();
        ShowSectionPart(document.SectionList[std::size_t(document.CurrentSection)], m_part,
                        ScrollTarget::Text(top), Counting::No);
    } else if (document.HasDocument()) {
        ApplyViewerSettings(document.Properties.CanSelect);
    } else {
        ShowWelcomePage();
    }
    // The bars belong to a document; the welcome page has none.
    m_page.SetHeaderVisible(options.ShowHeader && document.HasDocument());
    m_page.SetFooterWanted(options.ShowFooter && document.HasDocument());
    ColourBars();
}

void ViewerController::UpdateHeaderFooter() {
    // -1 stands for no page, as 0 is a real position: the top.
    const int position = m_page.HasPage() ? m_page.ScrollPosition() : -1;
    const auto texts =
        vlm::UpdateHeaderFooter(m_book.State(), m_settings.Options(), position, Progress());
    if (!texts) return;
    PagePanel::BarTexts bar;
    for (std::size_t i = 0; i < bar.size(); ++i)
        if ((*texts)[i]) bar[i] = Q(*(*texts)[i]);
    m_page.SetBarTexts(bar);
    ColourBars();
}

// Reached from the timer and from scrolling, so the cheap tests come first and leave the texts
// unbuilt when the footer is off.
void ViewerController::RefreshBars() {
    if (!m_barsLive || !m_book.HasDocument() || !m_settings.Options().ShowFooter) return;
    UpdateHeaderFooter();
}

void ViewerController::ApplyAutoScroll() {
    if (m_settings.Options().AutoScroll) {
        // Clock and counters are reset only when scrolling starts from rest; a call while it is
        // running must not throw away the fraction of a pixel owed.
        if (!m_autoScroll.isActive()) {
            m_scrollClock.start();
            m_scrollOwed = 0.0;
            m_scrolledPastEnd = 0;
        }
        m_autoScroll.start();
    } else {
        m_autoScroll.stop();
    }
}

double ViewerController::AutoScrollPixelsPerSecond() const {
    // The pace the options set: a scroll distance each interval, as when the page moved
    // in steps, now spread over many small ones.
    const auto& options = m_settings.Options();
    // A distance of 20 px and an interval of 500 ms give 40 px a second. The lower bound of 1 on
    // both keeps the page moving and prevents a division by zero.
    return 1000.0 * std::max(options.ScrollDist, 1) / std::max(options.ASInterval, 1);
}

void ViewerController::AutoScrollTick() {
    // Pixels owed for the time since the last tick; a stall of the window (a page being
    // built) is not made up with a jump.
    const qint64 elapsed = std::min<qint64>(m_scrollClock.restart(), 4 * kAutoScrollTick);
    if (m_busy.IsBusy() || !m_settings.Options().AutoScroll || !m_book.HasDocument() ||
        !m_page.HasPage())
        return;
    m_scrollOwed += AutoScrollPixelsPerSecond() * double(elapsed) / 1000.0;
    // Only whole pixels can be scrolled; the fraction stays owed. At 40 px a second and 16 ms a
    // tick, 0.64 px is due: the first tick moves nothing, the second has 1.28, moves 1 and keeps
    // 0.28.
    const int pixels = int(m_scrollOwed);
    if (pixels <= 0) return;
    m_scrollOwed -= pixels;
    if (!m_page.AtEnd()) {
        m_page.ScrollBy(pixels);
        return;
    }
    // At the chapter's end the last screen stays as long as it takes to scroll past it,
    // then the next part or chapter comes up at its top and the scrolling goes on.
    m_scrolledPastEnd += pixels;
    if (m_scrolledPastEnd < m_page.ViewHeight()) return;
    // Reset before moving on. At the end of the last chapter there is nowhere to go, and the next
    // attempt then waits for another screen's worth of pixels.
    m_scrolledPastEnd = 0;
    PageOnPastEnd();
}

void ViewerController::ChangeAutoScrollSpeed(int steps) {
    if (!IsAutoScrolling() || steps == 0) return;
    // A tenth faster or slower a step, as a shorter or longer interval for the same
    // distance, so the stored options say the pace.
    const int interval = m_settings.Options().ASInterval;
    // Kept as a double through the loop so that rounding happens once: two steps faster from 1000
    // ms give 826.4, stored as 826 if the limits allow. AutoScrollTick reads the option each time,
    // so the new pace holds from its next tick.
    double changed = interval;
    for (int i = 0; i < std::abs(steps); ++i)
        changed = steps > 0 ? changed / 1.1 : changed * 1.1;
    const int next =
        std::clamp(int(std::lround(changed)), vlm::kMinScrollInterval, vlm::kMaxScrollInterval);
    if (next != interval)
        m_settings.ChangeOptions(
            [next](vlm::ReaderOptions& options) { options.ASInterval = next; });
    m_dialogs.ShowStatus("Scrolling at " +
                         std::to_string(std::lround(AutoScrollPixelsPerSecond())) +
                         " pixels a second");
}

void ViewerController::StopAutoScroll() {
    m_autoScroll.stop();
}

// The choice is remembered in m_barsLive because ShowSectionPart stops the timer while it works
// and has to know whether to start it again.
void ViewerController::SetBarRefreshRunning(bool running) {
    m_barsLive = running;
    if (running)
        m_barRefresh.start();
    else
        m_barRefresh.stop();
}

// The logo's name here must match the one PageImagePath accepts when no book is open, and the
// "open:" links are answered by OnLinkClicked.
std::vector<std::string> ViewerController::WelcomePage() const {
    const auto& options = m_settings.Options();
    const std::string bg = vlm::ColorToHtml(options.BG, m_colors);
    const std::string fore = vlm::ColorToHtml(options.Fore, m_colors);
    return {
        "<html>",
        "\t<head>",
        "\t\t<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">",
        "\t\t<title>VLMReader - New</title>",
        "\t</head>",
        "<body bgcolor=\"" + bg + "\" color=\"" + fore + "\">",
        "",
        "<P align=\"left\"><img src=\"help/img/VLMLogo.png\"><BR><B><U>Welcome to "
        "VLMReader</U></B></p>",
        "<hr align=\"left\" width=30%>",
        "<BR>",
        "<p>This application allows you to view VLM and STXT files as e-book documents, with a "
        "fully customizable viewer that you can set to be comfortable for your reading habits</p>",
        "<p>You're seeing this because you have started the reader with no document to open, or "
        "haven't loaded a previously read document.  To open a document it's very simple, just "
        "right click",
        "anywhere here and choose the <a href=\"open:\">Open</a> option on the popup menu, or use "
        "the <a href=\"open:\">Open</a> icon on the toolbar if that's visible currently.</p>",
        "<p><U>The Library</U></p>",
        "<p>At the bottom of the screen if this is a new installation, or you have yet to hide it "
        "there is the library.  This is a very useful feature that allows you to collect documents "
        "in a sortable, searchable and indexed library.</p>",
        "<p>There is much you can do with the library and by default it will add any opened "
        "documents to it, you can turn this feature off in the options should you so wish "
        "though.</p>",
        "<p>If you have added anything to the library, simply double click an entry to load it "
        "into the reader/viewer.</p>",
        "<p><U>Contacting Us</U></p>",
        std::string("<P>If you have suggestions, or ideas or have found a bug you can <a href=\"") +
            MakerLinks::kContact + "\">Contact Us</a></p>",
        "<hr align=\"center\" width=30%>",
        std::string("<P align=\"center\"><a href=\"") + MakerLinks::kWebsite +
            "\">Veltrane Design</a></p>",
        "</body></html>",
    };
}

void ViewerController::ShowWelcomePage() {
    // Nothing is drawn while the window is hidden, so the welcome page has to be asked for again
    // once the window is up.
    if (!m_page.window()->isVisible()) return;
    ApplyViewerSettings(true);
    std::string html;
    for (const auto& line : WelcomePage())
        html += line + "\r\n";
    m_page.ShowPage(Q(html));
}

} // namespace vlmapp
