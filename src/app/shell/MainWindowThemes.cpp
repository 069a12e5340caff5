// What the settings dialog changes in the window besides the page.

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/shell/MainWindow.h"

namespace vlmapp {

void MainWindow::ApplyPanelOptions() {
    const auto& options = m_readerSettings.Options();
    m_toolbar->setVisible(options.ShowToolbar);
    m_toolbarAction->setChecked(options.ShowToolbar);
    m_contents->setVisible(options.ShowTOC && !m_libraryController->IsMaximized());
    m_contentsAction->setChecked(options.ShowTOC);
    if (!options.ShowLibrary && m_libraryController->IsMaximized())
        m_libraryController->ToggleMaximized();
    m_library->setVisible(options.ShowLibrary || m_libraryController->IsMaximized());
    m_libraryAction->setChecked(options.ShowLibrary);
    m_autoScrollAction->setChecked(options.AutoScroll);
}

vlm::WindowLayout MainWindow::CurrentLayout() const {
    return LayoutOnScreen(isVisible());
}

vlm::WindowLayout MainWindow::LayoutOnScreen(bool windowPlace) const {
    vlm::WindowLayout layout = m_readerSettings.Layout();
    // A maximised library fills the window; its height to come back to is the stored one.
    if (m_library->isVisible() && !m_libraryController->IsMaximized())
        layout.LibraryHeight = m_library->height();
    if (m_contents->isVisible()) layout.TOCWidth = m_contents->width();
    if (const int width = m_library->IndexTreeWidth(); width >= 0) layout.QuickWidth = width;
    // The window's place: full screen and maximised come back to the normal size.
    if (windowPlace) {
        const bool fullScreen = isFullScreen();
        layout.WindowMaximized = fullScreen ? m_beforeFullScreen.maximized : isMaximized();
        const QRect normal = (isMaximized() || fullScreen) ? normalGeometry() : geometry();
        if (normal.width() > 0 && normal.height() > 0) {
            layout.WindowLeft = normal.left();
            layout.WindowTop = normal.top();
            layout.WindowWidth = normal.width();
            layout.WindowHeight = normal.height();
        }
    }
    return layout;
}

std::string MainWindow::LibraryFile() const {
    return m_libraryController->LibraryFile();
}

void MainWindow::PauseAutoScroll() {
    m_viewer->StopAutoScroll();
}

void MainWindow::ResumeAutoScroll() {
    m_viewer->ApplyAutoScroll();
}

void MainWindow::ShowWithOptions() {
    m_viewer->ReshowWithOptions();
}

void MainWindow::ReloadLibrary(const std::string& path) {
    // Read behind the window, as at start: a large library does not freeze it.
    m_busy.RunWhenIdle([this, path] { m_libraryController->LoadLibraryBehind(path); });
}

} // namespace vlmapp
