#pragma once
// The favourite-file commands: add or delete the open document, remove the missing
// files, and the favourites manager.

#include <QObject>
#include <QString>

#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
struct ReaderState;

class FavoriteFilesController : public QObject {
    Q_OBJECT
public:
    FavoriteFilesController(ReaderState& state, AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                            QWidget* dialogParent);

    // Kept in memory; the list is saved at close, as the reader always did.
    void AddOpenDocument();
    void DeleteOpenDocument();
    void CheckFiles();
    // The manager saves the list at once when the user confirms it.
    void ShowManager();

signals:
    void OpenRequested(const QString& path);

private:
    ReaderState& m_state;
    AppDialogs& m_dialogs;
    vlm::UserDialogs& m_coreDialogs;
    QWidget* m_dialogParent;
};

} // namespace vlmapp
