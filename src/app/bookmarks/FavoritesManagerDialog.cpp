/*
 * Edits a list of file paths that live only as the row texts of a list widget. The commands for
 * several rows read them out with Entries(), let a core function change that copy, and write it
 * back with Fill(); editing one entry changes its row in place. Opening an entry ends the dialog
 * as accepted, just as OK does, so the edits made before it reach the caller with the same result
 * code.
 */
#include "app/bookmarks/FavoritesManagerDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"

namespace vlmapp {

FavoritesManagerDialog::FavoritesManagerDialog(const vlm::FileList& entries, AppDialogs& dialogs,
                                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs) {
    setObjectName("frmDLGFavManager");
    setWindowTitle("Favorites Manager");
    resize(583, 469);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName("tbFavManager");
    toolbar->setIconSize(QSize(22, 22));
    // The handlers take no argument, so the checked flag that triggered() carries is dropped.
    auto tool = [&](const char* name, int icon, const QString& text,
                    void (FavoritesManagerDialog::*run)()) {
        QAction* action = toolbar->addAction(MainIcon(icon), text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
    };
    tool("btnFavAdd", 33, "Add files", &FavoritesManagerDialog::AddFiles);
    toolbar->addSeparator();
    tool("btnFavDelete", 35, "Delete selected", &FavoritesManagerDialog::DeleteSelected);
    toolbar->addSeparator();
    tool("btnFavCheck", 34, "Remove missing files", &FavoritesManagerDialog::CheckFiles);
    toolbar->addSeparator();
    tool("btnFavOpen", 0, "Open", &FavoritesManagerDialog::OpenSelected);
    m_list = new QListWidget(this);
    m_list->setObjectName("lbFavs");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The row is looked up when the click arrives, because Fill() replaces the items and their
    // positions change.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditEntry(m_list->row(item)); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(toolbar);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    // Fill() writes into m_list, so it has to come after the list is made.
    Fill(entries);
}

void FavoritesManagerDialog::Fill(const vlm::FileList& entries) {
    m_list->clear();
    for (const auto& entry : entries)
        m_list->addItem(QString::fromStdString(entry));
}

vlm::FileList FavoritesManagerDialog::Entries() const {
    vlm::FileList entries;
    for (int row = 0; row < m_list->count(); ++row)
        entries.push_back(m_list->item(row)->text().toStdString());
    return entries;
}

void FavoritesManagerDialog::AddFiles() {
    const QStringList chosen = m_dialogs.ChooseOpenFiles(
        this, "Add existing file to favorites list", QString(), "VLM Reader Files (*.vlm *.stxt)");
    vlm::FileList paths;
    for (const QString& path : chosen)
        paths.push_back(path.toStdString());
    vlm::FileList entries = Entries();
    vlm::ManagerAddFiles(entries, paths);
    Fill(entries);
}

void FavoritesManagerDialog::DeleteSelected() {
    // Row numbers serve as indexes into Entries(), which copies the rows in the same order: the
    // first and third row selected give {0, 2}.
    std::vector<std::size_t> selected;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected()) selected.push_back(std::size_t(row));
    vlm::FileList entries = Entries();
    if (vlm::ManagerDeleteSelected(entries, selected, m_dialogs) > 0) Fill(entries);
}

void FavoritesManagerDialog::CheckFiles() {
    vlm::FileList entries = Entries();
    const int removed = vlm::ManagerCheckFiles(entries, m_dialogs);
    if (removed <= 0) return;
    Fill(entries);
    // Shown after the refill, so the list behind the message is already the shorter one.
    m_dialogs.ShowWarning("Favorites Manager", vlm::ManagerDeletedMessage(removed));
}

void FavoritesManagerDialog::EditEntry(int row) {
    // item() returns null for a row out of range, and the calls below go straight through its
    // result.
    if (row < 0 || row >= m_list->count()) return;
    bool ok = false;
    // Trimmed before the checks: " a.vlm " is kept as "a.vlm", and blanks alone count as empty and
    // leave the entry unchanged.
    const QString edited =
        m_dialogs.InputText(this, "Favorites Manager", "File:", m_list->item(row)->text(), ok)
            .trimmed();
    // A path holds no line break: the configuration keeps one entry per line.
    if (!ok || edited.isEmpty() || edited.contains('\n') || edited.contains('\r')) return;
    m_list->item(row)->setText(edited);
}

void FavoritesManagerDialog::OpenSelected() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    // Set before accept(), which ends the dialog; with several rows selected only one is taken.
    m_toOpen = selected.first()->text();
    accept();
}

} // namespace vlmapp
