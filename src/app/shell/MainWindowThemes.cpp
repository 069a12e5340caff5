// The theme menus, and what the settings dialog changes in the window besides the page.

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/shell/MainWindow.h"

namespace vlmapp {

void MainWindow::RebuildThemesMenu(QMenu* menu) {
    menu->clear();
    for (const QString& name : m_settings->ThemeMenuNames()) {
        // A name is shown as typed: an "&" is not a keyboard accelerator here.
        QAction* item = menu->addAction(MainIcon(24), QString(name).replace('&', "&&"));
        item->setToolTip(name);
        connect(item, &QAction::triggered, this, [this, name] {
            m_busy.RunWhenIdle([this, name] { m_settings->ApplyThemeNamed(name); });
        });
    }
}

void MainWindow::ApplyPanelOptions() {
    const auto& options = m_state.Options;
    m_toolbar->setVisible(options.ShowToolbar);
    m_toolbarAction->setChecked(options.ShowToolbar);
    m_contents->setVisible(options.ShowTOC && !m_state.LibraryMaximized);
    m_contentsAction->setChecked(options.ShowTOC);
    if (!options.ShowLibrary && m_state.LibraryMaximized) m_libraryController->ToggleMaximized();
    m_library->setVisible(options.ShowLibrary || m_state.LibraryMaximized);
    m_libraryAction->setChecked(options.ShowLibrary);
    m_autoScrollAction->setChecked(options.AutoScroll);
}

vlm::WindowLayout MainWindow::CurrentLayout() const {
    vlm::WindowLayout layout = m_state.Layout;
    // A maximised library fills the window; its height to come back to is the stored one.
    if (m_library->isVisible() && !m_state.LibraryMaximized)
        layout.LibraryHeight = m_library->height();
    if (m_contents->isVisible()) layout.TOCWidth = m_contents->width();
    return layout;
}

void MainWindow::ReloadLibrary(const std::string& path) {
    // Read behind the window, as at start: a large library does not freeze it.
    m_busy.RunWhenIdle([this, path] { m_libraryController->LoadLibraryBehind(path); });
}

} // namespace vlmapp
