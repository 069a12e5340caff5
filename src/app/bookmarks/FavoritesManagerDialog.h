#pragma once
// The favourites manager: the favourite files in a list the user can add to (from a file
// chooser), delete from, check for missing files, edit an entry of (double click), or
// open one of. It works on its own copy; the caller takes Entries() only on OK.

#include <QDialog>

#include "core/settings/FileLists.h"

class QListWidget;

namespace vlmapp {

class AppDialogs;

class FavoritesManagerDialog : public QDialog {
    Q_OBJECT
public:
    FavoritesManagerDialog(const vlm::FileList& entries, AppDialogs& dialogs,
                           QWidget* parent = nullptr);

    vlm::FileList Entries() const;
    // The entry the user chose to open (the Open button), or empty.
    QString ChosenToOpen() const { return m_toOpen; }

    void AddFiles();
    void DeleteSelected();
    void CheckFiles();
    void EditEntry(int row);
    void OpenSelected();

private:
    void Fill(const vlm::FileList& entries);

    AppDialogs& m_dialogs;
    QListWidget* m_list = nullptr;
    QString m_toOpen;
};

} // namespace vlmapp
