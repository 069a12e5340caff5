#pragma once
// The window's menus: the reader menu (the page's right click) and the toolbar's drop-down
// menus of recent files, bookmarks, favourite files and themes. The lists in them are
// rebuilt each time one opens, from the open book, the settings and the configuration;
// what the user picks from a list is reported by a signal.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/document/FileSession.h"

class QAction;
class QMenu;
class QWidget;

namespace vlmapp {

class OpenBook;
class ReaderCommands;
class ReaderSettings;

class ReaderMenus : public QObject {
    Q_OBJECT
public:
    // What the lists are made of besides the book and the settings: the bookmarks as the
    // contents panel shows them, and the names of the themes.
    struct Sources {
        std::function<QStringList()> bookmarks;
        std::function<QStringList()> themeNames;
    };
    // The menus belong to `window` and list `commands`; recent files are read from (and
    // pruned in) `configuration`; the favourite files are kept sorted in `settings`.
    ReaderMenus(const OpenBook& book, ReaderSettings& settings, vlm::FileSession& configuration,
                const ReaderCommands& commands, Sources sources, QWidget* window);

    QMenu* ReaderMenu() const { return m_reader; }
    QMenu* RecentFilesMenu() const { return m_recentFiles; }
    QMenu* BookmarksMenu() const { return m_bookmarks; }
    QMenu* FavoriteFilesMenu() const { return m_favoriteFiles; }
    QMenu* ThemesMenu() const { return m_themes; }
    // The reader menu's lists made current, before it pops up.
    void RebuildReaderMenu();

signals:
    void FileChosen(const QString& path);
    void SectionChosen(const QString& name);
    void BookmarkChosen(const QString& name);
    void ThemeChosen(const QString& name);
    // "More…" under a long book's contents: the whole list, in the contents panel.
    void AllContentsWanted();

private:
    void RebuildRecentFiles();
    void RebuildFavoriteFiles();
    void RebuildBookmarks();
    void RebuildThemes(QMenu* menu);
    void AddBookmarkItems(QMenu* menu);
    void AddFavoriteFileItems(QMenu* menu);

    const OpenBook& m_book;
    ReaderSettings& m_settings;
    vlm::FileSession& m_configuration;
    const ReaderCommands& m_commands;
    Sources m_sources;
    QMenu* m_reader = nullptr;
    QMenu* m_readerFavorites = nullptr;
    QMenu* m_readerContents = nullptr;
    QMenu* m_readerBookmarks = nullptr;
    QMenu* m_readerThemes = nullptr;
    QMenu* m_recentFiles = nullptr;
    QMenu* m_bookmarks = nullptr;
    QMenu* m_favoriteFiles = nullptr;
    QMenu* m_themes = nullptr;
};

} // namespace vlmapp
