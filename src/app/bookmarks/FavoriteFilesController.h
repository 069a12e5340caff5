#pragma once
// The favourite-file commands: add or delete the open document, remove the missing
// files, and the favourites manager.

#include <QObject>
#include <QString>

#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
class OpenBook;
class ReaderSettings;

class FavoriteFilesController : public QObject {
    Q_OBJECT
public:
    // The list is kept in `settings`, which are saved behind the window's back.
    FavoriteFilesController(const OpenBook& book, ReaderSettings& settings, AppDialogs& dialogs,
                            vlm::UserDialogs& coreDialogs, QWidget* dialogParent);

    void AddOpenDocument();
    void DeleteOpenDocument();
    void CheckFiles();
    // The manager's list replaces the favourites when the user confirms it.
    void ShowManager();

signals:
    void OpenRequested(const QString& path);

private:
    const OpenBook& m_book;
    ReaderSettings& m_settings;
    AppDialogs& m_dialogs;
    vlm::UserDialogs& m_coreDialogs;
    QWidget* m_dialogParent;
};

} // namespace vlmapp
