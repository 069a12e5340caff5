#pragma once
// The settings dialog's recent-files page: how far the list is culled and whether that
// happens by itself, and the list with its tools (add, delete selected, delete missing,
// cull, clear).

#include "app/settings/FileListSettingsPage.h"

namespace vlmapp {

class RecentFilesSettingsPage : public FileListSettingsPage {
    Q_OBJECT
public:
    RecentFilesSettingsPage(AppDialogs& dialogs, QWidget* parent);

    void Fill(const SettingsValues& values) override;
    void Apply(SettingsValues& values) const override;

    // The list tools.
    void AddFiles();
    void DeleteSelected();
    void DeleteMissing();
    void Cull();
    void Clear();

private:
    QSpinBox* m_cullCount = nullptr;
    QCheckBox* m_autoCull = nullptr;
};

} // namespace vlmapp
