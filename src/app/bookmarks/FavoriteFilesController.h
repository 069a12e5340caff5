#pragma once
// The favourite-file commands: add or delete the open document, remove the missing
// files, and the favourites manager.

#include <QObject>
#include <QString>

#include "core/document/FileSession.h"
#include "core/platform/UserDialogs.h"

class QWidget;

namespace vlmapp {

class AppDialogs;
struct ReaderState;

class FavoriteFilesController : public QObject {
    Q_OBJECT
public:
    // The manager's list is written into `configuration`, which saves itself.
    FavoriteFilesController(ReaderState& state, vlm::FileSession& configuration,
                            AppDialogs& dialogs, vlm::UserDialogs& coreDialogs,
                            QWidget* dialogParent);

    // Kept in memory; the list is saved at close, as the reader always did.
    void AddOpenDocument();
    void DeleteOpenDocument();
    void CheckFiles();
    // The manager writes the list into the configuration when the user confirms it (saved
    // within a second, behind the window's back).
    void ShowManager();

signals:
    void OpenRequested(const QString& path);

private:
    ReaderState& m_state;
    vlm::FileSession& m_configuration;
    AppDialogs& m_dialogs;
    vlm::UserDialogs& m_coreDialogs;
    QWidget* m_dialogParent;
};

} // namespace vlmapp
