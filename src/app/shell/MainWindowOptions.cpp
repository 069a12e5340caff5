// The start and close sequences: the configuration read into the window when it is
// created, and the reading position, library layout and options saved when it closes.

#include <QAction>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

#include "app/library/LibraryController.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/DocumentController.h"
#include "app/viewer/HtmlPanel.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

namespace {
// Puts `first` pixels into the first pane of a two-pane splitter and the rest in the
// other; keeps the sizes when the splitter has no room yet.
void SetFirstPane(QSplitter* splitter, int first) {
    // The size along the splitter's direction is the one shared out: width when the panes sit side
    // by side, height when they are stacked.
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    // At least 200 pixels are left for the other pane, even before the splitter has been laid out.
    // With `first` 250, a total of 1000 gives {250, 750}, while a total of 0 gives {250, 200}; Qt
    // then scales the pair to the real size.
    const int whole = std::max(total, first + 200);
    splitter->setSizes({first, whole - first});
}
// Mirror of SetFirstPane for a splitter whose stored size belongs to the second pane, such as the
// library's height. With `last` 180 and a total of 600 the panes get {420, 180}.
void SetLastPane(QSplitter* splitter, int last) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    const int whole = std::max(total, last + 200);
    splitter->setSizes({whole - last, last});
}
} // namespace

// Puts the window state at its starting values first, then reads the configuration over it, and
// only then touches the panels, since ApplyOptionsToWindow takes everything from m_state.
void TfrmMain::FormCreate() {
    m_state.LibraryMaximized = false;
    m_state.Busy = false;
    m_state.FirstShow = true;
    m_state.Document = vlm::DocumentState{};
    vlm::CreateDataFolders(m_state.folders);
    m_state.ConfigFile = m_state.folders.configFile;
    pcTOC->setCurrentIndex(0);
    pcLibrary->setCurrentIndex(0);
    tmrUpdate.stop();

    auto configuration = vlm::LoadConfiguration(m_state.ConfigFile, m_state.folders);
    if (configuration) {
        m_state.Options = configuration->options;
        m_state.Layout = configuration->layout;
        m_state.FileFavList = configuration->fileFavList;
    } else {
        // An unreadable configuration is not overwritten at close (the save fails the
        // same way); the user is told once and the defaults are used meanwhile.
        vlm::Configuration defaults = vlm::ReadConfiguration(vlm::IniFile(), m_state.folders);
        m_state.Options = defaults.options;
        m_state.Layout = defaults.layout;
        // Only stored here, not shown: the window is still being created at this point.
        m_pendingWarning = "The settings file " + m_state.ConfigFile +
                           " cannot be read: " + configuration.error().message +
                           "\n\rThe reader starts with its default settings.";
    }
    ApplyOptionsToWindow();
}

// Copies m_state.Options and m_state.Layout into the widgets, so both must be filled before the
// call. Check marks and panel visibility come from the same options, which keeps the menus and the
// window in agreement.
void TfrmMain::ApplyOptionsToWindow() {
    const auto& options = m_state.Options;
    htmPreview->SetScrollStep(options.ScrollDist);
    SetLastPane(spltLibrary, m_state.Layout.LibraryHeight);
    SetFirstPane(spltMain, m_state.Layout.TOCWidth);
    SetFirstPane(spltQuick, m_state.Layout.QuickWidth);
    actnavTOC->setChecked(options.ShowTOC);
    actLibrary->setChecked(options.ShowLibrary);
    actFileAutoScrollToggle->setChecked(options.AutoScroll);
    ToolBar1->setVisible(options.ShowToolbar);
    actToolbar->setChecked(options.ShowToolbar);
    m_viewer->ApplyViewerSettings(true);
    m_viewer->ColourBars();
    m_viewer->UpdateHeaderFooter();
    pnlTOC->setVisible(options.ShowTOC);
    pnlLibrary->setVisible(options.ShowLibrary);
}

// Timers stop first because a warning box further down runs its own event loop, in which a timer
// still running could fire during the close.
void TfrmMain::FormClose() {
    tmrScroll.stop();
    tmrUpdate.stop();
    tmrUpdateViewer.stop();
    tmrEnable.stop();
    tmrDelayedOpen.stop();
    if (m_state.Document.HasDocument()) m_documents->SaveReadingPosition(true);

    // Without a library file there is nowhere to keep the column layout, so this step is skipped.
    if (!m_state.Options.LibraryFile.empty()) {
        std::vector<std::int32_t> widths;
        // sectionSize takes the logical column number, so the widths keep the same order even if
        // the user has dragged columns around. A hidden column gives 0.
        for (int column = 0; column < vlm::kColumnCount; ++column)
            widths.push_back(lvLibrary->header()->sectionSize(column));
        auto saved = vlm::SaveLibraryLayout(m_state.Options.LibraryFile, widths,
                                            m_state.Library.sortColumn);
        // A failure here is reported and the close goes on, so the settings below are still saved.
        if (!saved)
            ShowWarning("Library", "The library layout could not be saved:\n\r" +
                                       saved.error().message);
    }

    // A hidden panel keeps its stored size, and so does a maximised library: if 180 is stored and
    // the library is maximised to 700, 180 is what gets saved.
    if (pnlLibrary->isVisible() && !m_state.LibraryMaximized)
        m_state.Layout.LibraryHeight = pnlLibrary->height();
    if (pnlTOC->isVisible()) m_state.Layout.TOCWidth = pnlTOC->width();
    if (pnlQuick->isVisible()) m_state.Layout.QuickWidth = pnlQuick->width();
    m_state.Options.ScrollDist = htmPreview->ScrollStep();
    // Must come after the lines above, which bring Layout and ScrollDist up to date with what is
    // on screen.
    auto saved = vlm::SaveConfiguration(m_state.ConfigFile, m_state.Options, m_state.Layout,
                                        m_state.FileFavList, m_state.Document.DocumentPath,
                                        m_state.LibraryMaximized);
    if (!saved)
        ShowWarning("VLMReader", "Your settings could not be saved to " + m_state.ConfigFile +
                                     ":\n\r" + saved.error().message);
}

} // namespace vlmapp
