/*
 * Edits the favorite files kept in the reader settings. Adding, deleting and checking change the
 * list in place, through a callback given to ChangeFavoriteFiles, while the manager dialog works
 * on a copy that replaces the whole list once accepted. Adding and deleting take the open book's
 * path and do nothing without a document.
 */
#include "app/bookmarks/FavoriteFilesController.h"

#include "app/bookmarks/FavoritesManagerDialog.h"
#include "app/common/AppDialogs.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "core/settings/FileLists.h"

namespace vlmapp {

FavoriteFilesController::FavoriteFilesController(const OpenBook& book, ReaderSettings& settings,
                                                 AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                                                 QWidget* dialogParent)
    : m_book(book), m_settings(settings), m_dialogs(dialogs), m_coreDialogs(coreDialogs),
      m_dialogParent(dialogParent) {}

void FavoriteFilesController::AddOpenDocument() {
    if (!m_book.HasDocument()) return;
    m_settings.ChangeFavoriteFiles(
        [&](std::vector<std::string>& files) { vlm::AddFavoriteFile(files, m_book.Path()); });
}

void FavoriteFilesController::DeleteOpenDocument() {
    if (!m_book.HasDocument()) return;
    m_settings.ChangeFavoriteFiles(
        [&](std::vector<std::string>& files) { vlm::DeleteFavoriteFile(files, m_book.Path()); });
}

// Works on the whole list, so it needs no open document.
void FavoriteFilesController::CheckFiles() {
    m_settings.ChangeFavoriteFiles(
        [&](std::vector<std::string>& files) { vlm::CheckFavoriteFiles(files, m_coreDialogs); });
}

void FavoriteFilesController::ShowManager() {
    std::vector<std::string> files = m_settings.FavoriteFiles();
    vlm::SortFileList(files);
    FavoritesManagerDialog manager(files, m_dialogs, m_dialogParent);
    // Any other way of closing the dialog leaves the stored list untouched.
    if (manager.exec() != QDialog::Accepted) return;
    vlm::FileList chosen = manager.Entries();
    vlm::SortFileList(chosen); // kept, and shown, in the order the menus list them
    m_settings.SetFavoriteFiles(std::move(chosen));
    // Emitted after the new list is stored, so a receiver already finds it in the settings. An
    // empty path means no file was picked to open.
    if (!manager.ChosenToOpen().isEmpty()) emit OpenRequested(manager.ChosenToOpen());
}

} // namespace vlmapp
