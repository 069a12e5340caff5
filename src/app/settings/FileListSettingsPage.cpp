/*
 * Supplies the common part of settings pages that edit a list of files: a toolbar above a list
 * widget, and conversions between the widget's rows and a vlm::FileList. The widget itself holds
 * the entries being edited, so subclasses read them with Entries and replace them with SetEntries.
 */
#include "app/settings/FileListSettingsPage.h"

#include <QAction>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"

namespace vlmapp {

FileListSettingsPage::FileListSettingsPage(const char* name, const QString& heading,
                                           AppDialogs& dialogs, QWidget* parent)
    : SettingsPage(name, heading, parent), m_dialogs(dialogs) {}

// Creates m_list, so a subclass must call this before it uses the entries, the selection or the
// current row.
void FileListSettingsPage::AddListWithTools(const char* name, std::initializer_list<Tool> tools,
                                            const char* listName) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const Tool& tool : tools) {
        QAction* action = bar->addAction(MainIcon(tool.icon), tool.text);
        action->setObjectName(tool.name);
        // connect keeps its own copy of the callback, so the list of tools need not outlive this
        // call.
        connect(action, &QAction::triggered, this, tool.run);
    }
    Column()->addWidget(bar);
    m_list = new QListWidget(this);
    m_list->setObjectName(listName);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Column()->addWidget(m_list, 1);
}

vlm::FileList FileListSettingsPage::Entries() const {
    vlm::FileList entries;
    for (int row = 0; row < m_list->count(); ++row)
        entries.push_back(m_list->item(row)->text().toStdString());
    return entries;
}

void FileListSettingsPage::SetEntries(const vlm::FileList& entries) {
    // Clearing also drops the selection and the current row.
    m_list->clear();
    for (const auto& entry : entries)
        m_list->addItem(QString::fromStdString(entry));
}

// Rows come in ascending order, whatever order they were selected in.
std::vector<std::size_t> FileListSettingsPage::SelectedRows() const {
    std::vector<std::size_t> rows;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected()) rows.push_back(std::size_t(row));
    return rows;
}

int FileListSettingsPage::CurrentRow() const {
    return m_list->currentRow();
}

vlm::FileList FileListSettingsPage::ChooseFilesToAdd() {
    const QStringList chosen =
        m_dialogs.ChooseOpenFiles(window(), "Add files", QString::fromStdString(m_startFolder),
                                  "All Known Types (*.vlm *.stxt)");
    vlm::FileList paths;
    for (const QString& path : chosen)
        paths.push_back(path.toStdString());
    return paths;
}

} // namespace vlmapp
