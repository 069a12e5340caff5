#include "app/settings/SettingsController.h"

#include "app/settings/SettingsDialog.h"
#include "app/common/AppDialogs.h"
#include "app/common/ReaderState.h"
#include "app/viewer/ViewerController.h"
#include "core/ini/IniFactory.h"
#include "core/settings/SettingsLists.h"
#include "core/settings/Themes.h"

namespace vlmapp {

SettingsController::SettingsController(ReaderState& state, ViewerController& viewer, SettingsWindow& window,
                                       AppDialogs& dialogs, QWidget* dialogParent)
    : m_state(state), m_viewer(viewer), m_window(window), m_dialogs(dialogs), m_dialogParent(dialogParent) {}

void SettingsController::ShowSettings() {
    SettingsValues values;
    values.options = m_state.Options;
    values.libraryFile = m_state.Library.libraryFile;
    values.recentFiles = vlm::ReadRecentFiles(m_state.ConfigFile);
    values.favoriteFiles = m_state.FileFavList;
    const std::string previousLibrary = m_state.Library.libraryFile;

    m_viewer.StopAutoScroll();
    SettingsDialog dialog(values, m_state.ConfigFile, m_dialogs, m_dialogParent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted) {
        m_viewer.ApplyAutoScroll();
        return;
    }
    values = dialog.Values();
    m_state.FileFavList = values.favoriteFiles;
    m_state.Options = values.options;

    vlm::WindowLayout layout = m_window.CurrentLayout();
    auto saved = vlm::SaveDialogSettings(m_state.ConfigFile, m_state.Options, layout, values.recentFiles,
                                         m_state.FileFavList, m_state.Document.DocumentPath, values.libraryFile);
    if (!saved)
        m_dialogs.ShowWarning("VLMReader", "Your settings could not be saved to " + m_state.ConfigFile + ":\n\r" +
                                               saved.error().message +
                                               "\n\rThey apply until the reader closes.");

    m_window.ApplyPanelOptions();
    m_viewer.ReshowWithOptions();
    m_viewer.ApplyAutoScroll();
    if (values.libraryFile != previousLibrary) {
        if (values.libraryFile.empty())
            m_dialogs.ShowWarning("VLMReader", "No library file is named: the library in use stays " +
                                                   previousLibrary + ".");
        else
            m_window.ReloadLibrary(values.libraryFile);
    }
}

QStringList SettingsController::ThemeMenuNames() const {
    QStringList names;
    auto config = vlm::OpenIniFile(m_state.ConfigFile);
    if (!config) return names;
    for (const auto& name : vlm::SortedThemeNames(**config)) names << QString::fromStdString(name);
    return names;
}

void SettingsController::ApplyThemeNamed(const QString& name) {
    if (name.isEmpty()) return;
    auto config = vlm::OpenIniFile(m_state.ConfigFile);
    if (!config) {
        m_dialogs.ShowWarning("VLMReader", "The themes cannot be read:\n\r" + config.error().message);
        return;
    }
    vlm::ApplyTheme(vlm::ReadTheme(**config, name.toStdString()), m_state.Options);
    config->reset(); // nothing was changed; the store is released before the page is built
    m_viewer.ReshowWithOptions();
}

} // namespace vlmapp
