// The menus that are rebuilt each time they open.

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/bookmarks/BookmarksController.h"
#include "app/common/Icons.h"
#include "app/contents/ContentsPanel.h"
#include "app/shell/MainWindow.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/document/ContentsMenuRange.h"
#include "core/platform/OsFacts.h"
#include "core/settings/FileLists.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
// Upper limit handed to ContentsMenuRange for the chapter entries in the reader's contents
// submenu. The separator and the "More…" entry come on top of it.
constexpr int kContentsMenuEntries = 40;

// Reads the bytes as UTF-8, which is what fromStdString expects.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A copy of `action` for a menu, with its own caption; triggering it runs the action.
QAction* ActionItem(QMenu* menu, QAction* action, const QString& caption) {
    // The menu owns the new item, so the menu's next clear() deletes it, and its connection goes
    // with it. The original action keeps its own caption and can have differently worded copies in
    // several menus.
    auto* item = menu->addAction(action->icon(), caption);
    // Copied once: if the action is enabled or disabled later, the item shows it only after the
    // next rebuild.
    item->setEnabled(action->isEnabled());
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}

QString FileNameOf(const std::string& path) {
    return Q(vlm::ExtractFileName(path));
}

// A favourite whose file is gone stays listed (the check commands remove it) but shows
// as gone and cannot be chosen.
void ShowWhetherPresent(QAction* item, const QString& path) {
    // isFile() is also false for a folder, so a path that now names a folder counts as missing.
    const bool present = QFileInfo(path).isFile();
    item->setEnabled(present);
    item->setToolTip(present ? path : path + " (missing)");
    // Appends to the caption already set, so call this once for each new item; a second call would
    // add the mark twice.
    if (!present) item->setText(item->text() + " (missing)");
}
} // namespace

// Refills four submenus in turn: bookmarks, themes, favourites and contents. Clearing a menu
// deletes the items it owns, so no pointer to one may be kept past a rebuild. Shared actions such
// as m_removeBookmarkAction are inserted as they are, without a copy, because their caption does
// not depend on the book.
void MainWindow::RebuildReaderMenu() {
    const auto& document = m_book.State();

    m_readerBookmarksMenu->clear();
    ActionItem(m_readerBookmarksMenu, m_addBookmarkAction, Q(vlm::AddBookmarkCaption(document)));
    m_readerBookmarksMenu->addAction(m_removeBookmarkAction);
    const QStringList bookmarks = m_contents->Bookmarks();
    if (!bookmarks.isEmpty()) m_readerBookmarksMenu->addSeparator();
    for (const QString& name : bookmarks) {
        auto* item = m_readerBookmarksMenu->addAction(MainIcon(30), name);
        item->setToolTip(name);
        // The name is captured by value: the list it comes from is gone by the time the item is
        // chosen.
        connect(item, &QAction::triggered, this,
                [this, name] { m_bookmarks->GoToBookmarkFromMenu(name); });
    }

    RebuildThemesMenu(m_readerThemesMenu);
    // The reader's submenu says by being disabled that there is no theme to choose.
    m_readerThemesMenu->setEnabled(!m_readerThemesMenu->isEmpty());

    m_readerFavoritesMenu->clear();
    const bool open = document.HasDocument();
    // With no document open the entry stays in place under the action's own text, whereas
    // RebuildFavoriteFilesMenu hides it.
    ActionItem(m_readerFavoritesMenu, m_addFavoriteFileAction,
               open ? "Add: " + FileNameOf(document.DocumentPath)
                    : m_addFavoriteFileAction->text());
    ActionItem(m_readerFavoritesMenu, m_deleteFavoriteFileAction,
               open ? "Delete: " + FileNameOf(document.DocumentPath)
                    : m_deleteFavoriteFileAction->text());
    m_readerFavoritesMenu->addAction(m_checkFavoriteFilesAction);
    m_readerFavoritesMenu->addSeparator();
    m_readerFavoritesMenu->addAction(m_favoritesManagerAction);
    if (!m_readerSettings.FavoriteFiles().empty()) {
        // The menu shows, and keeps, the sorted order.
        std::vector<std::string> sorted = m_readerSettings.FavoriteFiles();
        vlm::SortFileList(sorted);
        // Stored only when sorting moved something, so opening the menu on a list already in order
        // changes no setting. The loop below reads the list back from the settings and so gets the
        // sorted order.
        if (sorted != m_readerSettings.FavoriteFiles()) m_readerSettings.SetFavoriteFiles(sorted);
        m_readerFavoritesMenu->addSeparator();
        for (const auto& entry : vlm::FavoriteFileMenuItems(m_readerSettings.FavoriteFiles())) {
            auto* item = m_readerFavoritesMenu->addAction(MainIcon(entry.icon), Q(entry.caption));
            const QString path = Q(entry.hint);
            ShowWhetherPresent(item, path);
            connect(item, &QAction::triggered, this, [this, path] { OpenListedFile(path); });
        }
    }

    m_readerContentsMenu->clear();
    // A long book's contents would run off the screen: the chapters around the current
    // one, and the whole list in the contents panel.
    const auto shown = vlm::ContentsMenuRange(int(document.SectionList.size()),
                                              document.CurrentSection, kContentsMenuEntries);
    // The range is half open: with 100 chapters and a range of 30 to 70, entries 30 to 69 are
    // listed, and "More…" follows because both ends were cut.
    for (int index = shown.first; index < shown.last; ++index) {
        const QString name = Q(document.SectionList[std::size_t(index)]);
        auto* item = m_readerContentsMenu->addAction(MainIcon(41), name);
        item->setToolTip(name);
        item->setCheckable(true);
        // Checkable just to mark the current chapter. A click toggles the mark, but the next
        // rebuild sets it from CurrentSection again.
        item->setChecked(index == document.CurrentSection);
        connect(item, &QAction::triggered, this,
                [this, name] { m_viewer->GoToSectionFromMenu(name); });
    }
    // True when chapters were left out at either end; a book that fits whole gets neither the
    // separator nor the entry.
    if (shown.first > 0 || shown.last < int(document.SectionList.size())) {
        m_readerContentsMenu->addSeparator();
        auto* more = m_readerContentsMenu->addAction(MainIcon(3), QString::fromUtf8("More\u2026"));
        more->setObjectName("mnuTOCMore");
        connect(more, &QAction::triggered, this, [this] {
            // trigger() toggles, so without this test choosing the entry would close a contents
            // panel that is already open.
            if (!m_contentsAction->isChecked()) m_contentsAction->trigger();
            m_contents->ShowContentsPage();
            // The section is read at the click, not captured when the menu was built.
            m_contents->SelectSection(m_book.State().CurrentSection);
            m_contents->FocusContents();
        });
    }
}

void MainWindow::RebuildRecentFilesMenu() {
    m_recentFilesMenu->clear();
    // Read from memory; saved only when the pruning changed the list.
    std::vector<vlm::FileMenuItem> items;
    // The callback fills `items` through a reference to this local, so it has to run before the
    // call returns; the loop below depends on that.
    m_configuration->ChangeIfDifferent(
        [&](vlm::IniFile& config) { items = vlm::PrepareRecentFilesMenu(config); });
    for (const auto& entry : items) {
        auto* item = m_recentFilesMenu->addAction(MainIcon(entry.icon), Q(entry.caption));
        const QString path = Q(entry.hint);
        item->setToolTip(path);
        // Recent files are not checked for presence here; OpenListedFile does that when one is
        // chosen.
        connect(item, &QAction::triggered, this, [this, path] { OpenListedFile(path); });
    }
}

// Lists the favourites in their stored order; the sorting is done in RebuildReaderMenu.
void MainWindow::RebuildFavoriteFilesMenu() {
    m_favoriteFilesMenu->clear();
    const auto& document = m_book.State();
    const bool open = document.HasDocument();
    // Built even with no document open and then hidden, so the caption made from an empty path is
    // not seen.
    ActionItem(m_favoriteFilesMenu, m_addFavoriteFileAction,
               "Add: " + FileNameOf(document.DocumentPath))
        ->setVisible(open);
    ActionItem(m_favoriteFilesMenu, m_deleteFavoriteFileAction,
               "Delete: " + FileNameOf(document.DocumentPath))
        ->setVisible(open);
    m_favoriteFilesMenu->addAction(m_checkFavoriteFilesAction);
    m_favoriteFilesMenu->addSeparator();
    m_favoriteFilesMenu->addAction(m_favoritesManagerAction);
    // Leaving before the separator keeps the menu from ending in a bare line.
    if (m_readerSettings.FavoriteFiles().empty()) return;
    m_favoriteFilesMenu->addSeparator();
    for (const auto& entry : vlm::FavoriteFileMenuItems(m_readerSettings.FavoriteFiles())) {
        auto* item = m_favoriteFilesMenu->addAction(MainIcon(entry.icon), Q(entry.caption));
        const QString path = Q(entry.hint);
        ShowWhetherPresent(item, path);
        connect(item, &QAction::triggered, this, [this, path] { OpenListedFile(path); });
    }
}

// Differs from the reader's bookmarks submenu in also offering the check command, which is there
// even when the book has no bookmarks.
void MainWindow::RebuildBookmarksMenu() {
    m_bookmarksMenu->clear();
    ActionItem(m_bookmarksMenu, m_addBookmarkAction, Q(vlm::AddBookmarkCaption(m_book.State())));
    m_bookmarksMenu->addAction(m_removeBookmarkAction);
    m_bookmarksMenu->addSeparator();
    m_bookmarksMenu->addAction(m_checkBookmarksAction);
    const QStringList bookmarks = m_contents->Bookmarks();
    if (bookmarks.isEmpty()) return;
    m_bookmarksMenu->addSeparator();
    for (const QString& name : bookmarks) {
        auto* item = m_bookmarksMenu->addAction(MainIcon(30), name);
        item->setToolTip(name);
        connect(item, &QAction::triggered, this,
                [this, name] { m_bookmarks->GoToBookmarkFromMenu(name); });
    }
}

// Shared by the recent and favourite entries. The file is tested again because it can vanish
// between the building of the menu and the click; in that case nothing is opened and no message
// appears.
void MainWindow::OpenListedFile(const QString& path) {
    if (QFileInfo(path).isFile()) LoadDocument(path);
}

} // namespace vlmapp
