/*
 * Shows HTML pages in a text browser that reports link clicks through a signal and does not
 * navigate. ApplySettings turns the settings into palette, default font and style sheet; the sheet
 * takes effect when ShowPage parses HTML, so settings must come before the page they style.
 * Clicked targets gather in m_visited across pages, and ShowPage recolours their links through
 * MarkVisited. Image requests pass from loadResource to the resolver and then to LoadImageFile.
 */
#include "viewer/HtmlPanel.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

namespace vlmapp {

namespace {
QString Html(vlm::TColor color, const vlm::SystemColorTable& colors) {
    return QString::fromStdString(vlm::ColorToHtml(color, colors));
}
QColor ToQColor(vlm::TColor color, const vlm::SystemColorTable& colors) {
    const QString html = Html(color, colors);
    return html.isEmpty() ? QColor() : QColor(html);
}
} // namespace

HtmlPanel::HtmlPanel(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("htmPreview");
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalScrollBar()->setSingleStep(150);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString target = url.toString();
        // Recorded before the signal goes out, so a slot that shows the next page at once already
        // gets this link in the visited colour.
        m_visited.insert(target);
        emit HotClick(target);
    });
}

void HtmlPanel::ApplySettings(const ViewerSettings& settings, const vlm::SystemColorTable& colors) {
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
    // Qt applies a default style sheet only to HTML set afterwards: a page already on show keeps
    // its old link styling until the next ShowPage.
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

QString HtmlPanel::MarkVisited(const QString& html) const {
    // An empty visited colour turns the marking off; it would otherwise produce a style with no
    // value.
    if (m_visited.isEmpty() || m_visitedColor.isEmpty()) return html;
    QString out = html;
    for (const QString& target : m_visited) {
        const QString escaped = QRegularExpression::escape(target);
        const QRegularExpression anchor("<a(\\s[^>]*href=\"" + escaped + "\"[^>]*)>",
                                        QRegularExpression::CaseInsensitiveOption);
        // The inline style outranks the sheet's rule for links. With the colour "#800080" and
        // target "two.htm", <a href="two.htm"> becomes <a style="color:#800080" href="two.htm">;
        // \1 puts the original attributes back.
        out.replace(anchor, "<a style=\"color:" + m_visitedColor + "\"\\1>");
    }
    return out;
}

void HtmlPanel::ShowPage(const QString& html) {
    setHtml(MarkVisited(html));
    m_hasPage = true;
    verticalScrollBar()->setValue(0);
}

int HtmlPanel::ScrollPosition() const { return verticalScrollBar()->value(); }
void HtmlPanel::SetScrollPosition(int position) { verticalScrollBar()->setValue(position); }
int HtmlPanel::ScrollStep() const { return verticalScrollBar()->singleStep(); }
void HtmlPanel::SetScrollStep(int pixels) { verticalScrollBar()->setSingleStep(pixels); }

QImage HtmlPanel::LoadImageFile(const QString& path) {
    const QFileInfo info(path);
    // The limit is inclusive: 64 << 20 is 67108864 bytes, and a file of exactly that size is still
    // read. A directory or a missing path fails isFile.
    if (!info.isFile() || info.size() > kMaxImageBytes) return {};
    QImageReader reader(path);
    reader.setAllocationLimit(256); // megabytes of decoded pixels
    QImage image = reader.read();
    return image;
}

void HtmlPanel::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so listeners to Touched find the text cursor already updated by
    // the click.
    QTextBrowser::mousePressEvent(event);
    emit Touched();
}

void HtmlPanel::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    emit Touched();
}

void HtmlPanel::focusOutEvent(QFocusEvent* event) {
    QTextBrowser::focusOutEvent(event);
    emit Touched();
}

QVariant HtmlPanel::loadResource(int type, const QUrl& name) {
    // Calling an empty std::function throws, so the resolver is tested before it is used.
    if (type != QTextDocument::ImageResource || !m_resolver) return {};
    const QString path = m_resolver(name.toString());
    if (path.isEmpty()) return {};
    const QImage image = LoadImageFile(path);
    if (image.isNull()) return {};
    return image;
}

} // namespace vlmapp
