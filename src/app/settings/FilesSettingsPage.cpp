/*
 * Builds the page of folder and file paths and moves them between the values and four line edits.
 * The constructor creates the edits and puts a chooser button beside the editable ones, Fill loads
 * the text, and Apply writes it back. The choosers change only the text of an edit, so a picked
 * path counts no sooner than a typed one: both wait for Apply, and neither is checked here.
 */
#include "app/settings/FilesSettingsPage.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"

namespace vlmapp {

namespace {
// Both library choosers use this filter; the extension that CreateLibraryFile passes on its own
// has to match it.
constexpr const char* kLibraryFilter = "VLM Viewer Libraries (*.vlmLIB)";
} // namespace

// Each edit is created before its row, because withButton puts the pointer it is given straight
// into the layout. The widgets are parented to the page, which deletes them.
FilesSettingsPage::FilesSettingsPage(AppDialogs& dialogs, QWidget* parent)
    : SettingsPage("pgFilesDir", "Files and Directories Options", parent), m_dialogs(dialogs) {
    auto* rows = FormRows();
    auto edit = [&](const char* name) {
        auto* line = new QLineEdit(this);
        line->setObjectName(name);
        return line;
    };
    // The row is returned rather than added to the form, so that the library file's row can take a
    // second button first.
    auto withButton = [&](QLineEdit* line, const char* buttonName, const QString& tip, auto run) {
        auto* row = new QHBoxLayout;
        auto* button = new QToolButton(this);
        button->setObjectName(buttonName);
        button->setText("...");
        button->setToolTip(tip);
        connect(button, &QToolButton::clicked, this, run);
        row->addWidget(line, 1);
        row->addWidget(button);
        return row;
    };
    m_libraryDir = edit("deLibrary");
    m_workingDir = edit("deWorking");
    m_libraryFile = edit("feLibrary");
    m_lastFile = edit("txtLastFile");
    // Read-only rather than disabled, so the path can still be selected and copied.
    m_lastFile->setReadOnly(true);
    rows->addRow("Library Directory : ",
                 withButton(m_libraryDir, "btnLibraryDir", "Choose the library folder",
                            [this] { ChooseFolderFor(m_libraryDir); }));
    rows->addRow("Working Directory : ",
                 withButton(m_workingDir, "btnWorkingDir", "Choose the working folder",
                            [this] { ChooseFolderFor(m_workingDir); }));
    auto* libraryRow = withButton(m_libraryFile, "btnLibraryFile", "Select Library File...",
                                  [this] { ChooseLibraryFile(); });
    auto* create = new QToolButton(this);
    create->setObjectName("SpeedButton1");
    create->setIcon(MainIcon(17));
    create->setToolTip("Create New Library File");
    connect(create, &QToolButton::clicked, this, &FilesSettingsPage::CreateLibraryFile);
    libraryRow->addWidget(create);
    rows->addRow("Library File : ", libraryRow);
    rows->addRow("Last File : ", m_lastFile);
    Column()->addLayout(rows);
    Column()->addStretch(1);
}

void FilesSettingsPage::Fill(const SettingsValues& values) {
    const auto& o = values.options;
    m_libraryDir->setText(QString::fromStdString(o.LibraryDir));
    m_workingDir->setText(QString::fromStdString(o.CurrentDir));
    m_libraryFile->setText(QString::fromStdString(values.libraryFile));
    m_lastFile->setText(QString::fromStdString(o.LastFile));
}

// Writes only the fields that have a control here. The last file cannot be edited, so its text
// goes back as Fill set it.
void FilesSettingsPage::Apply(SettingsValues& values) const {
    auto& o = values.options;
    o.LibraryDir = m_libraryDir->text().toStdString();
    o.CurrentDir = m_workingDir->text().toStdString();
    values.libraryFile = m_libraryFile->text().toStdString();
    o.LastFile = m_lastFile->text().toStdString();
}

// Starts at the folder the edit names now, even one typed and not yet applied. An empty answer
// leaves the text as it was.
void FilesSettingsPage::ChooseFolderFor(QLineEdit* line) {
    const QString chosen = m_dialogs.ChooseFolder(window(), "Select Directory", line->text());
    if (!chosen.isEmpty()) line->setText(chosen);
}

// The chooser starts in the folder of the file named now: /books/main.vlmLIB starts it in /books.
void FilesSettingsPage::ChooseLibraryFile() {
    const QString chosen =
        m_dialogs.ChooseOpenFile(window(), "Select Library File...",
                                 QFileInfo(m_libraryFile->text()).absolutePath(), kLibraryFilter);
    if (!chosen.isEmpty()) m_libraryFile->setText(chosen);
}

// Puts the chosen name in the edit and nothing more: no file is written here. The controller hands
// a changed name to the window once the dialog is accepted.
void FilesSettingsPage::CreateLibraryFile() {
    const QString chosen = m_dialogs.ChooseSaveFile(window(), "Create New Library File",
                                                    QFileInfo(m_libraryFile->text()).absolutePath(),
                                                    kLibraryFilter, "vlmLIB");
    if (!chosen.isEmpty()) m_libraryFile->setText(chosen);
}

} // namespace vlmapp
