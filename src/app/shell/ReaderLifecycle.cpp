#include "app/shell/ReaderLifecycle.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QWindow>

#include "app/common/AppDialogs.h"
#include "app/common/Busy.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/contents/ContentsPanel.h"
#include "app/library/LibraryController.h"
#include "app/reading/DocumentController.h"
#include "app/shell/ReaderCommands.h"
#include "app/shell/ReadingComforts.h"
#include "app/viewer/PagePanel.h"
#include "app/viewer/ViewerController.h"
#include "core/document/RecoveryFile.h"
#include "core/library/LibraryState.h"
#include "core/platform/BackgroundWriter.h"
#include "core/platform/Paths.h"
#include "core/platform/PrivateFolder.h"

namespace vlmapp {

ReaderLifecycle::ReaderLifecycle(QMainWindow& window, AppDialogs& dialogs,
                                 vlm::UserDialogs& coreDialogs, vlm::BackgroundWriter& writer,
                                 const vlm::DataFolders& folders, const QStringList& parameters)
    : m_window(window), m_dialogs(dialogs), m_writer(writer), m_folders(folders),
      m_parameters(parameters) {
    OpenConfiguration();

    auto work = vlm::PrivateRuntimeFolder();
    m_files = std::make_unique<vlm::DocumentFiles>(work ? *work : std::string(), coreDialogs);
    if (work)
        m_files->RemoveStaleWorkingCopies(); // left by readers and tools that were killed
    else
        m_workFolderError = QString::fromStdString(work.error().message);

    // The start-up document opens once the window is on screen and painted, so the reader
    // sees the window at once; no longer than that.
    m_delayedOpen.setInterval(10);
    m_delayedOpen.setSingleShot(true);
    connect(&m_delayedOpen, &QTimer::timeout, this, [this] {
        QWindow* handle = m_window.windowHandle();
        if (!m_window.isVisible() || !handle || !handle->isExposed()) {
            m_delayedOpen.start(); // not on screen yet
            return;
        }
        m_window.repaint(); // the painted window first, then the work
        m_parts->busy.RunWhenIdle([this] { OpenStartupDocument(); });
    });
    // Half a second after the first change the settings go to the configuration, which
    // is saved behind within its own delay: a crash loses no setting older than that.
    m_settingsSave.setInterval(500);
    m_settingsSave.setSingleShot(true);
    connect(&m_settingsSave, &QTimer::timeout, this,
            [this] { SaveSettingsBehind(m_parts->comforts.LayoutOnScreen(m_window.isVisible())); });
}

ReaderLifecycle::~ReaderLifecycle() = default;

void ReaderLifecycle::Attach(const Parts& parts) {
    m_parts = std::make_unique<Parts>(parts);
}

// ---- Start ---------------------------------------------------------------------------------

void ReaderLifecycle::OpenConfiguration() {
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
    m_firstStart = opened.error().code == vlm::ErrorCode::NotFound;
    if (!m_firstStart)
        m_pendingWarning += "The settings file " + m_configFile +
                            " cannot be read: " + opened.error().message +
                            "\n\rThe reader starts with its default settings.";
    m_configuration =
        vlm::FileSession::StartEmpty(m_configFile, vlm::FileSession::Form::Plain, m_writer);
}

void ReaderLifecycle::LoadSettings() {
    m_firstShow = true;
    m_parts->contents.ShowContentsPage();

    auto configuration = vlm::ReadConfiguration(m_configuration->Store(), m_folders);
    if (m_firstStart) {
        // No settings yet: a text size and a library height that leave enough lines to
        // read on this screen.
        const vlm::FirstStartSizes sizes = m_parts->comforts.FirstStartSizes();
        configuration.options.FontSize = sizes.fontSize;
        configuration.layout.LibraryHeight = sizes.libraryHeight;
        configuration.options.LibraryHeight = sizes.libraryHeight;
    }
    m_parts->settings.Load(configuration);
    // The library named here is read at the first show; until then it has no rows.
    m_parts->libraryState.libraryFile = configuration.libraryFile;
    ApplySettingsToWindow();
}

void ReaderLifecycle::ApplySettingsToWindow() {
    Parts& parts = *m_parts;
    parts.page.SetScrollStep(parts.settings.Options().ScrollDist);
    parts.comforts.ApplyPanelSizes();
    parts.comforts.ShowPanelsAsSet();
    parts.viewer.ApplyViewerSettings(true);
    parts.viewer.ColourBars();
    parts.viewer.UpdateHeaderFooter();
    parts.comforts.ApplyWindowGeometry();
}

void ReaderLifecycle::OnShown() {
    // Run the first-show work from the event loop, so the window is on screen before
    // any message box that work may show.
    if (m_firstShow) QTimer::singleShot(0, this, &ReaderLifecycle::OnFirstShow);
}

void ReaderLifecycle::OnFirstShow() {
    if (!m_firstShow) return;
    m_firstShow = false;
    BusyGuard busy(m_parts->busy); // the library may warn; a hand-over meanwhile waits its turn
    if (!m_pendingWarning.empty()) {
        m_dialogs.ShowWarning("VLMReader", m_pendingWarning);
        m_pendingWarning.clear();
    }
    if (!m_workFolderError.isEmpty())
        m_dialogs.ShowWarning(
            "VLMReader", "Documents cannot be added to the library or refreshed in it: there "
                         "is no private folder for their working copies (" +
                             m_workFolderError.toStdString() + ").\n\rReading is not affected.");
    m_parts->viewer.ShowWelcomePage();
    m_parts->comforts.KeepReadingAreaLarge();
    // Read behind the painted window; the start-up open waits for it (busy meanwhile).
    m_parts->library.LoadLibraryBehind(m_parts->library.LibraryFile());
    m_delayedOpen.start();
}

void ReaderLifecycle::OpenStartupDocument() {
    Parts& parts = *m_parts;
    BusyGuard busy(parts.busy); // a hand-over while the question is on screen waits its turn
    const auto& options = parts.settings.Options();
    if (m_parameters.isEmpty()) {
        // Reopening the last file is not the user's choice of a new book: it is not added
        // to the library for that.
        if (!options.LastFile.empty() &&
            m_dialogs.AskQuestion("Would you like to reload last file?\n\r" + options.LastFile))
            parts.documents.LoadDocument(options.LastFile, DocumentController::LibraryAdd::No);
        else
            parts.viewer.ShowWelcomePage();
    } else {
        const QString first = m_parameters.first();
        if (first.toLower().endsWith(".vlmlib")) {
            parts.library.LoadLibrary(first.toStdString());
            parts.viewer.ShowWelcomePage();
        } else {
            parts.documents.LoadDocument(first.toStdString());
        }
    }
    if (!parts.documents.IsOpening()) {
        FinishStart();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(&parts.documents, &DocumentController::LoadFinished, this, [this, connection] {
            disconnect(*connection);
            FinishStart();
        });
}

void ReaderLifecycle::FinishStart() {
    m_parts->viewer.ApplyAutoScroll();
    m_started = true;
    emit Started();
}

void ReaderLifecycle::OnWindowMoved() {
    if (m_started) ScheduleSettingsSave();
}

// ---- Saves ---------------------------------------------------------------------------------

void ReaderLifecycle::ScheduleSettingsSave() {
    // Counted from the first change, not the last: steady changes cannot put it off.
    if (!m_settingsSave.isActive()) m_settingsSave.start();
}

void ReaderLifecycle::SaveSettingsBehind(const vlm::WindowLayout& layout) {
    const Parts& parts = *m_parts;
    vlm::ReaderOptions options = parts.settings.Options();
    options.ScrollDist = parts.page.ScrollStep();
    std::vector<std::string> favorites = parts.settings.FavoriteFiles();
    // Gathered for half a second already: written without a further delay.
    m_configuration->ChangeIfDifferent(
        [&](vlm::IniFile& config) {
            vlm::WriteConfiguration(config, options, layout, favorites, parts.book.Path(),
                                    parts.library.LibraryFile(), parts.library.IsMaximized());
        },
        std::chrono::milliseconds(0));
}

void ReaderLifecycle::FlushSaves() {
    m_parts->documents.FinishOpen();
    m_parts->library.FinishWork(); // documents being read for the library are recorded
    m_parts->library.FlushSaves();
    if (m_settingsSave.isActive()) {
        m_settingsSave.stop();
        SaveSettingsBehind(m_parts->comforts.LayoutOnScreen(m_window.isVisible()));
    }
    m_writer.Flush();
}

void ReaderLifecycle::OnSaveFailed(const QString& path, const QString& message) {
    // A document that cannot be written would otherwise warn on every page turn.
    if (m_saveFailuresShown.contains(path)) return;
    m_saveFailuresShown.insert(path);
    // Before the window is built (a question at the start ran the event loop) there is
    // no library or book yet to name.
    LibraryController* library = m_parts ? &m_parts->library : nullptr;
    if (library && path.toStdString() == library->LibraryFile()) {
        std::string pending;
        if (vlm::FileSession* held = library->HeldFileSession())
            if (auto kinds = vlm::KindsOfChange(held->UnsavedSections(), vlm::FileRole::Library);
                !kinds.empty())
                pending = "\n\rNot saved yet: " + vlm::JoinKinds(kinds) +
                          ". The reader keeps trying until it closes.";
        m_dialogs.ShowWarning("Library", "The library " + path.toStdString() +
                                             " cannot be updated:\n\r" + message.toStdString() +
                                             pending);
        return;
    }
    if (path.toStdString() == m_configFile) {
        m_dialogs.ShowWarning("VLMReader", "Your settings could not be saved to " + m_configFile +
                                               ":\n\r" + message.toStdString() +
                                               "\n\rThey apply until the reader closes.");
        return;
    }
    // Everything of ours the file does not hold yet is named, not only the position.
    std::vector<std::string> kinds;
    if (const OpenBook* book = m_parts ? &m_parts->book : nullptr;
        book && book->Session() && book->Session()->Path() == path.toStdString())
        kinds = vlm::KindsOfChange(book->Session()->UnsavedSections(), vlm::FileRole::Document);
    if (kinds.empty()) kinds.push_back("reading position");
    m_dialogs.ShowWarning(
        "VLMReader", QFileInfo(path).fileName().toStdString() + "\n\rThe " + vlm::JoinKinds(kinds) +
                         " cannot be saved in this document: " + message.toStdString() +
                         "\n\rThe reader keeps trying until it closes.");
}

// ---- Close ---------------------------------------------------------------------------------

void ReaderLifecycle::Close() {
    if (m_closed) return;
    m_closed = true;
    Parts& parts = *m_parts;
    parts.commands.StopRefreshing();
    m_delayedOpen.stop();
    // A book still being read is left unopened: the one on show is what the state keeps.
    parts.documents.CancelOpen();
    parts.viewer.StopAutoScroll();
    parts.viewer.SetBarRefreshRunning(false);
    parts.documents.SetPeriodicSaveRunning(false);
    // Documents still being read for the library: the one under way is finished, the
    // rest are left, and what was read is recorded and saved below.
    parts.library.StopWork(LibraryController::KeepAutomaticAdds::Yes);
    if (parts.book.State().HasDocument()) parts.documents.SaveReadingPosition(true);
    if (auto session = parts.book.TakeSession()) {
        // The last chapter is on disk before the window goes (the session saves it now).
        if (auto saved = session->Flush(); !saved)
            RescueUnsavedChanges(*session, vlm::FileRole::Document);
    }
    m_writer.Flush();
    parts.library.SaveLayout();
    parts.library.FlushSaves();
    if (vlm::FileSession* library = parts.library.HeldFileSession();
        library && library->LastError())
        RescueUnsavedChanges(*library, vlm::FileRole::Library);

    m_settingsSave.stop();
    SaveSettingsBehind(parts.comforts.LayoutOnScreen(true));
    if (auto saved = m_configuration->Flush(); !saved) {
        m_saveFailuresShown.insert(QString::fromStdString(m_configFile)); // said here, once
        m_dialogs.ShowWarning("VLMReader", "Your settings could not be saved to " + m_configFile +
                                               ":\n\r" + saved.error().message);
        RescueUnsavedChanges(*m_configuration, vlm::FileRole::Configuration);
    }
}

// ---- Rescue --------------------------------------------------------------------------------

std::string ReaderLifecycle::RecoveryFolder() const {
    return m_folders.dataFolder + "Unsaved";
}

void ReaderLifecycle::RescueUnsavedChanges(vlm::FileSession& session, vlm::FileRole role) {
    const auto kinds = vlm::KindsOfChange(session.UnsavedSections(), role);
    if (kinds.empty()) return; // nothing of ours is missing from the file
    const std::string what = vlm::JoinKinds(kinds);
    const std::string error = session.LastError() ? session.LastError()->message : std::string();
    const std::string& path = session.Path();
    if (m_dialogs.AskQuestion(path + " cannot be saved: " + error + "\n\rNot saved: " + what +
                              ".\n\rSave a copy of it in another place? (No keeps the changes "
                              "for the next start, which offers to apply them.)")) {
        const QString chosen = m_dialogs.ChooseSaveFile(
            &m_window, "Save a Copy", QString::fromStdString(vlm::ExtractFileDir(path)),
            "All Files (*)", QString::fromStdString(vlm::ExtractFileExt(path)).mid(1));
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

void ReaderLifecycle::OfferRecoveredChanges() {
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

} // namespace vlmapp
