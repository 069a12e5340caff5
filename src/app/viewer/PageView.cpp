#include "app/viewer/PageView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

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
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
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
    m_visitedColor = Html(settings.visitedLink, colors);
    document()->setDefaultStyleSheet(
        QString("a { color: %1; text-decoration: %2; }\n"
                "a:hover { color: %3; }\n"
                "pre, code, tt, kbd, samp { font-family: \"%4\"; }\n")
            .arg(Html(settings.link, colors), settings.underlineLinks ? "underline" : "none",
                 Html(settings.activeLink, colors), settings.typeFace));
    Qt::TextInteractionFlags flags = Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
    if (settings.canSelect) flags |= Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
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
    setHtml(MarkVisited(html));
    m_hasPage = true;
    verticalScrollBar()->setValue(0);
}

int PageView::ScrollPosition() const { return verticalScrollBar()->value(); }

double PageView::ScrollFraction() const {
    const QScrollBar* bar = verticalScrollBar();
    const int height = bar->maximum() + bar->pageStep();
    return height > 0 ? double(bar->value()) / height : 0.0;
}

void PageView::SetScrollFraction(double fraction) {
    (void)document()->documentLayout()->documentSize(); // the range of the page as laid out now
    const QScrollBar* bar = verticalScrollBar();
    SetScrollPosition(int(std::lround(fraction * (bar->maximum() + bar->pageStep()))));
}
void PageView::SetScrollPosition(int position) {
    // The scroll range is known only once the page is laid out: lay it out now, so a
    // position restored right after a page is shown is not cut to an empty page's range.
    (void)document()->documentLayout()->documentSize();
    verticalScrollBar()->setValue(position);
}
int PageView::ScrollStep() const { return verticalScrollBar()->singleStep(); }
void PageView::SetScrollStep(int pixels) { verticalScrollBar()->setSingleStep(pixels); }

QImage PageView::LoadImageFile(const QString& path) {
    QByteArray bytes;
    if (path.startsWith(":/")) {
        // The program's own pictures, compiled in.
        QFile resource(path);
        if (resource.size() > kMaxImageBytes || !resource.open(QIODevice::ReadOnly)) return {};
        bytes = resource.read(kMaxImageBytes + 1);
        if (bytes.size() > kMaxImageBytes) return {};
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
