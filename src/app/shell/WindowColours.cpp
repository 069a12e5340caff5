/*
 * Tints the whole application's palette to match the page colours the reader has chosen. Apply
 * turns the options into colours, skips the work when background and text are the ones last
 * applied, and installs a palette that PaletteFor mixes from them. A white background counts as no
 * tint and brings back the palette remembered at construction, as does the destructor while a tint
 * is on.
 */
#include "app/shell/WindowColours.h"

#include <QApplication>
#include <algorithm>

namespace vlmapp {

namespace {
QColor FromColor(vlm::Color color, const vlm::SystemColorTable& colors) {
    // An empty result becomes an invalid QColor, which callers test with isValid().
    const std::string html = vlm::ColorToHtml(color, colors);
    return html.empty() ? QColor() : QColor(QString::fromStdString(html));
}
// `from` moved a share `toward` the other colour.
QColor Mix(const QColor& from, const QColor& toward, double share) {
    // Adding 0.5 rounds to the nearest value; the clamp is needed because a negative share moves
    // away from `toward` and can leave 0 to 255.
    auto channel = [share](int a, int b) {
        return std::clamp(int(a + (b - a) * share + 0.5), 0, 255);
    };
    return QColor(channel(from.red(), toward.red()), channel(from.green(), toward.green()),
                  channel(from.blue(), toward.blue()));
}
} // namespace

// Must run before anything is tinted, since this copy is what a white page returns to.
WindowColours::WindowColours() : m_normal(QApplication::palette()) {}

WindowColours::~WindowColours() {
    if (m_tinted) QApplication::setPalette(m_normal);
}

QPalette WindowColours::PaletteFor(const QColor& background, const QColor& text,
                                   const QColor& link) {
    QPalette palette;
    // The panels a shade off the page, so the page still stands out among them.
    const QColor window = Mix(background, text, 0.06);
    // With a background channel of 240 and a text channel of 40, the window gets 228, the button
    // 216 and the dim ink 130.
    const QColor button = Mix(background, text, 0.12);
    const QColor dim = Mix(text, background, 0.45);
    // Each group is set explicitly, so disabled text is dimmed while active and inactive look
    // alike.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor ink = disabled ? dim : text;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, ink);
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, ink);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, ink);
        palette.setColor(group, QPalette::ToolTipBase, window);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, dim);
        palette.setColor(group, QPalette::BrightText, background);
        palette.setColor(group, QPalette::Highlight, Mix(background, text, 0.35));
        palette.setColor(group, QPalette::HighlightedText, background);
        // Without a usable link colour, links fall back to the text colour, which is known to be
        // valid here.
        palette.setColor(group, QPalette::Link, link.isValid() ? link : text);
        palette.setColor(group, QPalette::LinkVisited, link.isValid() ? link : text);
        // Negative shares push the bevel away from the text colour: from button 216 and text 40,
        // Light reaches 269 and is clamped to 255, while Midlight becomes 242.
        palette.setColor(group, QPalette::Light, Mix(button, text, -0.3));
        palette.setColor(group, QPalette::Midlight, Mix(button, text, -0.15));
        palette.setColor(group, QPalette::Mid, Mix(button, text, 0.25));
        palette.setColor(group, QPalette::Dark, Mix(button, text, 0.45));
        palette.setColor(group, QPalette::Shadow, Mix(background, QColor(Qt::black), 0.6));
    }
    return palette;
}

void WindowColours::Apply(const vlm::ReaderOptions& options, const vlm::SystemColorTable& colors) {
    const QColor background = FromColor(options.BG, colors);
    const QColor text = FromColor(options.Fore, colors);
    // Leaves before m_applied changes, so an unusable colour keeps the current palette and the
    // next valid pair is still compared with the last one applied.
    if (!background.isValid() || !text.isValid()) return;
    const std::pair<QRgb, QRgb> wanted{background.rgb(), text.rgb()};
    // Setting an application palette notifies every widget, so repeated calls with the same pair
    // stop here.
    if (m_applied == wanted) return;
    m_applied = wanted;
    const bool tinted = background != QColor(Qt::white);
    if (tinted)
        QApplication::setPalette(PaletteFor(background, text, FromColor(options.Link, colors)));
    else if (m_tinted)
        QApplication::setPalette(m_normal);
    // Remembered so that a white page restores the normal palette only after a tint, and otherwise
    // leaves the application palette alone.
    m_tinted = tinted;
}

} // namespace vlmapp
