#include "app/settings/SettingsController.h"

#include "app/common/AppDialogs.h"
#include "app/common/ReaderState.h"
#include "app/settings/SettingsDialog.h"
#include "app/viewer/ViewerController.h"
#include "core/settings/SettingsLists.h"
#include "core/settings/Themes.h"

namespace vlmapp {

SettingsController::SettingsController(ReaderState& state, vlm::FileSession& configuration,
                                       ViewerController& viewer, SettingsWindow& window,
                                       AppDialogs& dialogs, QWidget* dialogParent)
    : m_state(state), m_configuration(configuration), m_viewer(viewer), m_window(window),
      m_dialogs(dialogs), m_dialogParent(dialogParent) {}

void SettingsController::ShowSettings() {
    SettingsValues values;
    values.options = m_state.Options;
    values.libraryFile = m_state.Library.libraryFile;
    values.recentFiles = vlm::ReadRecentFiles(m_configuration.Store());
    values.favoriteFiles = m_state.FileFavList;
    const std::string previousLibrary = m_state.Library.libraryFile;

    m_viewer.StopAutoScroll();
    SettingsDialog dialog(values, m_configuration, m_dialogs, m_dialogParent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted) {
        m_viewer.ApplyAutoScroll();
        return;
    }
    values = dialog.Values();
    m_state.FileFavList = values.favoriteFiles;
    m_state.Options = values.options;

    // Saved behind the window's back; a save that fails is reported when it does.
    const vlm::WindowLayout layout = m_window.CurrentLayout();
    m_configuration.ChangeIfDifferent([&](vlm::IniFile& config) {
        vlm::WriteDialogSettings(config, m_state.Options, layout, values.recentFiles,
                                 m_state.FileFavList, m_state.Document.DocumentPath,
                                 values.libraryFile);
    });

    m_window.ApplyPanelOptions();
    m_viewer.ReshowWithOptions();
    m_viewer.ApplyAutoScroll();
    if (values.libraryFile != previousLibrary) {
        if (values.libraryFile.empty())
            m_dialogs.ShowWarning("VLMReader",
                                  "No library file is named: the library in use stays " +
                                      previousLibrary + ".");
        else
            m_window.ReloadLibrary(values.libraryFile);
    }
}

QStringList SettingsController::ThemeMenuNames() const {
    QStringList names;
    for (const auto& name : vlm::SortedThemeNames(m_configuration.Store()))
        names << QString::fromStdString(name);
    return names;
}

void SettingsController::ApplyThemeNamed(const QString& name) {
    if (name.isEmpty()) return;
    vlm::ApplyTheme(vlm::ReadTheme(m_configuration.Store(), name.toStdString()), m_state.Options);
    m_viewer.ReshowWithOptions();
}

} // namespace vlmapp
