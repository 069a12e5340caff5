/*
 * Turns the command table into QActions and keeps their enabled states current. The constructor
 * walks the rows once, filling m_actions in table order and m_byName for lookup. ApplyRules
 * depends on that shared order, pairing row i with action i.
 */
#include "app/shell/ReaderCommands.h"

#include <QAction>
#include <QWidget>

#include "app/common/Icons.h"

namespace vlmapp {

ReaderCommands::ReaderCommands(std::vector<CommandRow> table, QWidget* window)
    : QObject(window), m_table(std::move(table)) {
    QList<QKeySequence> taken;
    for (const CommandRow& row : m_table) {
        auto* action = new QAction(row.icon >= 0 ? MainIcon(row.icon) : QIcon(), row.text, window);
        action->setObjectName(row.name);
        if (row.category) action->setProperty("category", row.category);
        action->setCheckable(row.check != CommandRow::Check::No);
        action->setChecked(row.check == CommandRow::Check::On);
        QList<QKeySequence> keys = QKeySequence::listFromString(row.keys);
        // Without this, two rows with no keys could seem to clash over an empty key.
        keys.removeIf([](const QKeySequence& key) { return key.isEmpty(); });
        // Only the first key is compared, but a clash leaves the whole row unbound: after a row
        // with "F3", a row with "F3; Ctrl+G" binds neither key.
        if (!keys.isEmpty() && taken.contains(keys.first())) {
            // Shown in menus without making the key ambiguous.
            action->setProperty("shortcutText", keys.first().toString(QKeySequence::NativeText));
        } else {
            action->setShortcuts(keys);
            taken << keys;
        }
        if (row.later) {
            action->setVisible(false);
            action->setEnabled(false);
        }
        // triggered comes from the user or trigger(), not from setChecked, so setting a check mark
        // in code does not run the command.
        if (row.run)
            connect(action, &QAction::triggered, this,
                    [run = row.run](bool checked) { run(checked); });
        window->addAction(action);
        m_actions.push_back(action);
        m_byName.emplace(row.name, action);
    }
    m_refresh.setInterval(500);
}

QAction* ReaderCommands::operator[](const char* name) const {
    const auto found = m_byName.find(std::string_view(name));
    if (found == m_byName.end()) qFatal("No command is named %s", name);
    return found->second;
}

void ReaderCommands::ApplyRules(const CommandFacts& facts) {
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        const CommandRow& row = m_table[i];
        // Rows without a rule are left untouched.
        if (row.enabled) m_actions[i]->setEnabled(!row.later && row.enabled(facts));
    }
}

// Each call adds a connection that StopRefreshing does not remove, so a second call would run both
// functions on each tick.
void ReaderCommands::StartRefreshing(std::function<void()> refresh) {
    connect(&m_refresh, &QTimer::timeout, this, std::move(refresh));
    m_refresh.start();
}

void ReaderCommands::StopRefreshing() {
    m_refresh.stop();
}

} // namespace vlmapp
