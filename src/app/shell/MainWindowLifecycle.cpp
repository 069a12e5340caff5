// The start and close sequences: the configuration read into the window when it is
// created (and held there), the library and the start-up document opened once it is on
// screen, and the reading position, library layout and options saved when it closes.

#include <QAction>
#include <QSplitter>
#include <QToolBar>

#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/library/LibraryPanel.h"
#include "app/reading/DocumentController.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/settings/Configuration.h"

namespace vlmapp {

namespace {
// Puts `size` pixels into one pane of a two-pane splitter and the rest in the other;
// keeps the sizes sensible when the splitter has no room yet.
void SetPane(QSplitter* splitter, int size, bool first) {
    const int total =
        splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    const int whole = std::max(total, size + 200);
    splitter->setSizes(first ? QList<int>{size, whole - size} : QList<int>{whole - size, size});
}
} // namespace

void MainWindow::OpenConfiguration() {
    vlm::CreateDataFolders(m_folders);
    m_configFile = m_folders.configFile;
    vlm::Result<void> ours = vlm::CheckOwnPath(m_configFile, vlm::kConfigurationKind);
    auto opened =
        ours ? vlm::FileSession::Open(m_configFile, vlm::FileSession::Form::Plain, m_writer)
             : std::unexpected(ours.error());
    if (ours && opened)
        ours = vlm::CheckOwnContent((*opened)->Store(), m_configFile, vlm::kConfigurationKind);
    if (!ours) {
        // Someone else's file where the settings should be: read nothing from it and
        // never write to it; the settings of this run stay in memory.
        m_pendingWarning =
            "The settings file cannot be used: " + ours.error().message +
            ".\n\rThe reader starts with its default settings and does not save them.";
        m_configuration = vlm::FileSession::StartEmpty("", vlm::FileSession::Form::Plain, m_writer);
        return;
    }
    if (opened) {
        m_configuration = std::move(*opened);
        return;
    }
    // A first start has no file yet: the first save writes it. An unreadable one is not
    // overwritten (each save reads it again first and fails the same way); the user is
    // told once and the defaults are used meanwhile.
    if (opened.error().code != vlm::ErrorCode::NotFound)
        m_pendingWarning = "The settings file " + m_configFile +
                           " cannot be read: " + opened.error().message +
                           "\n\rThe reader starts with its default settings.";
    m_configuration =
        vlm::FileSession::StartEmpty(m_configFile, vlm::FileSession::Form::Plain, m_writer);
}

void MainWindow::LoadSettings() {
    m_state.LibraryMaximized = false;
    m_firstShow = true;
    m_state.Document = vlm::DocumentState{};
    m_contents->ShowContentsPage();

    const auto configuration = vlm::ReadConfiguration(m_configuration->Store(), m_folders);
    m_state.Options = configuration.options;
    m_state.Layout = configuration.layout;
    m_state.FileFavList = configuration.fileFavList;
    m_state.Library.libraryFile = configuration.libraryFile; // loaded at the first show
    ApplySettingsToWindow();
}

void MainWindow::ApplySettingsToWindow() {
    const auto& options = m_state.Options;
    m_page->SetScrollStep(options.ScrollDist);
    SetPane(m_libraryBelow, m_state.Layout.LibraryHeight, false);
    SetPane(m_contentsBeside, m_state.Layout.TOCWidth, true);
    m_library->SetIndexTreeWidth(m_state.Layout.QuickWidth);
    m_contentsAction->setChecked(options.ShowTOC);
    m_libraryAction->setChecked(options.ShowLibrary);
    m_autoScrollAction->setChecked(options.AutoScroll);
    m_toolbar->setVisible(options.ShowToolbar);
    m_toolbarAction->setChecked(options.ShowToolbar);
    m_viewer->ApplyViewerSettings(true);
    m_viewer->ColourBars();
    m_viewer->UpdateHeaderFooter();
    m_contents->setVisible(options.ShowTOC);
    m_library->setVisible(options.ShowLibrary);
    ApplyWindowGeometry();
}

void MainWindow::OnFirstShow() {
    if (!m_firstShow) return;
    m_firstShow = false;
    BusyGuard busy(m_busy); // the library may warn; a hand-over meanwhile waits its turn
    if (!m_pendingWarning.empty()) {
        m_dialogs.ShowWarning("VLMReader", m_pendingWarning);
        m_pendingWarning.clear();
    }
    if (!m_workFolderError.isEmpty())
        m_dialogs.ShowWarning(
            "VLMReader", "Documents cannot be added to the library or refreshed in it: there "
                         "is no private folder for their working copies (" +
                             m_workFolderError.toStdString() + ").\n\rReading is not affected.");
    m_viewer->ShowWelcomePage();
    KeepReadingAreaLarge();
    // Read behind the painted window; the start-up open waits for it (busy meanwhile).
    m_libraryController->LoadLibraryBehind(m_state.Library.libraryFile);
    m_delayedOpen.start();
}

void MainWindow::OpenStartupDocument() {
    BusyGuard busy(m_busy); // a hand-over while the question is on screen waits its turn
    const auto& options = m_state.Options;
    if (m_parameters.isEmpty()) {
        // Reopening the last file is not the user's choice of a new book: it is not added
        // to the library for that.
        if (!options.LastFile.empty() &&
            m_dialogs.AskQuestion("Would you like to reload last file?\n\r" + options.LastFile))
            m_documents->LoadDocument(options.LastFile, DocumentController::LibraryAdd::No);
        else
            m_viewer->ShowWelcomePage();
    } else {
        const QString first = m_parameters.first();
        if (first.toLower().endsWith(".vlmlib")) {
            m_libraryController->LoadLibrary(first.toStdString());
            m_viewer->ShowWelcomePage();
        } else {
            m_documents->LoadDocument(first.toStdString());
        }
    }
    if (!m_documents->IsOpening()) {
        FinishStart();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(m_documents.get(), &DocumentController::LoadFinished, this, [this, connection] {
            disconnect(*connection);
            FinishStart();
        });
}

void MainWindow::FinishStart() {
    m_viewer->ApplyAutoScroll();
    m_started = true;
    emit Started();
}

void MainWindow::SaveSettingsOnClose() {
    m_commandStateTimer.stop();
    m_delayedOpen.stop();
    // A book still being read is left unopened: the one on show is what the state keeps.
    m_documents->CancelOpen();
    m_viewer->StopAutoScroll();
    m_viewer->SetBarRefreshRunning(false);
    m_documents->SetPeriodicSaveRunning(false);
    // Documents still being read for the library: the one under way is finished, the
    // rest are left, and what was read is recorded and saved below.
    m_libraryController->StopWork(LibraryController::KeepAutomaticAdds::Yes);
    if (m_state.Document.HasDocument()) m_documents->SaveReadingPosition(true);
    if (m_state.DocumentSession) {
        // The last chapter is on disk before the window goes (the session saves it now).
        if (auto saved = m_state.DocumentSession->Flush(); !saved)
            OnSaveFailed(QString::fromStdString(m_state.DocumentSession->Path()),
                         QString::fromStdString(saved.error().message));
        m_state.DocumentSession.reset();
    }
    m_writer.Flush();
    m_libraryController->SaveLayout();
    m_libraryController->FlushSaves();

    if (m_library->isVisible() && !m_state.LibraryMaximized)
        m_state.Layout.LibraryHeight = m_library->height();
    if (m_contents->isVisible()) m_state.Layout.TOCWidth = m_contents->width();
    if (const int width = m_library->IndexTreeWidth(); width >= 0)
        m_state.Layout.QuickWidth = width;
    m_state.Options.ScrollDist = m_page->ScrollStep();
    RememberWindowGeometry();
    m_configuration->ChangeIfDifferent([&](vlm::IniFile& config) {
        vlm::WriteConfiguration(config, m_state.Options, m_state.Layout, m_state.FileFavList,
                                m_state.Document.DocumentPath, m_state.Library.libraryFile,
                                m_state.LibraryMaximized);
    });
    if (auto saved = m_configuration->Flush(); !saved) {
        m_saveFailuresShown.insert(QString::fromStdString(m_configFile)); // said here, once
        m_dialogs.ShowWarning("VLMReader", "Your settings could not be saved to " + m_configFile +
                                               ":\n\r" + saved.error().message);
    }
}

} // namespace vlmapp
