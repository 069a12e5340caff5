/*
 * Runs the settings dialog and carries its result to the configuration, the live options and the
 * window, and applies themes picked by name. ShowSettings gathers the values, waits for the
 * dialog, then writes, applies and redraws in that order. A theme takes a shorter path: read from
 * the store, merged into the live options, shown.
 */
#include "app/settings/SettingsController.h"

#include "app/common/AppDialogs.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/settings/SettingsDialog.h"
#include "core/settings/SettingsLists.h"
#include "core/settings/Themes.h"

namespace vlmapp {

// Keeps references only, so the objects passed in must outlive the controller. `dialogParent` is
// the parent for the dialog, not the owner of this object.
SettingsController::SettingsController(ReaderSettings& settings, const OpenBook& book,
                                       vlm::FileSession& configuration, SettingsWindow& window,
                                       AppDialogs& dialogs, QWidget* dialogParent)
    : m_settings(settings), m_book(book), m_configuration(configuration), m_window(window),
      m_dialogs(dialogs), m_dialogParent(dialogParent) {}

// Each way out after PauseAutoScroll has to call ResumeAutoScroll, or scrolling would stay paused.
void SettingsController::ShowSettings() {
    SettingsValues values;
    values.options = m_settings.Options();
    values.libraryFile = m_window.LibraryFile();
    values.recentFiles = vlm::ReadRecentFiles(m_configuration.Store());
    values.favoriteFiles = m_settings.FavoriteFiles();
    // Copied now because `values` is replaced after OK; the copy shows whether the library
    // changed.
    const std::string previousLibrary = values.libraryFile;

    m_window.PauseAutoScroll();
    SettingsDialog dialog(values, m_configuration, m_dialogs, m_dialogParent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted) {
        m_window.ResumeAutoScroll();
        return;
    }
    values = dialog.Values();
    // Written in the dialog's own order first, so a new file gets its keys in that order;
    // saved behind the window's back, and a save that fails is reported when it does.
    const vlm::WindowLayout layout = m_window.CurrentLayout();
    // The layout was taken before ApplyPanelOptions below can show or hide a panel, so the sizes
    // written are those on screen at OK.
    m_configuration.ChangeIfDifferent([&](vlm::IniFile& config) {
        vlm::WriteDialogSettings(config, values.options, layout, values.recentFiles,
                                 values.favoriteFiles, m_book.Path(), values.libraryFile);
    });
    m_settings.SetFavoriteFiles(values.favoriteFiles);
    m_settings.SetOptions(values.options);

    m_window.ApplyPanelOptions();
    m_window.ShowWithOptions();
    m_window.ResumeAutoScroll();
    // An unchanged name skips the reload. If the new name is empty, the previous one cannot be,
    // since the two differ.
    if (values.libraryFile != previousLibrary) {
        if (values.libraryFile.empty())
            m_dialogs.ShowWarning("VLMReader",
                                  "No library file is named: the library in use stays " +
                                      previousLibrary + ".");
        else
            m_window.ReloadLibrary(values.libraryFile);
    }
}

// Reads the store at each call, so themes saved or deleted in the dialog are reflected the next
// time.
QStringList SettingsController::ThemeMenuNames() const {
    QStringList names;
    for (const auto& name : vlm::SortedThemeNames(m_configuration.Store()))
        names << QString::fromStdString(name);
    return names;
}

// ChangeOptions hands over the live options, and ApplyTheme lays the theme over them, so they need
// not be rebuilt from the theme alone.
void SettingsController::ApplyThemeNamed(const QString& name) {
    if (name.isEmpty()) return;
    const vlm::Theme theme = vlm::ReadTheme(m_configuration.Store(), name.toStdString());
    m_settings.ChangeOptions([&](vlm::ReaderOptions& options) { vlm::ApplyTheme(theme, options); });
    m_window.ShowWithOptions();
}

} // namespace vlmapp
