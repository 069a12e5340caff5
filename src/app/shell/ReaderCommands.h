#pragma once
// The window's commands, made from one table: a row per command says its object name
// (tests and style sheets find the QAction by it), text, keys, icon, what it runs and when
// it is enabled. Menus, the toolbar and the panels ask for a command by its object name.
//
// Adding a command is adding a row to the table (MainWindow::CommandTable) and, where it
// should be listed, its name to a menu or the toolbar.

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace vlmapp {

// What the commands' enabled rules look at, gathered once per update.
struct CommandFacts {
    bool open = false;         // a document is shown
    int section = -1;          // the current section, -1 for none
    int sections = 0;          // how many sections the document has
    bool bookmarks = false;    // the open document has bookmarks
    bool favorite = false;     // the open document is a favourite file
    bool anyFavorites = false; // there are favourite files at all
    bool library = false;      // the library can be used
    bool rows = false;         // the library has rows
    bool idle = false;         // the library can be used and no work runs behind it
    bool selection = false;    // rows are selected in the library list
    bool checked = false;      // rows are checked in the library list
};

struct CommandRow {
    enum class Check { No, Off, On }; // not checkable, or checkable and initially so
    const char* name;                 // object name
    const char* category;             // null for none
    const char* text;
    // Keys separated by "; ", the first one the one menus show. A first key an earlier
    // row already has is shown in menus but not bound, so no key is ambiguous.
    const char* keys;
    int icon; // MainIcon's number, -1 for none
    Check check;
    std::function<void(bool checked)> run; // null for a command that runs nothing yet
    // Null: enabled always (or as other code sets it). Otherwise applied on each update.
    std::function<bool(const CommandFacts&)> enabled = {};
    // Kept for later: hidden, and never enabled.
    bool later = false;
};

class ReaderCommands : public QObject {
    Q_OBJECT
public:
    // Creates an action for each row, in the table's order, as a child of `window` and
    // added to it (so its keys work anywhere in the window).
    ReaderCommands(std::vector<CommandRow> table, QWidget* window);

    // The command with this object name; a name not in the table is a programming error
    // and stops the program.
    QAction* operator[](const char* name) const;
    // Sets each row's enabled state from its rule.
    void ApplyRules(const CommandFacts& facts);
    // Calls `refresh` twice a second (the states follow what changes without a signal)
    // until StopRefreshing.
    void StartRefreshing(std::function<void()> refresh);
    void StopRefreshing();

private:
    std::vector<CommandRow> m_table;
    std::vector<QAction*> m_actions; // in the table's order
    std::map<std::string, QAction*, std::less<>> m_byName;
    QTimer m_refresh;
};

} // namespace vlmapp
