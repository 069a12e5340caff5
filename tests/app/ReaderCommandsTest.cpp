// The window's commands made from their table: keys never ambiguous, rules applied,
// commands kept for later never enabled; and in the whole window no key bound twice.

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

#include "ReaderFixture.h"
#include "app/shell/ReaderCommands.h"

using namespace vlmtest;
using vlmapp::CommandFacts;
using vlmapp::CommandRow;
using vlmapp::ReaderCommands;

// Four rows cover the table's cases: two keys without a rule, a key an earlier row has taken, a
// checkable row that starts checked and has no category, and a row kept for later.
TEST(ReaderCommands, TableMakesTheActions) {
    QWidget window;
    int opened = 0;
    bool lastChecked = false;
    const auto whenOpen = [](const CommandFacts& f) { return f.open; };
    ReaderCommands commands(
        {
            {"actOpen", "File", "Open", "Ctrl+O; Alt+O", 0, CommandRow::Check::No,
             [&](bool) { ++opened; }},
            // Shares the first row's key: shows it, does not bind it.
            {"actOther", "File", "Other", "Ctrl+O", -1, CommandRow::Check::No, nullptr, whenOpen},
            {"actShow", nullptr, "Show", "", -1, CommandRow::Check::On,
             [&](bool checked) { lastChecked = checked; }},
            {"actLater", "File", "Later", "Ctrl+L", -1, CommandRow::Check::No, nullptr, whenOpen,
             true},
        },
        &window);

    QAction* open = commands["actOpen"];
    EXPECT_EQ(open->objectName(), "actOpen");
    EXPECT_EQ(open->property("category").toString(), "File");
    EXPECT_EQ(open->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+O"), QKeySequence("Alt+O")}));
    EXPECT_TRUE(window.actions().contains(open)) << "its keys work anywhere in the window";
    open->trigger();
    EXPECT_EQ(opened, 1);

    // The key belongs to the earlier row, so this action gets no shortcut at all; its shortcutText
    // property still carries the key in native form for display.
    QAction* other = commands["actOther"];
    EXPECT_TRUE(other->shortcuts().isEmpty());
    EXPECT_EQ(other->property("shortcutText").toString(),
              QKeySequence("Ctrl+O").toString(QKeySequence::NativeText));

    QAction* show = commands["actShow"];
    EXPECT_TRUE(show->isCheckable());
    EXPECT_TRUE(show->isChecked());
    EXPECT_FALSE(show->property("category").isValid());
    show->trigger();
    EXPECT_FALSE(lastChecked) << "a checkable command runs with its new state";

    QAction* later = commands["actLater"];
    EXPECT_FALSE(later->isVisible());
    // The same actions go through both states. On the second pass the rule of the later row
    // returns true, which is the case that shows the kept-for-later flag wins over the rule.
    for (const bool documentOpen : {false, true}) {
        CommandFacts facts;
        facts.open = documentOpen;
        commands.ApplyRules(facts);
        EXPECT_EQ(other->isEnabled(), documentOpen);
        EXPECT_FALSE(later->isEnabled()) << "kept for later whatever its rule says";
        EXPECT_TRUE(commands["actOpen"]->isEnabled()) << "no rule: left as it is";
    }
}

TEST_F(ReaderFixture, NoKeyIsBoundToTwoCommands) {
    StartWindow();
    QMap<QString, QString> owners; // key -> the command it triggers
    // The search goes down through the children of the window, so actions owned by its inner
    // widgets are compared too, not just those of one command table.
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (action->objectName().isEmpty()) continue; // menu entries made on the fly
        for (const QKeySequence& key : action->shortcuts()) {
            // Without an argument the text is in the portable form, so the lookups at the end of
            // the test can use plain names such as "Ctrl+F" on every desktop.
            const QString text = key.toString();
            EXPECT_FALSE(owners.contains(text))
                << text.toStdString() << ": " << owners.value(text).toStdString() << " and "
                << action->objectName().toStdString();
            owners.insert(text, action->objectName());
        }
    }
    // These two lookups also prove that the loop met real actions; an empty map would have passed
    // it without a complaint.
    EXPECT_EQ(owners.value("Ctrl+F"), "actFavAdd") << "the first of two rows keeps the key";
    EXPECT_EQ(owners.value("Ctrl+Q"), "actFileExit");
}
