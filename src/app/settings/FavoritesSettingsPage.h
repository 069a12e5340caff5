#pragma once
// The settings dialog's favourites page: the favourite files with their tools (add,
// delete selected, delete missing).

#include "app/settings/FileListSettingsPage.h"

namespace vlmapp {

class FavoritesSettingsPage : public FileListSettingsPage {
    Q_OBJECT
public:
    FavoritesSettingsPage(AppDialogs& dialogs, QWidget* parent);

    void Fill(const SettingsValues& values) override;
    void Apply(SettingsValues& values) const override;

    // The list tools.
    void AddFiles();
    void DeleteSelected();
    void DeleteMissing();
};

} // namespace vlmapp
