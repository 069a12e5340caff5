#pragma once
// The whole window in the page's colours. A dark or tinted page (the Night and Sepia
// themes, or colours of the reader's own) beside white panels, lists and menus glares;
// so while the page's background is not the plain white one, the application's palette
// is made from the page's background and text colours, and every panel, list, menu,
// dialog and the status bar follows. Back on a white page the palette the program
// started with comes back.

#include <QPalette>
#include <optional>

#include "core/options/ReaderOptions.h"
#include "core/text/Color.h"

namespace vlmapp {

class WindowColours {
public:
    // Takes the application's palette as the normal one; the application must exist.
    WindowColours();
    // Gives the application its normal palette back.
    ~WindowColours();
    WindowColours(const WindowColours&) = delete;
    WindowColours& operator=(const WindowColours&) = delete;
    // The palette for the options' page colours; does nothing when they did not change.
    void Apply(const vlm::ReaderOptions& options, const vlm::SystemColorTable& colors);
    bool Tinted() const { return m_tinted; }

    // The palette made from a page's background and text colours.
    static QPalette PaletteFor(const QColor& background, const QColor& text, const QColor& link);

private:
    QPalette m_normal;
    bool m_tinted = false;
    std::optional<std::pair<QRgb, QRgb>> m_applied; // background and text applied last
};

} // namespace vlmapp
