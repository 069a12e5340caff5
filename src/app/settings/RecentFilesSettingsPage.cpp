/*
 * Edits the recent-files list and its cull settings inside the dialog. Each list tool takes a copy
 * of the entries, lets a core function change it, and puts the copy back into the list. Nothing
 * leaves the page until Apply, so cancelling the dialog drops these edits.
 */
#include "app/settings/RecentFilesSettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/common/AppDialogs.h"
#include "core/settings/SettingsLists.h"

namespace vlmapp {

// The cull rows join the column before the list, which places them above it. The tools call their
// methods through lambdas that hold `this`.
RecentFilesSettingsPage::RecentFilesSettingsPage(AppDialogs& dialogs, QWidget* parent)
    : FileListSettingsPage("pgMRU", "Most Recent Files List", dialogs, parent) {
    auto* rows = FormRows();
    m_cullCount = SpinBox("seMRUCull", 0, 99999, this);
    m_autoCull = CheckBox("chkMRUAutoCull", "Automatically cull the list?", this);
    rows->addRow("Cull To Count : ", m_cullCount);
    rows->addRow("Auto Cull : ", m_autoCull);
    Column()->addLayout(rows);
    AddListWithTools("ToolBar1",
                     {{"ToolButton1", 33, "Add files", [this] { AddFiles(); }},
                      {"ToolButton2", 35, "Delete selected", [this] { DeleteSelected(); }},
                      {"ToolButton3", 34, "Delete missing", [this] { DeleteMissing(); }},
                      {"ToolButton4", 21, "Cull", [this] { Cull(); }},
                      {"ToolButton9", 14, "Clear", [this] { Clear(); }}},
                     "lbMRU");
}

// The spin box holds 0 to 99999, so a stored count of 120000 shows as 99999, and Apply then
// returns 99999.
void RecentFilesSettingsPage::Fill(const SettingsValues& values) {
    m_autoCull->setChecked(values.options.AutoCull);
    m_cullCount->setValue(values.options.CullCount);
    SetEntries(values.recentFiles);
    SetStartFolder(values.options.CurrentDir);
}

void RecentFilesSettingsPage::Apply(SettingsValues& values) const {
    values.options.AutoCull = m_autoCull->isChecked();
    values.options.CullCount = m_cullCount->value();
    values.recentFiles = Entries();
}

void RecentFilesSettingsPage::AddFiles() {
    vlm::FileList entries = Entries();
    vlm::RecentAddFiles(entries, ChooseFilesToAdd());
    SetEntries(entries);
}

// The row numbers refer to positions in the list as it is now, so the entries and the selection
// are read together, before anything changes. A result of 0 leaves the list alone.
void RecentFilesSettingsPage::DeleteSelected() {
    vlm::FileList entries = Entries();
    if (vlm::RecentDeleteSelected(entries, SelectedRows(), CurrentRow() >= 0, m_dialogs) > 0)
        SetEntries(entries);
}

void RecentFilesSettingsPage::DeleteMissing() {
    vlm::FileList entries = Entries();
    if (vlm::RecentDeleteMissing(entries, m_dialogs) > 0) SetEntries(entries);
}

// Culls to the count in the spin box, which may differ from the stored option until the dialog is
// accepted.
void RecentFilesSettingsPage::Cull() {
    vlm::FileList entries = Entries();
    if (vlm::RecentCull(entries, m_cullCount->value(), m_dialogs) > 0) SetEntries(entries);
}

void RecentFilesSettingsPage::Clear() {
    vlm::FileList entries = Entries();
    if (vlm::RecentClear(entries, m_dialogs) > 0) SetEntries(entries);
}

} // namespace vlmapp
