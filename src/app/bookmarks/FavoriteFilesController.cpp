#include "app/bookmarks/FavoriteFilesController.h"

#include "app/bookmarks/FavoritesManagerDialog.h"
#include "app/common/AppDialogs.h"
#include "app/common/ReaderState.h"
#include "core/settings/FileLists.h"

namespace vlmapp {

FavoriteFilesController::FavoriteFilesController(ReaderState& state,
                                                 vlm::FileSession& configuration,
                                                 AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                                                 QWidget* dialogParent)
    : m_state(state), m_configuration(configuration), m_dialogs(dialogs),
      m_coreDialogs(coreDialogs), m_dialogParent(dialogParent) {}

void FavoriteFilesController::AddOpenDocument() {
    if (m_state.Document.HasDocument())
        vlm::AddFavoriteFile(m_state.FileFavList, m_state.Document.DocumentPath);
}

void FavoriteFilesController::DeleteOpenDocument() {
    if (m_state.Document.HasDocument())
        vlm::DeleteFavoriteFile(m_state.FileFavList, m_state.Document.DocumentPath);
}

void FavoriteFilesController::CheckFiles() {
    vlm::CheckFavoriteFiles(m_state.FileFavList, m_coreDialogs);
}

void FavoriteFilesController::ShowManager() {
    vlm::SortFileList(m_state.FileFavList);
    FavoritesManagerDialog manager(m_state.FileFavList, m_dialogs, m_dialogParent);
    if (manager.exec() != QDialog::Accepted) return;
    m_state.FileFavList = manager.Entries();
    m_configuration.ChangeIfDifferent(
        [&](vlm::IniFile& config) { vlm::WriteFavoriteFiles(config, m_state.FileFavList); });
    if (!manager.ChosenToOpen().isEmpty()) emit OpenRequested(manager.ChosenToOpen());
}

} // namespace vlmapp
