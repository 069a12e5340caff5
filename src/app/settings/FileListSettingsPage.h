#pragma once
// A settings page that edits a list of files (the recent files, the favourites): a tool
// bar of list tools above the list. The list is edited in the dialog only; the caller
// takes it from the values when the dialog is accepted.
//
// Ownership: a child of the dialog; `dialogs` (choosers, questions) must outlive it.

#include <QString>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/settings/SettingsPage.h"
#include "core/settings/FileLists.h"

class QListWidget;

namespace vlmapp {

class AppDialogs;

class FileListSettingsPage : public SettingsPage {
    Q_OBJECT
protected:
    FileListSettingsPage(const char* name, const QString& heading, AppDialogs& dialogs,
                         QWidget* parent);

    // A tool of the bar above the list: an action with its object name.
    struct Tool {
        const char* name;
        int icon;
        const char* text;
        std::function<void()> run;
    };
    // Adds the tool bar `name`, then the list `listName`, to the page's column.
    void AddListWithTools(const char* name, std::initializer_list<Tool> tools,
                          const char* listName);

    vlm::FileList Entries() const;
    void SetEntries(const vlm::FileList& entries);
    std::vector<std::size_t> SelectedRows() const;
    // The list's current row, -1 without one.
    int CurrentRow() const;
    // Files the user chooses to add, from the working folder the dialog opened with.
    vlm::FileList ChooseFilesToAdd();
    // Remembers the working folder that ChooseFilesToAdd starts in.
    void SetStartFolder(const std::string& folder) { m_startFolder = folder; }

    AppDialogs& m_dialogs;

private:
    QListWidget* m_list = nullptr;
    std::string m_startFolder;
};

} // namespace vlmapp
