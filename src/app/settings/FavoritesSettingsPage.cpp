/*
 * Edits the list of favourite files on a settings page. Fill loads the list from the settings and
 * Apply writes it back; in between, each tool copies the entries, changes the copy and puts it
 * back, so the settings stay untouched until Apply.
 */
#include "app/settings/FavoritesSettingsPage.h"

#include "app/common/AppDialogs.h"
#include "core/settings/FileLists.h"

namespace vlmapp {

FavoritesSettingsPage::FavoritesSettingsPage(AppDialogs& dialogs, QWidget* parent)
    : FileListSettingsPage("pgFavs", "Favorites", dialogs, parent) {
    AddListWithTools("ToolBar2",
                     {{"ToolButton15", 33, "Add files", [this] { AddFiles(); }},
                      {"ToolButton17", 35, "Delete selected", [this] { DeleteSelected(); }},
                      {"ToolButton19", 34, "Delete missing", [this] { DeleteMissing(); }}},
                     "lbFavs");
}

void FavoritesSettingsPage::Fill(const SettingsValues& values) {
    SetEntries(values.favoriteFiles);
    SetStartFolder(values.options.CurrentDir);
}

void FavoritesSettingsPage::Apply(SettingsValues& values) const {
    values.favoriteFiles = Entries();
}

void FavoritesSettingsPage::AddFiles() {
    vlm::FileList entries = Entries();
    vlm::ManagerAddFiles(entries, ChooseFilesToAdd());
    SetEntries(entries);
}

void FavoritesSettingsPage::DeleteSelected() {
    if (CurrentRow() < 0) return;
    vlm::FileList entries = Entries();
    // The list is rebuilt only if something was removed, because rebuilding clears the selection.
    if (vlm::ManagerDeleteSelected(entries, SelectedRows(), m_dialogs) > 0) SetEntries(entries);
}

void FavoritesSettingsPage::DeleteMissing() {
    vlm::FileList entries = Entries();
    const int removed = vlm::ManagerCheckFiles(entries, m_dialogs);
    if (removed <= 0) return;
    SetEntries(entries);
    // Shown after the list is updated, so the user reads the message with the missing files
    // already gone.
    m_dialogs.ShowWarning("VLMReader", vlm::ManagerDeletedMessage(removed));
}

} // namespace vlmapp
