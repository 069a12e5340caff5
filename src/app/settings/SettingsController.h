#pragma once
// Settings and themes in the window: the settings dialog (opened, and on OK written to
// the configuration and applied at once), and the themes applied from the theme menus.
// Everything is read from the configuration held in memory, which saves itself.

#include <QObject>
#include <QStringList>
#include <functional>
#include <string>

#include "core/document/FileSession.h"
#include "core/platform/UserDialogs.h"
#include "core/settings/Configuration.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class OpenBook;
class ReaderSettings;

// What the settings change in the window besides the page: the panels, the toolbar and
// the commands that show them, and the sizes the configuration keeps.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    // Shows or hides the contents panel, the library and the toolbar as the options say,
    // and checks their commands and the auto-scroll command likewise.
    virtual void ApplyPanelOptions() = 0;
    // The library height and contents width as they are on screen now.
    virtual vlm::WindowLayout CurrentLayout() const = 0;
    // The library in use; makes `path` the library in use and shows it.
    virtual std::string LibraryFile() const = 0;
    virtual void ReloadLibrary(const std::string& path) = 0;
    // Automatic scrolling pauses while a dialog is open and goes on as the options say.
    virtual void PauseAutoScroll() = 0;
    virtual void ResumeAutoScroll() = 0;
    // The page shown again with the options as they are now.
    virtual void ShowWithOptions() = 0;
};

class SettingsController : public QObject {
    Q_OBJECT
public:
    // The dialog reads the configuration (themes, recent files) from `configuration`.
    SettingsController(ReaderSettings& settings, const OpenBook& book,
                       vlm::FileSession& configuration, SettingsWindow& window, AppDialogs& dialogs,
                       QWidget* dialogParent);

    // The settings dialog. Automatic scrolling pauses while it is open.
    void ShowSettings();
    // The names the theme menus offer, sorted without regard to case.
    QStringList ThemeMenuNames() const;
    // Applies a theme to the live options and shows the page with it at once.
    void ApplyThemeNamed(const QString& name);

private:
    ReaderSettings& m_settings;
    const OpenBook& m_book;
    vlm::FileSession& m_configuration;
    SettingsWindow& m_window;
    AppDialogs& m_dialogs;
    QWidget* m_dialogParent;
};

} // namespace vlmapp
