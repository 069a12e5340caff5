#pragma once
// The window's start and close sequences. At creation: recovered changes offered, the
// configuration opened (and held until the close), the private folder for working copies
// made ready. Then the settings read and shown; at the first show the library read behind
// the painted window and the start-up document opened. While the reader runs, settings
// changes saved behind (half a second from the first change) and a failing save said once.
// At the close: the work behind the window stopped, the reading position, library and
// settings saved, and what still cannot be saved rescued (a copy elsewhere, or a recovery
// file the next start offers to apply).

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>

#include "core/document/DocumentFiles.h"
#include "core/document/FileSession.h"
#include "core/settings/Configuration.h"
#include "core/settings/UnsavedChanges.h"

class QMainWindow;

namespace vlm {
class BackgroundWriter;
class UserDialogs;
struct LibraryState;
} // namespace vlm

namespace vlmapp {

class AppDialogs;
class BusyState;
class ContentsPanel;
class DocumentController;
class LibraryController;
class OpenBook;
class PagePanel;
class ReaderCommands;
class ReaderSettings;
class ReadingComforts;
class ViewerController;

class ReaderLifecycle : public QObject {
    Q_OBJECT
public:
    // Offers the changes an earlier close could not save, then opens the configuration.
    // `dialogs` asks and warns; `coreDialogs` is what the working copies report through.
    ReaderLifecycle(QMainWindow& window, AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                    vlm::BackgroundWriter& writer, const vlm::DataFolders& folders,
                    const QStringList& parameters);
    ~ReaderLifecycle() override;

    // The configuration file, held in memory from start to close.
    vlm::FileSession& Configuration() { return *m_configuration; }
    const std::string& ConfigFile() const { return m_configFile; }
    vlm::DocumentFiles& Files() { return *m_files; }

    // What the sequences run on, once the window has made it.
    struct Parts {
        ReaderSettings& settings;
        OpenBook& book;
        vlm::LibraryState& libraryState;
        BusyState& busy;
        ReaderCommands& commands;
        ReadingComforts& comforts;
        ViewerController& viewer;
        DocumentController& documents;
        LibraryController& library;
        ContentsPanel& contents;
        PagePanel& page;
    };
    void Attach(const Parts& parts);
    // Reads the settings from the configuration and shows them in the window.
    void LoadSettings();

    // The window was shown: the first time, the start-up work follows from the event loop.
    void OnShown();
    // The window moved or changed size: kept once the start is done.
    void OnWindowMoved();
    // True once the start-up work (the first show and the delayed open) is done.
    bool IsStarted() const { return m_started; }
    // The close sequence; runs once.
    void Close();

    // The settings, with the sizes of the window's parts as they are on screen, go into
    // the configuration (saved behind) half a second after the first change.
    void ScheduleSettingsSave();
    // Waits for an open under way and until every change is on disk.
    void FlushSaves();
    // A save failed on the writer's thread: said once per file.
    void OnSaveFailed(const QString& path, const QString& message);

signals:
    void Started();

private:
    void OpenConfiguration();
    void ApplySettingsToWindow();
    void OnFirstShow();
    void OpenStartupDocument();
    void FinishStart();
    void SaveSettingsBehind(const vlm::WindowLayout& layout);
    // At the close, for a file whose save still fails: offers to save a copy elsewhere,
    // else keeps our unsaved changes in a recovery file; says what was at stake.
    void RescueUnsavedChanges(vlm::FileSession& session, vlm::FileRole role);
    // At the start: offers to apply the changes an earlier close could not save.
    void OfferRecoveredChanges();
    std::string RecoveryFolder() const;

    QMainWindow& m_window;
    AppDialogs& m_dialogs;
    vlm::BackgroundWriter& m_writer;
    vlm::DataFolders m_folders;
    std::string m_configFile;
    QStringList m_parameters; // the command line, program path excluded
    std::unique_ptr<vlm::FileSession> m_configuration;
    std::unique_ptr<vlm::DocumentFiles> m_files;
    std::unique_ptr<Parts> m_parts;
    std::string m_pendingWarning; // shown once the window is on screen
    QString m_workFolderError;
    QTimer m_delayedOpen;  // opens the start-up document once the window is painted
    QTimer m_settingsSave; // a settings change on its way to the configuration
    QSet<QString> m_saveFailuresShown;
    bool m_firstShow = true;
    bool m_firstStart = false; // no configuration file was found
    bool m_started = false;
    bool m_closed = false;
};

} // namespace vlmapp
