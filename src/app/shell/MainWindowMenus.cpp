// The popup menus that are rebuilt each time they open.

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "app/bookmarks/BookmarksController.h"
#include "core/bookmarks/FileLists.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/ini/IniFactory.h"
#include "core/platform/OsFacts.h"
#include "app/shell/Icons.h"
#include "app/shell/MainWindow.h"
#include "core/text/TextFunctions.h"
#include "app/viewer/DocumentController.h"
#include "app/viewer/ViewerController.h"

namespace vlmapp {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A copy of `action` for a menu, with its own caption; triggering it runs the action.
QAction* ActionItem(QMenu* menu, QAction* action, const QString& caption) {
    auto* item = menu->addAction(action->icon(), caption);
    item->setEnabled(action->isEnabled());
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}

QString FileNameOf(const std::string& path) { return Q(vlm::ExtractFileName(path)); }
} // namespace

void TfrmMain::popReaderPopup() {
    const auto& document = m_state.Document;

    mnuReaderBookmarks->clear();
    ActionItem(mnuReaderBookmarks, actFavAdd, Q(vlm::AddBookmarkCaption(document)));
    mnuReaderBookmarks->addAction(actFavDelete);
    if (lvFav->count() > 0) {
        mnuReaderBookmarks->addSeparator();
        for (int row = 0; row < lvFav->count(); ++row) {
            const QString name = lvFav->item(row)->text();
            auto* item = mnuReaderBookmarks->addAction(MainIcon(30), name);
            item->setToolTip(name);
            connect(item, &QAction::triggered, this,
                    [this, name] { m_bookmarks->mnuFavItemClick(name); });
        }
    }

    mnuReaderThemes->clear();
    std::vector<std::string> themes;
    if (auto config = vlm::OpenIniFile(m_state.ConfigFile)) (*config)->ReadList("Themes", themes, "");
    std::stable_sort(themes.begin(), themes.end(), [](const std::string& a, const std::string& b) {
        return vlm::UpperCase(a) < vlm::UpperCase(b);
    });
    for (const auto& theme : themes) {
        auto* item = mnuReaderThemes->addAction(MainIcon(24), Q(theme));
        item->setToolTip(Q(theme));
        item->setEnabled(false); // themes are applied once the theme tools are in
    }
    mnuReaderThemes->setEnabled(!themes.empty());

    mnuReaderFavorites->clear();
    const bool open = document.HasDocument();
    ActionItem(mnuReaderFavorites, actFFavAdd,
               open ? "Add: " + FileNameOf(document.DocumentPath) : actFFavAdd->text());
    ActionItem(mnuReaderFavorites, actFFavDelete,
               open ? "Delete: " + FileNameOf(document.DocumentPath) : actFFavDelete->text());
    mnuReaderFavorites->addAction(actFFavCheck);
    mnuReaderFavorites->addSeparator();
    mnuReaderFavorites->addAction(actFFavManager);
    if (!m_state.FileFavList.empty()) {
        vlm::SortFileList(m_state.FileFavList); // the menu shows, and keeps, the sorted order
        mnuReaderFavorites->addSeparator();
        for (const auto& entry : vlm::FavoriteFileMenuItems(m_state.FileFavList)) {
            auto* item = mnuReaderFavorites->addAction(MainIcon(entry.icon), Q(entry.caption));
            const QString path = Q(entry.hint);
            item->setToolTip(path);
            connect(item, &QAction::triggered, this, [this, path] { OpenListedFile(path); });
        }
    }

    mnuReaderTOC->clear();
    for (int index = 0; index < int(document.SectionList.size()); ++index) {
        const QString name = Q(document.SectionList[std::size_t(index)]);
        auto* item = mnuReaderTOC->addAction(MainIcon(41), name);
        item->setToolTip(name);
        item->setCheckable(true);
        item->setChecked(index == document.CurrentSection);
        connect(item, &QAction::triggered, this,
                [this, name] { m_viewer->mnuTOCItemClick(name); });
    }
}

void TfrmMain::popMRUPopup() {
    popMRU->clear();
    auto items = vlm::PrepareRecentFilesMenu(m_state.ConfigFile);
    if (!items) {
        ShowStatus("Recent files: " + Q(items.error().message));
        return;
    }
    for (const auto& entry : *items) {
        auto* item = popMRU->addAction(MainIcon(entry.icon), Q(entry.caption));
        const QString path = Q(entry.hint);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] { OpenListedFile(path); });
    }
}

void TfrmMain::popFileFavsPopup() {
    popFileFavs->clear();
    const auto& document = m_state.Document;
    const bool open = document.HasDocument();
    ActionItem(popFileFavs, actFFavAdd, "Add: " + FileNameOf(document.DocumentPath))->setVisible(open);
    ActionItem(popFileFavs, actFFavDelete, "Delete: " + FileNameOf(document.DocumentPath))
        ->setVisible(open);
    popFileFavs->addAction(actFFavCheck);
    popFileFavs->addSeparator();
    popFileFavs->addAction(actFFavManager);
    if (m_state.FileFavList.empty()) return;
    popFileFavs->addSeparator();
    for (const auto& entry : vlm::FavoriteFileMenuItems(m_state.FileFavList)) {
        auto* item = popFileFavs->addAction(MainIcon(entry.icon), Q(entry.caption));
        const QString path = Q(entry.hint);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] { OpenListedFile(path); });
    }
}

void TfrmMain::popFavsPopup() {
    popFavs->clear();
    ActionItem(popFavs, actFavAdd, Q(vlm::AddBookmarkCaption(m_state.Document)));
    popFavs->addAction(actFavDelete);
    popFavs->addSeparator();
    popFavs->addAction(actFavCheck);
    if (lvFav->count() == 0) return;
    popFavs->addSeparator();
    for (int row = 0; row < lvFav->count(); ++row) {
        const QString name = lvFav->item(row)->text();
        auto* item = popFavs->addAction(MainIcon(30), name);
        item->setToolTip(name);
        connect(item, &QAction::triggered, this, [this, name] { m_bookmarks->mnuFavItemClick(name); });
    }
}

void TfrmMain::popSimpleSearchMRUPopup() {
    if (m_state.Options.LibraryFile.empty()) return;
    popSimpleSearchMRU->clear();
    std::vector<std::string> terms;
    if (auto library = vlm::OpenIniFile(m_state.Options.LibraryFile))
        (*library)->ReadList("SimpleSearchMRU", terms, "");
    for (const auto& term : terms) {
        auto* item = popSimpleSearchMRU->addAction(MainIcon(38), Q(term));
        const QString text = Q(term);
        item->setToolTip(text);
        // The term goes back into the search box; running the search belongs to the
        // library's search, which is not wired into this window yet.
        connect(item, &QAction::triggered, this, [this, text] { txtSearch->setText(text); });
    }
}

void TfrmMain::OpenListedFile(const QString& path) {
    if (QFileInfo(path).isFile()) LoadDocument(path);
}

} // namespace vlmapp
