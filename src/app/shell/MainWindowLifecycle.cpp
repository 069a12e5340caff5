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
#include "core/document/RecoveryFile.h"
#include "core/platform/Paths.h"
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
    // Before anything is read: the configuration and the library read below then hold
    // the changes applied.
    OfferRecoveredChanges();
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
        m_pendingWarning += "The settings file " + m_configFile +
                            " cannot be read: " + opened.error().message +
                            "\n\rThe reader starts with its default settings.";
    m_configuration =
        vlm::FileSession::StartEmpty(m_configFile, vlm::FileSession::Form::Plain, m_writer);
}

void MainWindow::LoadSettings() {
    m_firstShow = true;
    m_contents->ShowContentsPage();

    const auto configuration = vlm::ReadConfiguration(m_configuration->Store(), m_folders);
    m_readerSettings.Load(configuration);
    // The library named here is read at the first show; until then it has no rows.
    m_libraryState.libraryFile = configuration.libraryFile;
    ApplySettingsToWindow();
}

void MainWindow::ApplySettingsToWindow() {
    const auto& options = m_readerSettings.Options();
    m_page->SetScrollStep(options.ScrollDist);
    SetPane(m_libraryBelow, m_readerSettings.Layout().LibraryHeight, false);
    SetPane(m_contentsBeside, m_readerSettings.Layout().TOCWidth, true);
    m_library->SetIndexTreeWidth(m_readerSettings.Layout().QuickWidth);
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
    m_libraryController->LoadLibraryBehind(m_libraryController->LibraryFile());
    m_delayedOpen.start();
}

void MainWindow::OpenStartupDocument() {
    BusyGuard busy(m_busy); // a hand-over while the question is on screen waits its turn
    const auto& options = m_readerSettings.Options();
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
    if (m_book.State().HasDocument()) m_documents->SaveReadingPosition(true);
    if (auto session = m_book.TakeSession()) {
        // The last chapter is on disk before the window goes (the session saves it now).
        if (auto saved = session->Flush(); !saved)
            RescueUnsavedChanges(*session, vlm::FileRole::Document);
    }
    m_writer.Flush();
    m_libraryController->SaveLayout();
    m_libraryController->FlushSaves();
    if (vlm::FileSession* library = m_libraryController->HeldFileSession();
        library && library->LastError())
        RescueUnsavedChanges(*library, vlm::FileRole::Library);

    m_settingsSave.stop();
    SaveSettingsBehind(LayoutOnScreen(true));
    if (auto saved = m_configuration->Flush(); !saved) {
        m_saveFailuresShown.insert(QString::fromStdString(m_configFile)); // said here, once
        m_dialogs.ShowWarning("VLMReader", "Your settings could not be saved to " + m_configFile +
                                               ":\n\r" + saved.error().message);
        RescueUnsavedChanges(*m_configuration, vlm::FileRole::Configuration);
    }
}

std::string MainWindow::RecoveryFolder() const {
    return m_folders.dataFolder + "Unsaved";
}

void MainWindow::RescueUnsavedChanges(vlm::FileSession& session, vlm::FileRole role) {
    const auto kinds = vlm::KindsOfChange(session.UnsavedSections(), role);
    if (kinds.empty()) return; // nothing of ours is missing from the file
    const std::string what = vlm::JoinKinds(kinds);
    const std::string error = session.LastError() ? session.LastError()->message : std::string();
    const std::string& path = session.Path();
    if (m_dialogs.AskQuestion(path + " cannot be saved: " + error + "\n\rNot saved: " + what +
                              ".\n\rSave a copy of it in another place? (No keeps the changes "
                              "for the next start, which offers to apply them.)")) {
        const QString chosen = m_dialogs.ChooseSaveFile(
            this, "Save a Copy", QString::fromStdString(vlm::ExtractFileDir(path)), "All Files (*)",
            QString::fromStdString(vlm::ExtractFileExt(path)).mid(1));
        if (!chosen.isEmpty()) {
            auto copied = session.SaveCopyTo(chosen.toStdString());
            if (copied) return;
            m_dialogs.ShowWarning("VLMReader", "The copy could not be saved to " +
                                                   chosen.toStdString() + ": " +
                                                   copied.error().message);
        }
    }
    auto kept = vlm::KeepUnsavedChanges(session, RecoveryFolder(), kinds);
    if (kept)
        m_dialogs.ShowWarning("VLMReader", "Not saved in " + path + ": " + what +
                                               ".\n\rThe changes are kept in " + *kept +
                                               "; the next start offers to apply them.");
    else
        m_dialogs.ShowWarning("VLMReader", "Not saved in " + path + ": " + what +
                                               ".\n\rThey could not be kept either (" +
                                               kept.error().message + ") and are lost.");
}

void MainWindow::OfferRecoveredChanges() {
    for (const auto& recovery : vlm::FindRecoveryFiles(RecoveryFolder())) {
        const std::string what =
            recovery.kinds.empty() ? std::string("changes") : vlm::JoinKinds(recovery.kinds);
        if (!m_dialogs.AskQuestion("When the reader last closed, these changes to " +
                                   recovery.target + " could not be saved: " + what +
                                   ".\n\rApply them now?")) {
            vlm::DiscardRecoveryFile(recovery);
            continue;
        }
        if (auto applied = vlm::ApplyRecoveryFile(recovery, m_writer); !applied)
            m_pendingWarning += (m_pendingWarning.empty() ? "" : "\n\r") + recovery.target +
                                ": the kept changes (" + what +
                                ") cannot be applied yet: " + applied.error().message +
                                "\n\rThey stay kept for the next start.";
    }
}

void MainWindow::ScheduleSettingsSave() {
    // Counted from the first change, not the last: steady changes cannot put it off.
    if (!m_settingsSave.isActive()) m_settingsSave.start();
}

void MainWindow::SaveSettingsBehind(const vlm::WindowLayout& layout) {
    vlm::ReaderOptions options = m_readerSettings.Options();
    options.ScrollDist = m_page->ScrollStep();
    std::vector<std::string> favorites = m_readerSettings.FavoriteFiles();
    // Gathered for half a second already: written without a further delay.
    m_configuration->ChangeIfDifferent(
        [&](vlm::IniFile& config) {
            vlm::WriteConfiguration(config, options, layout, favorites, m_book.Path(),
                                    m_libraryController->LibraryFile(),
                                    m_libraryController->IsMaximized());
        },
        std::chrono::milliseconds(0));
}

} // namespace vlmapp
