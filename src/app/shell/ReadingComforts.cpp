#include "app/shell/ReadingComforts.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

#include "app/common/ReaderSettings.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/shell/ReaderCommands.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

namespace {
// Puts `size` pixels into one pane of a two-pane splitter and the rest in the other;
// keeps the sizes sensible when the splitter has no room yet.
void SetPane(QSplitter& splitter, int size, bool first) {
    const int total =
        splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
    const int whole = std::max(total, size + 200);
    splitter.setSizes(first ? QList<int>{size, whole - size} : QList<int>{whole - size, size});
}
} // namespace

ReadingComforts::ReadingComforts(const Parts& parts, ReaderSettings& settings,
                                 ViewerController& viewer, DocumentController& documents,
                                 LibraryController& libraryController)
    : m_parts(parts), m_settings(settings), m_viewer(viewer), m_documents(documents),
      m_libraryController(libraryController) {}

void ReadingComforts::SetFullScreen(bool on) {
    QMainWindow& window = m_parts.window;
    if (on == window.isFullScreen()) {
        m_parts.commands["actFullScreen"]->setChecked(on);
        return;
    }
    if (on) {
        m_beforeFullScreen = {m_parts.toolbar.isVisible(), m_parts.contents.isVisible(),
                              m_parts.library.isVisible(), window.isMaximized()};
        m_parts.toolbar.hide();
        m_parts.contents.hide();
        m_parts.library.hide();
        window.showFullScreen();
        m_parts.page.FocusPage();
    } else {
        m_parts.toolbar.setVisible(m_beforeFullScreen.toolbar);
        m_parts.contents.setVisible(m_beforeFullScreen.contents);
        m_parts.library.setVisible(m_beforeFullScreen.library);
        if (m_beforeFullScreen.maximized)
            window.showMaximized();
        else
            window.showNormal();
    }
    m_parts.commands["actFullScreen"]->setChecked(on);
}

bool ReadingComforts::TakeKey(const QKeyEvent& event) {
    // Escape reaches the window when nothing inside took it (the find bar takes it first).
    if (event.key() != Qt::Key_Escape || !m_parts.window.isFullScreen()) return false;
    SetFullScreen(false);
    return true;
}

void ReadingComforts::ChangeTextSize(int steps) {
    m_viewer.ChangeTextSize(steps);
}

void ReadingComforts::ResetTextSize() {
    // The size a first start chooses for this screen: the shipped one is far too large
    // for most screens, and going back should not mean going there.
    m_viewer.ResetTextSize(FirstStartSizes().fontSize);
}

void ReadingComforts::ShowPanelsAsSet() {
    const auto& options = m_settings.Options();
    const ReaderCommands& c = m_parts.commands;
    const bool maximized = m_libraryController.IsMaximized();
    m_parts.toolbar.setVisible(options.ShowToolbar);
    c["actToolbar"]->setChecked(options.ShowToolbar);
    m_parts.contents.setVisible(options.ShowTOC && !maximized);
    c["actnavTOC"]->setChecked(options.ShowTOC);
    if (!options.ShowLibrary && maximized) m_libraryController.ToggleMaximized();
    m_parts.library.setVisible(options.ShowLibrary || m_libraryController.IsMaximized());
    c["actLibrary"]->setChecked(options.ShowLibrary);
    c["actFileAutoScrollToggle"]->setChecked(options.AutoScroll);
}

void ReadingComforts::SetLibraryMaximized(bool maximized) {
    m_parts.contentsBeside.setVisible(!maximized);
    m_viewer.SetBarRefreshRunning(!maximized);
    m_documents.SetPeriodicSaveRunning(!maximized);
    if (maximized) {
        m_parts.library.show();
        m_viewer.StopAutoScroll();
    } else {
        m_parts.library.setVisible(m_settings.Options().ShowLibrary);
        m_parts.contents.setVisible(m_settings.Options().ShowTOC);
        const QList<int> sizes = m_parts.libraryBelow.sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            const int height = std::min(m_settings.Layout().LibraryHeight, std::max(total - 50, 0));
            m_parts.libraryBelow.setSizes({total - height, height});
        }
        m_viewer.ApplyAutoScroll();
    }
    m_parts.commands["actLibraryMaximize"]->setChecked(maximized);
}

vlm::FirstStartSizes ReadingComforts::FirstStartSizes() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return vlm::FirstStartSizesFor(screen->availableGeometry().height(),
                                   m_parts.library.minimumSizeHint().height());
}

void ReadingComforts::ApplyPanelSizes() {
    const auto& layout = m_settings.Layout();
    SetPane(m_parts.libraryBelow, layout.LibraryHeight, false);
    SetPane(m_parts.contentsBeside, layout.TOCWidth, true);
    m_parts.library.SetIndexTreeWidth(layout.QuickWidth);
}

void ReadingComforts::ApplyWindowGeometry() {
    const auto& layout = m_settings.Layout();
    if (layout.WindowWidth <= 0 || layout.WindowHeight <= 0) return;
    QRect wanted(layout.WindowLeft, layout.WindowTop, layout.WindowWidth, layout.WindowHeight);
    // A desktop that shrank since (a screen unplugged) must not leave the window out of
    // reach: it is moved and cut to fit the screen it was on (or the main one).
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        wanted.setWidth(std::min(wanted.width(), room.width()));
        wanted.setHeight(std::min(wanted.height(), room.height()));
        wanted.moveLeft(std::clamp(wanted.left(), room.left(), room.right() - wanted.width() + 1));
        wanted.moveTop(std::clamp(wanted.top(), room.top(), room.bottom() - wanted.height() + 1));
    }
    m_parts.window.setGeometry(wanted); // the inside of the window, as geometry() gave it
}

void ReadingComforts::ShowAsLastLeft() {
    if (m_settings.Layout().WindowMaximized || m_settings.Layout().WindowWidth <= 0)
        m_parts.window.showMaximized();
    else
        m_parts.window.show();
}

void ReadingComforts::KeepReadingAreaLarge() {
    // The library shares the window with the page; it gets at most two fifths.
    const QList<int> sizes = m_parts.libraryBelow.sizes();
    if (sizes.size() != 2 || !m_parts.library.isVisible()) return;
    const int total = sizes[0] + sizes[1];
    const int most = total * 2 / 5;
    if (total > 0 && sizes[1] > most) m_parts.libraryBelow.setSizes({total - most, most});
}

vlm::WindowLayout ReadingComforts::LayoutOnScreen(bool windowPlace) const {
    vlm::WindowLayout layout = m_settings.Layout();
    const LibraryPanel& library = m_parts.library;
    // A maximised library fills the window; its height to come back to is the stored one.
    if (library.isVisible() && !m_libraryController.IsMaximized())
        layout.LibraryHeight = library.height();
    if (m_parts.contents.isVisible()) layout.TOCWidth = m_parts.contents.width();
    if (const int width = library.IndexTreeWidth(); width >= 0) layout.QuickWidth = width;
    // The window's place: full screen and maximised come back to the normal size.
    if (windowPlace) {
        const QMainWindow& window = m_parts.window;
        const bool fullScreen = window.isFullScreen();
        layout.WindowMaximized = fullScreen ? m_beforeFullScreen.maximized : window.isMaximized();
        const QRect normal =
            (window.isMaximized() || fullScreen) ? window.normalGeometry() : window.geometry();
        if (normal.width() > 0 && normal.height() > 0) {
            layout.WindowLeft = normal.left();
            layout.WindowTop = normal.top();
            layout.WindowWidth = normal.width();
            layout.WindowHeight = normal.height();
        }
    }
    return layout;
}

} // namespace vlmapp
