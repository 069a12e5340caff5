/*
 * Assembles the settings pages beside a tree and acts as the go-between for their values. The
 * constructor builds the pages, then fills them all from the values given; choosing a tree item
 * switches the stack. Values starts from the stored options and lets each page write its part, and
 * accept checks that result before the dialog may close.
 */
#include "app/settings/SettingsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/AppDialogs.h"
#include "app/common/Icons.h"
#include "core/settings/SettingsLists.h"

namespace vlmapp {

SettingsDialog::SettingsDialog(const SettingsValues& values, vlm::FileSession& configuration,
                               AppDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_options(values.options) {
    setObjectName("frmDLGOptions");
    setWindowTitle(kSettingsTitle);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("tvSettings");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(20, 20));
    QFont treeFont = m_tree->font();
    treeFont.setPointSizeF(treeFont.pointSizeF() * 1.15);
    m_tree->setFont(treeFont);
    // The nodes, m_pages and the stack must share one order, because a node's row is used as the
    // page index: "MRU List" is row 3 and opens m_pages[3], the recent-files page.
    const std::pair<const char*, int> nodes[] = {{"General", 5},
                                                 {"Viewer", 24},
                                                 {"File and Directories", 0},
                                                 {"MRU List", 8},
                                                 {"Favorites", 32}};
    for (const auto& [caption, icon] : nodes) {
        auto* item = new QTreeWidgetItem(m_tree, {caption});
        item->setIcon(0, MainIcon(icon));
    }
    // Measured after the larger font is set. The text is the longest caption above; a longer one
    // has to be used here too.
    m_tree->setFixedWidth(m_tree->fontMetrics().horizontalAdvance("File and Directories") + 70);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("nbSettings");
    m_viewer = new ViewerSettingsPage(configuration, m_dialogs, this);
    m_pages = {new GeneralSettingsPage(this), m_viewer, new FilesSettingsPage(m_dialogs, this),
               new RecentFilesSettingsPage(m_dialogs, this),
               new FavoritesSettingsPage(m_dialogs, this)};
    for (SettingsPage* page : m_pages)
        m_stack->addWidget(page);
    // The item is null when the tree loses its current item; the page shown then stays.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_stack->setCurrentIndex(m_tree->indexOfTopLevelItem(item));
    });
    body->addWidget(m_tree);
    body->addWidget(m_stack, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("bpSettings");
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Filled only once all pages exist. ShowPage comes after the connection above, so selecting
    // the first node also sets the stack.
    for (SettingsPage* page : m_pages)
        page->Fill(values);
    ShowPage(0);
    // Takes the larger value in each direction: a hint of 700 by 600 opens at 760 by 600.
    resize(sizeHint().expandedTo(QSize(760, 520)));
}

// Goes through the tree so that node and page change together. An index without a node does
// nothing.
void SettingsDialog::ShowPage(int index) {
    if (auto* item = m_tree->topLevelItem(index)) m_tree->setCurrentItem(item);
}

// Can be called before OK as well: it builds a fresh object each time and changes neither the
// pages nor m_options.
SettingsValues SettingsDialog::Values() const {
    SettingsValues values;
    values.options = m_options;
    for (const SettingsPage* page : m_pages)
        page->Apply(values);
    return values;
}

// Returning without the base call keeps the dialog open with the user's entries intact, ready to
// be corrected.
void SettingsDialog::accept() {
    const SettingsValues values = Values();
    if (auto problem = vlm::OptionsProblem(values.options)) {
        m_dialogs.ShowWarning(kSettingsTitle, *problem);
        ShowPage(1); // the Viewer page holds the values it can refuse
        return;
    }
    QDialog::accept();
}

} // namespace vlmapp
