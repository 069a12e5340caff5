#pragma once
// htmPreview: the page view. A QTextBrowser that never follows links or reads files by
// itself: link clicks come out as HotClick, and the only resources it loads are images,
// through the ImageRequest callback, from regular files under a size cap.

#include <QSet>
#include <QTextBrowser>
#include <functional>

#include "text/Color.h"

namespace vlmapp {

struct ViewerSettings {
    vlm::TColor fore = vlm::clBlack;
    vlm::TColor background = vlm::clWhite;
    int fontSize = 12;
    QString fontFace = "Times New Roman";
    QString typeFace = "Courier New";
    vlm::TColor link = vlm::clBlue;
    vlm::TColor activeLink = vlm::clRed;
    vlm::TColor visitedLink = vlm::clPurple;
    bool underlineLinks = true;
    bool canSelect = true;
};

class HtmlPanel : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr qint64 kMaxImageBytes = 64 << 20;

    explicit HtmlPanel(QWidget* parent = nullptr);

    // Resolves an image source to a file path (HTMLGetImageX); empty for none.
    using ImageResolver = std::function<QString(const QString& source)>;
    void SetImageResolver(ImageResolver resolver) { m_resolver = std::move(resolver); }

    void ApplySettings(const ViewerSettings& settings, const vlm::SystemColorTable& colors);
    // Shows a page; the scroll position goes back to the top.
    void ShowPage(const QString& html);
    bool HasPage() const { return m_hasPage; }

    int ScrollPosition() const;
    void SetScrollPosition(int position);
    int ScrollStep() const;
    void SetScrollStep(int pixels);

    // Loads an image file with an allocation limit; a null image for anything unreadable.
    static QImage LoadImageFile(const QString& path);

signals:
    void HotClick(const QString& target);
    // A click into the page or the focus entering or leaving it.
    void Touched();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString MarkVisited(const QString& html) const;

    ImageResolver m_resolver;
    QSet<QString> m_visited;
    QString m_visitedColor;
    bool m_hasPage = false;
};

} // namespace vlmapp
