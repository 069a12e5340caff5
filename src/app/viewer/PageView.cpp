#include "app/viewer/PageView.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QWheelEvent>

namespace vlmapp {

namespace {
QString Html(vlm::Color color, const vlm::SystemColorTable& colors) {
    return QString::fromStdString(vlm::ColorToHtml(color, colors));
}
QColor ToQColor(vlm::Color color, const vlm::SystemColorTable& colors) {
    const QString html = Html(color, colors);
    return html.isEmpty() ? QColor() : QColor(html);
}

// The whole of a regular file of at most `cap` bytes; false for anything else. The open
// never waits (a FIFO or a device is refused after fstat, before any read) and never
// follows a final symlink: the path was resolved before, so a symlink there now was put
// there since.
bool ReadRegularFile(const QString& path, qint64 cap, QByteArray& bytes) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= cap;
    if (ok) {
        // One byte more than fstat said, to notice a file that grows while we read it.
        bytes.resize(qsizetype(info.st_size) + 1);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            done += got;
        }
        ok = ok && done <= info.st_size;
        bytes.truncate(done);
    }
    ::close(fd);
    return ok;
}

bool WithinPixelCaps(const QSize& size) {
    return size.width() <= PageView::kMaxImageSide && size.height() <= PageView::kMaxImageSide &&
           qint64(size.width()) * size.height() <= PageView::kMaxImagePixels;
}

QImage DecodeImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(PageView::kImageAllocationLimitMB);
    // The header tells the size of most formats: refuse a huge picture before decoding it.
    const QSize announced = reader.size();
    if (announced.isValid() && !WithinPixelCaps(announced)) return {};
    QImage image = reader.read();
    if (image.isNull() || !WithinPixelCaps(image.size())) return {};
    return image;
}
} // namespace

PageView::PageView(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("htmPreview");
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalScrollBar()->setSingleStep(150);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString target = url.toString();
        m_visited.insert(target);
        emit LinkClicked(target);
    });
    // A position restored before the page had its height is put back when it gets it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_restoreTarget >= 0) verticalScrollBar()->setValue(std::min(m_restoreTarget, maximum));
    });
    // Dragging or clicking the scroll bar is the reader's own move; so is any other move
    // that is not the page's height cutting the position short while it grows.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_restoreTarget = -1; });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_restoreTarget >= 0 && value != m_restoreTarget &&
            value != verticalScrollBar()->maximum())
            m_restoreTarget = -1;
    });
}

void PageView::ApplySettings(const ViewerSettings& settings, const vlm::SystemColorTable& colors) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(settings.fore, colors));
    pal.setColor(QPalette::Base, ToQColor(settings.background, colors));
    pal.setColor(QPalette::Link, ToQColor(settings.link, colors));
    pal.setColor(QPalette::LinkVisited, ToQColor(settings.visitedLink, colors));
    setPalette(pal);
    QFont font(settings.fontFace);
    // Sizes are pixels, as in the page's own style block.
    font.setPixelSize(settings.fontSize > 0 ? settings.fontSize : 12);
    document()->setDefaultFont(font);
    m_columnMargin = -1; // the margins are measured in the text's size
    ApplyTextColumn();
    m_visitedColor = Html(settings.visitedLink, colors);
    m_lineSpacing = std::clamp(settings.lineSpacing, 50, 400);
    QString sheet =
        QString("a { color: %1; text-decoration: %2; }\n"
                "a:hover { color: %3; }\n"
                "pre, code, tt, kbd, samp { font-family: \"%4\"; }\n")
            .arg(Html(settings.link, colors), settings.underlineLinks ? "underline" : "none",
                 Html(settings.activeLink, colors), settings.typeFace);
    // Only when asked for: the face's own spacing is laid out faster than a proportion.
    if (m_lineSpacing != 100)
        sheet += QString("p, li, td, dd, dt, blockquote, div { line-height: %1%; }\n")
                     .arg(m_lineSpacing);
    document()->setDefaultStyleSheet(sheet);
    // No keyboard selection: it puts a caret into the page, and the arrow keys would move
    // that instead of the page. Text is selected with the mouse; Tab still reaches links.
    Qt::TextInteractionFlags flags = Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
    if (settings.canSelect) flags |= Qt::TextSelectableByMouse;
    setTextInteractionFlags(flags);
}

QString PageView::MarkVisited(const QString& html) const {
    if (m_visited.isEmpty() || m_visitedColor.isEmpty()) return html;
    QString out = html;
    for (const QString& target : m_visited) {
        const QString escaped = QRegularExpression::escape(target);
        const QRegularExpression anchor("<a(\\s[^>]*href=\"" + escaped + "\"[^>]*)>",
                                        QRegularExpression::CaseInsensitiveOption);
        out.replace(anchor, "<a style=\"color:" + m_visitedColor + "\"\\1>");
    }
    return out;
}

void PageView::ShowPage(const QString& html) {
    m_restoreTarget = -1;
    m_marks.clear();
    setExtraSelections({});
    m_softHyphens = html.contains(QChar(0x00AD));
    setHtml(MarkVisited(html));
    // Where the soft hyphens stand in the document, so that positions in the text the
    // reader sees (copy, find, highlights) map to the document's and back at once.
    m_hyphenAt.clear();
    if (m_softHyphens) {
        const QString raw = document()->toRawText();
        for (qsizetype i = raw.indexOf(QChar(0x00AD)); i >= 0;
             i = raw.indexOf(QChar(0x00AD), i + 1))
            m_hyphenAt.push_back(int(i));
    }
    m_columnMargin = -1; // a new document has the default frame
    ApplyTextColumn();
    m_hasPage = true;
    verticalScrollBar()->setValue(0);
}

void PageView::LayOutNow() {
    // Qt lays a long page out in parts and sets the scroll range when it is done; a
    // position set before that would be cut to the part laid out so far.
    const qreal height = document()->documentLayout()->documentSize().height();
    QScrollBar* bar = verticalScrollBar();
    const int maximum = std::max(0, int(std::ceil(height)) - viewport()->height());
    if (bar->maximum() < maximum) bar->setRange(0, maximum);
}

int PageView::ScrollPosition() const {
    return verticalScrollBar()->value();
}

double PageView::ScrollFraction() const {
    const QScrollBar* bar = verticalScrollBar();
    const int height = bar->maximum() + bar->pageStep();
    return height > 0 ? double(bar->value()) / height : 0.0;
}

void PageView::SetScrollPosition(int position) {
    LayOutNow();
    m_restoreTarget = std::max(position, 0);
    verticalScrollBar()->setValue(m_restoreTarget);
}
void PageView::ScrollBy(int pixels) {
    m_restoreTarget = -1;
    LayOutNow();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + pixels);
}
bool PageView::AtEnd() {
    LayOutNow();
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}
void PageView::ScrollToEnd() {
    LayOutNow();
    m_restoreTarget = -1;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
int PageView::PageHeight() const {
    return int(std::ceil(document()->documentLayout()->documentSize().height()));
}
int PageView::ViewHeight() const {
    return viewport()->height();
}
int PageView::LineStep() const {
    const int face = QFontMetrics(document()->defaultFont()).lineSpacing();
    return std::max(face * m_lineSpacing / 100, 1);
}

int PageView::TopTextPosition() const {
    return TextPositionOf(cursorForPosition(QPoint(std::max(m_columnMargin, 0) + 2, 1)).position());
}

int PageView::TextPositionOf(int documentPosition) const {
    // Minus the soft hyphens before it.
    const auto before = std::lower_bound(m_hyphenAt.begin(), m_hyphenAt.end(), documentPosition);
    return documentPosition - int(before - m_hyphenAt.begin());
}

int PageView::DocumentPositionOf(int textPosition) const {
    // Plus the soft hyphens before it: the k-th hyphen (from 0) comes before text position
    // t exactly when its own position minus k is at most t, which grows with k.
    std::size_t low = 0, high = m_hyphenAt.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (m_hyphenAt[mid] - int(mid) <= textPosition)
            low = mid + 1;
        else
            high = mid;
    }
    return textPosition + int(low);
}

void PageView::ScrollToTextPosition(int position) {
    LayOutNow();
    QTextCursor cursor(document());
    cursor.setPosition(
        std::clamp(DocumentPositionOf(position), 0, std::max(document()->characterCount() - 1, 0)));
    const int top = verticalScrollBar()->value() + cursorRect(cursor).top();
    SetScrollPosition(top);
}

void PageView::ScrollToAnchorName(const QString& name) {
    LayOutNow();
    scrollToAnchor(name);
}

void PageView::SetMaxTextWidth(int pixels) {
    m_maxTextWidth = std::max(pixels, 0);
    ApplyTextColumn();
}

int PageView::ColumnMargin(int viewWidth, int maxTextWidth, int em) {
    // Text never touches the page's edges: a side margin of one em, less on a narrow page.
    const int side = std::clamp(std::min(em, viewWidth / 20), 0, 64);
    if (maxTextWidth <= 0) return side;
    // Long lines across a wide screen are hard to follow: past the widest column (the
    // option, and never more than about seventy letters of the text's size) the text is
    // centred, with the page's own colour either side.
    const int column = std::min(maxTextWidth, kComfortableLineEms * std::max(em, 1));
    return std::max((viewWidth - column) / 2, side);
}

void PageView::ApplyTextColumn() {
    const int em = std::max(document()->defaultFont().pixelSize(), 1);
    const int margin = ColumnMargin(viewport()->width(), m_maxTextWidth, em);
    if (margin == m_columnMargin) return;
    m_columnMargin = margin;
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal base = document()->documentMargin();
    format.setLeftMargin(base + margin);
    format.setRightMargin(base + margin);
    // Some air above the first line and below the last, as on a printed page.
    format.setTopMargin(base + em / 2);
    format.setBottomMargin(base + em / 2);
    root->setFrameFormat(format);
}

void PageView::resizeEvent(QResizeEvent* event) {
    // A narrower or wider page reflows its text: the line the reader was at stays at the
    // top (full screen, a panel shown or hidden, the window reaching its final size
    // after a position was restored).
    const bool reflows = event->oldSize().width() != event->size().width();
    const int top =
        m_hasPage && reflows && verticalScrollBar()->value() > 0 ? TopTextPosition() : -1;
    QTextBrowser::resizeEvent(event);
    ApplyTextColumn();
    if (top >= 0) ScrollToTextPosition(top);
}

QTextCursor PageView::FindText(const QTextDocument& document, const QString& text,
                               const QTextCursor& from, bool matchCase, bool wholeWords,
                               bool softHyphens) {
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWords) flags |= QTextDocument::FindWholeWords;
    const QString softHyphen(QChar(0x00AD));
    if (!softHyphens || text.isEmpty() || text.contains(softHyphen))
        return document.find(text, from, flags);
    // A soft hyphen may stand between any two characters of the text.
    QString pattern;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0) pattern += "\\x{00AD}?";
        pattern += QRegularExpression::escape(text.mid(i, 1));
    }
    QRegularExpression expression(pattern);
    if (!matchCase) expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return document.find(expression, from, flags);
}

bool PageView::HighlightMatch(const QString& text, int occurrence, bool matchCase,
                              bool wholeWords) {
    // The occurrence counts as in the chapter's text; where the page shows that text
    // differently (a placeholder filled in, raw HTML), the last one found is marked.
    QTextCursor found(document());
    QTextCursor last;
    for (int i = 0; i <= occurrence; ++i) {
        found = FindText(*document(), text, found, matchCase, wholeWords, m_softHyphens);
        if (found.isNull()) {
            found = last;
            break;
        }
        last = found;
    }
    if (found.isNull()) {
        setExtraSelections({});
        return false;
    }
    QTextEdit::ExtraSelection mark;
    mark.cursor = found;
    mark.format.setBackground(QColor(255, 214, 0));
    mark.format.setForeground(QColor(Qt::black));
    setExtraSelections({mark});
    // A third of the way down: the hit with some of what leads up to it.
    LayOutNow();
    const int top =
        verticalScrollBar()->value() + cursorRect(found).top() - viewport()->height() / 3;
    SetScrollPosition(std::max(top, 0));
    return true;
}

QString PageView::HighlightedText() const {
    const auto marks = extraSelections();
    return marks.isEmpty() ? QString() : marks.first().cursor.selectedText().remove(QChar(0x00AD));
}

QMimeData* PageView::createMimeDataFromSelection() const {
    QMimeData* data = QTextBrowser::createMimeDataFromSelection();
    if (!data || !m_softHyphens) return data;
    const QChar softHyphen(0x00AD);
    if (data->hasHtml()) data->setHtml(data->html().remove(softHyphen).remove("&shy;"));
    if (data->hasText()) data->setText(data->text().remove(softHyphen));
    return data;
}

void PageView::SetMarks(std::vector<PageMark> marks) {
    std::sort(marks.begin(), marks.end(),
              [](const PageMark& a, const PageMark& b) { return a.start < b.start; });
    if (marks.empty() && m_marks.empty()) return;
    for (PageMark& mark : marks) {
        const int start = DocumentPositionOf(mark.start);
        mark.length = DocumentPositionOf(mark.start + mark.length) - start;
        mark.start = start;
    }
    m_marks = std::move(marks);
    viewport()->update();
}

std::vector<QRect> PageView::MarkRects(const PageMark& mark) const {
    std::vector<QRect> rects;
    const int end = mark.start + mark.length;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (QTextBlock block = document()->findBlock(mark.start);
         block.isValid() && block.position() < end; block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines || lines->lineCount() == 0) continue; // not laid out yet: not in view
        const QRectF box = layout->blockBoundingRect(block);
        const int from = std::max(mark.start - block.position(), 0);
        const int to = std::min(end - block.position(), block.length() - 1);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int lineStart = line.textStart(), lineEnd = lineStart + line.textLength();
            if (lineEnd <= from || lineStart >= to) continue;
            const qreal x1 = line.cursorToX(std::max(from, lineStart));
            const qreal x2 = line.cursorToX(std::min(to, lineEnd));
            const QRectF rect(box.left() + std::min(x1, x2), box.top() + line.y(),
                              std::abs(x2 - x1), line.height());
            rects.push_back(rect.toAlignedRect().translated(-scrolled));
        }
    }
    return rects;
}

void PageView::paintEvent(QPaintEvent* event) {
    QTextBrowser::paintEvent(event);
    if (m_marks.empty()) return;
    // The characters in the part of the page being painted; the lines there are laid out.
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect area = event->rect().translated(scrolled);
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const int first = layout->hitTest(QPointF(0, area.top()), Qt::FuzzyHit);
    const int last = layout->hitTest(QPointF(area.right(), area.bottom()), Qt::FuzzyHit);
    if (first < 0 || last < 0) return;
    const auto found = extraSelections();
    const int foundStart = found.isEmpty() ? -1 : found.first().cursor.selectionStart();
    const int foundEnd = found.isEmpty() ? -1 : found.first().cursor.selectionEnd();

    const QColor base = palette().color(QPalette::Base);
    const bool dark = base.lightness() < 128;
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    // Multiplying keeps dark text dark on a light page; screening keeps light text light
    // on a dark one. The colour is a pale or a deep shade of the mark's own to that end.
    painter.setCompositionMode(dark ? QPainter::CompositionMode_Screen
                                    : QPainter::CompositionMode_Multiply);
    for (const PageMark& mark : m_marks) {
        if (mark.start > last) break;
        if (mark.start + mark.length < first) continue;
        if (mark.start < foundEnd && foundStart < mark.start + mark.length) continue;
        const QColor& c = mark.colour;
        const QColor tint =
            dark ? QColor(c.red() * 45 / 100, c.green() * 45 / 100, c.blue() * 45 / 100)
                 : QColor(255 - (255 - c.red()) * 45 / 100, 255 - (255 - c.green()) * 45 / 100,
                          255 - (255 - c.blue()) * 45 / 100);
        for (const QRect& rect : MarkRects(mark))
            painter.fillRect(rect, tint);
    }
}

std::optional<std::pair<int, int>> PageView::ChosenRange() const {
    const QTextCursor selected = textCursor();
    if (selected.hasSelection())
        return std::pair(TextPositionOf(selected.selectionStart()),
                         TextPositionOf(selected.selectionEnd()));
    const auto found = extraSelections();
    if (!found.isEmpty() && found.first().cursor.hasSelection())
        return std::pair(TextPositionOf(found.first().cursor.selectionStart()),
                         TextPositionOf(found.first().cursor.selectionEnd()));
    return std::nullopt;
}

int PageView::TextPositionAt(const QPoint& point) const {
    const int at = document()->documentLayout()->hitTest(
        point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), Qt::ExactHit);
    return at < 0 ? at : TextPositionOf(at);
}

void PageView::PageForward() {
    LayOutNow();
    const QScrollBar* bar = verticalScrollBar();
    if (bar->value() >= bar->maximum()) {
        emit NextSectionWanted();
        return;
    }
    // One line of the old screen stays in sight, to read on from.
    ScrollBy(std::max(viewport()->height() - LineStep(), LineStep()));
}

void PageView::PageBack() {
    if (verticalScrollBar()->value() <= 0) {
        emit PreviousSectionWanted(true);
        return;
    }
    ScrollBy(-std::max(viewport()->height() - LineStep(), LineStep()));
}

void PageView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    const bool control = modifiers == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        if (plain) return PageForward();
        if (shift) return PageBack();
        break;
    case Qt::Key_PageDown:
        if (plain) return PageForward();
        break;
    case Qt::Key_PageUp:
        if (plain) return PageBack();
        break;
    case Qt::Key_Down:
        if (plain) return ScrollBy(3 * LineStep());
        break;
    case Qt::Key_Up:
        if (plain) return ScrollBy(-3 * LineStep());
        break;
    case Qt::Key_Home:
        if (plain || control) return ScrollBy(-verticalScrollBar()->value());
        break;
    case Qt::Key_End:
        if (plain || control) return ScrollToEnd();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        if (plain || shift) {
            emit AutoScrollSpeedWanted(event->key() == Qt::Key_Minus ? -1 : 1);
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With text selected the arrows stay with the selection.
        if (plain && !textCursor().hasSelection()) {
            if (event->key() == Qt::Key_Left)
                emit PreviousSectionWanted(false);
            else
                emit NextSectionWanted();
            return;
        }
        break;
    default:
        break;
    }
    QTextBrowser::keyPressEvent(event);
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // The text size, kept by the reader (QTextEdit's own zoom would change the face
        // and be lost on the next chapter).
        m_wheelRemainder += event->angleDelta().y();
        const int steps = m_wheelRemainder / 120;
        m_wheelRemainder -= steps * 120;
        if (steps != 0) emit TextSizeWanted(steps);
        event->accept();
        return;
    }
    if (event->angleDelta().y() == 0 && event->pixelDelta().y() == 0) {
        QTextBrowser::wheelEvent(event);
        return;
    }
    // The desktop's number of lines per notch, in lines of the page's own text.
    int pixels = 0;
    if (!event->pixelDelta().isNull())
        pixels = -event->pixelDelta().y();
    else
        pixels = -event->angleDelta().y() * QApplication::wheelScrollLines() * LineStep() / 120;
    ScrollBy(pixels);
    event->accept();
}
int PageView::ScrollStep() const {
    return verticalScrollBar()->singleStep();
}
void PageView::SetScrollStep(int pixels) {
    verticalScrollBar()->setSingleStep(pixels);
}

QImage PageView::LoadImageFile(const QString& path) {
    QByteArray bytes;
    if (path.startsWith(":/")) {
        // The program's own pictures, compiled in.
        QFile resource(path);
        if (resource.size() > kMaxImageBytes || !resource.open(QIODevice::ReadOnly)) return {};
        // Read as large as it is: read(limit) would set aside the whole limit first.
        bytes = resource.readAll();
    } else if (!QDir::isAbsolutePath(path) || !ReadRegularFile(path, kMaxImageBytes, bytes)) {
        return {};
    }
    return DecodeImage(bytes);
}

QImage PageView::BlankImage() {
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

void PageView::mousePressEvent(QMouseEvent* event) {
    QTextBrowser::mousePressEvent(event);
    emit Touched();
}

void PageView::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    emit Touched();
}

void PageView::focusOutEvent(QFocusEvent* event) {
    QTextBrowser::focusOutEvent(event);
    emit Touched();
}

QImage PageView::LoadImage(const QUrl& name) const {
    // Pictures come from the book's folder or the program itself: never from the web,
    // another host, a file: URL or a data: URL.
    if (!m_resolver || !name.scheme().isEmpty() || !name.host().isEmpty()) return {};
    const QString source = name.path(QUrl::FullyDecoded);
    if (source.isEmpty()) return {};
    const QString path = m_resolver(source);
    return path.isEmpty() ? QImage() : LoadImageFile(path);
}

QVariant PageView::loadResource(int type, const QUrl& name) {
    // An invalid QVariant would make QTextDocument open the URL itself, so a refusal is
    // an empty answer of the requested kind (for a picture the blank one, see the
    // header). Style sheets and everything else that is not a picture are always refused.
    if (type == QTextDocument::ImageResource) {
        const QImage image = LoadImage(name);
        return image.isNull() ? BlankImage() : image;
    }
    if (type == QTextDocument::StyleSheetResource) return QString();
    return QByteArray();
}

} // namespace vlmapp
