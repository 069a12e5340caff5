/*
 * Shows five yes/no options as check boxes and copies them both ways. The constructor creates the
 * boxes, Fill sets them from the options, and Apply writes each state back to the same field, so
 * clicking a box changes no option by itself. A further option needs a box, a row and a line in
 * both Fill and Apply.
 */
#include "app/settings/GeneralSettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace vlmapp {

// Fill and Apply use the box pointers without a check, so every box is created here. The closing
// stretch takes the spare height and keeps the rows at the top.
GeneralSettingsPage::GeneralSettingsPage(QWidget* parent)
    : SettingsPage("pgGeneral", "General Options", parent) {
    auto* rows = FormRows();
    m_autoAdd = CheckBox("chkAutoAdd", "Automatically Add Loaded File to Library?", this);
    m_showContents =
        CheckBox("chkSHOWTOC", "Show the table of contents and bookmarks panel?", this);
    m_showLibrary = CheckBox("chkShowLibrary", "Show the library panel?", this);
    m_showToolbar = CheckBox("chkShowToolbar", "Show the tool bar?", this);
    m_askToMove = CheckBox("chkAskToMove", "File Add/Drop ask to copy to library folder?", this);
    rows->addRow("Auto Add to Library: ", m_autoAdd);
    rows->addRow("Show TOC : ", m_showContents);
    rows->addRow("Show Library : ", m_showLibrary);
    rows->addRow("Show Toolbar : ", m_showToolbar);
    rows->addRow("Ask To Move : ", m_askToMove);
    Column()->addLayout(rows);
    Column()->addStretch(1);
}

void GeneralSettingsPage::Fill(const SettingsValues& values) {
    const auto& o = values.options;
    m_autoAdd->setChecked(o.LibraryAutoAdd);
    m_showContents->setChecked(o.ShowTOC);
    m_showLibrary->setChecked(o.ShowLibrary);
    m_showToolbar->setChecked(o.ShowToolbar);
    m_askToMove->setChecked(o.AskToMove);
}

// Other fields of `values` must stay as they came: the dialog passes one object through all its
// pages.
void GeneralSettingsPage::Apply(SettingsValues& values) const {
    auto& o = values.options;
    o.LibraryAutoAdd = m_autoAdd->isChecked();
    o.ShowTOC = m_showContents->isChecked();
    o.ShowLibrary = m_showLibrary->isChecked();
    o.ShowToolbar = m_showToolbar->isChecked();
    o.AskToMove = m_askToMove->isChecked();
}

} // namespace vlmapp
