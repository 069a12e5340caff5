#pragma once
// The settings dialog's Files and Directories page: the library and working folders, the
// library file (chosen, or a new one named), and the last file, shown only.
//
// Ownership: a child of the dialog; `dialogs` (the choosers) must outlive it.

#include "app/settings/SettingsPage.h"

class QLineEdit;

namespace vlmapp {

class AppDialogs;

class FilesSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    FilesSettingsPage(AppDialogs& dialogs, QWidget* parent);

    void Fill(const SettingsValues& values) override;
    void Apply(SettingsValues& values) const override;

    // The library file: an existing one, or the name of a new one.
    void ChooseLibraryFile();
    void CreateLibraryFile();

private:
    void ChooseFolderFor(QLineEdit* line);

    AppDialogs& m_dialogs;
    QLineEdit* m_libraryDir = nullptr;
    QLineEdit* m_workingDir = nullptr;
    QLineEdit* m_libraryFile = nullptr;
    QLineEdit* m_lastFile = nullptr;
};

} // namespace vlmapp
