/*
 * Builds the reader menu and the toolbar's drop-down menus, and turns what the user picks from
 * their lists into signals. The fixed commands are shared QAction objects taken from the command
 * table, while the list entries are made afresh from the book, the settings, the configuration and
 * the two source callbacks. The drop-downs refill themselves on aboutToShow. The reader menu's
 * frame is built once in the constructor, and its changing submenus are filled only by
 * RebuildReaderMenu, which has to be called before the menu pops up. The book, settings,
 * configuration and commands are held by reference, so they must outlive this object.
 */
#include "app/shell/ReaderMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/common/Elided.h"
#include "app/common/Icons.h"
#include "app/common/OpenBook.h"
#include "app/common/ReaderSettings.h"
#include "app/shell/ReaderCommands.h"
#include "core/bookmarks/Bookmarks.h"
#include "core/document/ContentsMenuRange.h"
#include "core/platform/OsFacts.h"
#include "core/settings/FileLists.h"
#include "core/text/TextFunctions.h"

namespace vlmapp {

namespace {
// The limit handed to ContentsMenuRange, which decides the chapters listed in the reader menu.
constexpr int kContentsMenuEntries = 40;

// fromStdString decodes the bytes as UTF-8, so the core's strings must be in that encoding.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A copy of `action` for a menu, with its own caption; triggering it runs the action.
QAction* ActionItem(QMenu* menu, QAction* action, const QString& caption) {
    // Icon and enabled state are copied once, so a later change to the action does not reach the
    // item until the menu is rebuilt. The separate item lets a menu show its own caption without
    // changing the action's text elsewhere.
    auto* item = menu->addAction(action->icon(), caption);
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
    // The disk is asked each time the list is built. isFile is also false for a folder, so a path
    // that now names one counts as missing.
    const bool present = QFileInfo(path).isFile();
    item->setEnabled(present);
    item->setToolTip(present ? path : path + " (missing)");
    if (!present) item->setText(item->text() + " (missing)");
}
} // namespace

ReaderMenus::ReaderMenus(const OpenBook& book, ReaderSettings& settings,
                         vlm::FileSession& configuration, const ReaderCommands& commands,
                         Sources sources, QWidget* window)
    : QObject(window), m_book(book), m_settings(settings), m_configuration(configuration),
      m_commands(commands), m_sources(std::move(sources)) {
    // The window is the parent and so deletes the menus.
    auto menu = [window](const char* name) {
        auto* created = new QMenu(window);
        created->setObjectName(name);
        return created;
    };
    m_recentFiles = menu("popMRU");
    m_bookmarks = menu("popFavs");
    m_favoriteFiles = menu("popFileFavs");
    m_themes = menu("popTheme");
    connect(m_recentFiles, &QMenu::aboutToShow, this, &ReaderMenus::RebuildRecentFiles);
    connect(m_bookmarks, &QMenu::aboutToShow, this, &ReaderMenus::RebuildBookmarks);
    connect(m_favoriteFiles, &QMenu::aboutToShow, this, &ReaderMenus::RebuildFavoriteFiles);
    // RebuildThemes takes the menu to fill because it serves both this drop-down and the reader's
    // submenu, hence the lambda.
    connect(m_themes, &QMenu::aboutToShow, this, [this] { RebuildThemes(m_themes); });

    // The actions are added themselves, not copied, so their enabled state, text and check marks
    // stay current here without a rebuild.
    const ReaderCommands& c = m_commands;
    m_reader = menu("popReader");
    m_reader->addAction(c["actFileOpen"]);
    m_reader->addAction(c["actFileImport"]);
    // Submenus whose contents change are kept in members for RebuildReaderMenu to refill; Settings
    // and Text Size are fixed and need none.
    m_readerFavorites = m_reader->addMenu(MainIcon(32), "Favorites");
    m_readerFavorites->setObjectName("mnuFavorites");
    m_reader->addAction(c["actFileProperties"]);
    m_reader->addAction(c["actFileExportHighlights"]);
    m_reader->addSeparator();
    m_reader->addActions({c["actHelpAbout"], c["actHelpContents"]});
    m_reader->addSeparator();
    QMenu* settingsMenu = m_reader->addMenu(MainIcon(5), "Settings");
    settingsMenu->setObjectName("mnuSettings");
    settingsMenu->addActions({c["actFileSettings"], c["actFileAutoScrollToggle"]});
    m_reader->addSeparator();
    m_reader->addActions({c["actNavBack"], c["actNavForward"]});
    m_reader->addSeparator();
    m_reader->addActions({c["actnavTOC"], c["actLibrary"], c["actToolbar"]});
    m_reader->addSeparator();
    m_reader->addAction(c["actFind"]);
    QMenu* size = m_reader->addMenu("Text Size");
    size->setObjectName("mnuTextSize");
    size->addActions({c["actTextBigger"], c["actTextSmaller"], c["actTextDefault"]});
    m_reader->addAction(c["actFullScreen"]);
    m_reader->addSeparator();
    m_readerContents = m_reader->addMenu(MainIcon(3), "Table Of Contents");
    m_readerContents->setObjectName("mnuTOC");
    m_readerBookmarks = m_reader->addMenu(MainIcon(7), "Bookmarks");
    m_readerBookmarks->setObjectName("mnuBookmarks");
    m_reader->addSeparator();
    m_readerThemes = m_reader->addMenu(MainIcon(24), "Themes");
    m_readerThemes->setObjectName("mnuThemes");
    m_reader->addSeparator();
    m_reader->addActions({c["actEditCopy"], c["actHighlight"]});
    m_reader->addSeparator();
    m_reader->addAction(c["actFileExit"]);
}

void ReaderMenus::AddBookmarkItems(QMenu* menu) {
    const QStringList bookmarks = m_sources.bookmarks();
    // Leaving before the separator keeps an empty list from ending the menu with a stray line.
    if (bookmarks.isEmpty()) return;
    menu->addSeparator();
    for (const QString& name : bookmarks) {
        auto* item = menu->addAction(MainIcon(30), name);
        item->setToolTip(name);
        // The name is captured by value, since the list it comes from is gone by the time the item
        // is clicked.
        connect(item, &QAction::triggered, this, [this, name] { emit BookmarkChosen(name); });
    }
}

void ReaderMenus::AddFavoriteFileItems(QMenu* menu) {
    if (m_settings.FavoriteFiles().empty()) return;
    menu->addSeparator();
    for (const auto& entry : vlm::FavoriteFileMenuItems(m_settings.FavoriteFiles())) {
        auto* item = menu->addAction(MainIcon(entry.icon), Q(entry.caption));
        // The entry's hint is the path that is checked on disk and sent with the signal; the
        // caption is only for display.
        const QString path = Q(entry.hint);
        ShowWhetherPresent(item, path);
        connect(item, &QAction::triggered, this, [this, path] { emit FileChosen(path); });
    }
}

void ReaderMenus::RebuildReaderMenu() {
    const auto& document = m_book.State();
    const ReaderCommands& c = m_commands;

    // clear() deletes the items the menu owns, such as those from ActionItem, but only detaches
    // the shared command actions, which belong elsewhere.
    m_readerBookmarks->clear();
    ActionItem(m_readerBookmarks, c["actFavAdd"], Q(vlm::AddBookmarkCaption(document)));
    m_readerBookmarks->addAction(c["actFavDelete"]);
    AddBookmarkItems(m_readerBookmarks);

    // The refill must come before the isEmpty test below, which would otherwise judge the previous
    // list.
    RebuildThemes(m_readerThemes);
    // The reader's submenu says by being disabled that there is no theme to choose.
    m_readerThemes->setEnabled(!m_readerThemes->isEmpty());

    m_readerFavorites->clear();
    const bool open = document.HasDocument();
    // With no document open there is no file name to show, so the action's own text serves as the
    // caption.
    ActionItem(m_readerFavorites, c["actFFavAdd"],
               open ? "Add: " + FileNameOf(document.DocumentPath) : c["actFFavAdd"]->text());
    ActionItem(m_readerFavorites, c["actFFavDelete"],
               open ? "Delete: " + FileNameOf(document.DocumentPath) : c["actFFavDelete"]->text());
    m_readerFavorites->addAction(c["actFFavCheck"]);
    m_readerFavorites->addSeparator();
    m_readerFavorites->addAction(c["actFFavManager"]);
    // The menu shows, and keeps, the sorted order.
    std::vector<std::string> sorted = m_settings.FavoriteFiles();
    vlm::SortFileList(sorted);
    // The settings are written only when sorting changed the order, and before
    // AddFavoriteFileItems, which reads the list back from them.
    if (sorted != m_settings.FavoriteFiles()) m_settings.SetFavoriteFiles(sorted);
    AddFavoriteFileItems(m_readerFavorites);

    m_readerContents->clear();
    // A long book's contents would run off the screen: the chapters around the current
    // one, and the whole list in the contents panel.
    const auto shown = vlm::ContentsMenuRange(int(document.SectionList.size()),
                                              document.CurrentSection, kContentsMenuEntries);
    // The range is half open: 30 to 70 would list indexes 30 through 69.
    for (int index = shown.first; index < shown.last; ++index) {
        const QString name = Q(document.SectionList[std::size_t(index)]);
        auto* item = m_readerContents->addAction(MainIcon(41), Elided(name));
        item->setToolTip(Elided(name, vlm::kShownValueChars));
        item->setCheckable(true);
        // A click flips a checkable item's mark by itself; the next rebuild sets it again from the
        // book's current section.
        item->setChecked(index == document.CurrentSection);
        // The signal carries the full name, not the shortened caption.
        connect(item, &QAction::triggered, this, [this, name] { emit SectionChosen(name); });
    }
    // True when chapters were cut off at either end. With 100 sections, a range of 0 to 40 starts
    // at the first but 40 < 100, so the entry appears; a range covering the whole list adds
    // nothing.
    if (shown.first > 0 || shown.last < int(document.SectionList.size())) {
        m_readerContents->addSeparator();
        auto* more = m_readerContents->addAction(MainIcon(3), QString::fromUtf8("More\u2026"));
        more->setObjectName("mnuTOCMore");
        connect(more, &QAction::triggered, this, &ReaderMenus::AllContentsWanted);
    }
}

void ReaderMenus::RebuildRecentFiles() {
    m_recentFiles->clear();
    // Read from memory; saved only when the pruning changed the list.
    std::vector<vlm::FileMenuItem> items;
    // One pass over the configuration both prunes the list and fills items, which the callback
    // captures by reference for the loop below.
    m_configuration.ChangeIfDifferent(
        [&](vlm::IniFile& config) { items = vlm::PrepareRecentFilesMenu(config); });
    for (const auto& entry : items) {
        auto* item = m_recentFiles->addAction(MainIcon(entry.icon), Q(entry.caption));
        const QString path = Q(entry.hint);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] { emit FileChosen(path); });
    }
}

void ReaderMenus::RebuildFavoriteFiles() {
    m_favoriteFiles->clear();
    const auto& document = m_book.State();
    const bool open = document.HasDocument();
    const ReaderCommands& c = m_commands;
    // Unlike the reader's submenu, this menu hides the add and delete items when no document is
    // open, so a caption without a file name is never seen.
    ActionItem(m_favoriteFiles, c["actFFavAdd"], "Add: " + FileNameOf(document.DocumentPath))
        ->setVisible(open);
    ActionItem(m_favoriteFiles, c["actFFavDelete"], "Delete: " + FileNameOf(document.DocumentPath))
        ->setVisible(open);
    m_favoriteFiles->addAction(c["actFFavCheck"]);
    m_favoriteFiles->addSeparator();
    m_favoriteFiles->addAction(c["actFFavManager"]);
    AddFavoriteFileItems(m_favoriteFiles);
}

void ReaderMenus::RebuildBookmarks() {
    m_bookmarks->clear();
    const ReaderCommands& c = m_commands;
    // The caption depends on the open document, so this is a copy with its own text, while the
    // delete and check commands go in as they are.
    ActionItem(m_bookmarks, c["actFavAdd"], Q(vlm::AddBookmarkCaption(m_book.State())));
    m_bookmarks->addAction(c["actFavDelete"]);
    m_bookmarks->addSeparator();
    m_bookmarks->addAction(c["actFavCheck"]);
    AddBookmarkItems(m_bookmarks);
}

void ReaderMenus::RebuildThemes(QMenu* menu) {
    menu->clear();
    for (const QString& name : m_sources.themeNames()) {
        // A name is shown as typed: an "&" is not a keyboard accelerator here.
        QAction* item = menu->addAction(MainIcon(24), QString(name).replace('&', "&&"));
        // Only the caption is escaped. A theme "Day & Night" gets the caption "Day && Night",
        // which Qt draws as "Day & Night", and the signal sends the plain name, so a lookup by
        // name still matches.
        item->setToolTip(name);
        connect(item, &QAction::triggered, this, [this, name] { emit ThemeChosen(name); });
    }
}

} // namespace vlmapp
