#pragma once
// The settings dialog: a tree of pages beside the page shown (General, Viewer, Files and
// Directories, the recent-files list, the favourite files) over OK and Cancel. It works
// on copies of what it is given; the caller takes Values() only when it is accepted. The
// theme tools of the Viewer page are the exception: they change the configuration at
// once, as the user asks for them, and Cancel does not undo them.
//
// The pages are widgets of their own (SettingsPage); the dialog assembles them, gathers
// their values and checks them on OK.

#include <QDialog>

#include <array>

#include "app/settings/ColorButton.h"
#include "app/settings/FavoritesSettingsPage.h"
#include "app/settings/FilesSettingsPage.h"
#include "app/settings/GeneralSettingsPage.h"
#include "app/settings/RecentFilesSettingsPage.h"
#include "app/settings/SettingsValues.h"
#include "app/settings/ViewerSettingsPage.h"
#include "core/document/FileSession.h"
#include "core/options/ReaderOptions.h"

class QStackedWidget;
class QTreeWidget;

namespace vlmapp {

class AppDialogs;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The themes and the colour picker's palette are read from and kept in `configuration`.
    SettingsDialog(const SettingsValues& values, vlm::FileSession& configuration,
                   AppDialogs& dialogs, QWidget* parent = nullptr);

    SettingsValues Values() const;
    void ShowPage(int index);

    // Refuses values the reader could not work with, saying why; else accepts.
    void accept() override;

    // The theme chosen in the Viewer page's selector, into its controls.
    void LoadSelectedTheme() { m_viewer->LoadSelectedTheme(); }

private:
    AppDialogs& m_dialogs;
    vlm::ReaderOptions m_options; // fields the dialog does not show pass through

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    ViewerSettingsPage* m_viewer = nullptr;
    std::array<SettingsPage*, 5> m_pages{}; // in the tree's order
};

} // namespace vlmapp
