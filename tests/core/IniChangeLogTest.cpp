#include <gtest/gtest.h>

#include <memory>

#include "core/ini/IniChangeLog.h"
#include "core/ini/IniFile.h"

using namespace vlm;

// What a log makes of a run of changes, made again on another copy of the file: the
// newest change of a key (in any letter case) counts, an erased section takes the changes
// of its keys before with it, and what was dropped or is older than `after` is left out.
TEST(IniChangeLog, MakesTheNewestChangesAgainInOrder) {
    const std::string before = "[Keep]\r\nk=0\r\n[Gone]\r\nold=1\r\n[Drop]\r\nj=1\r\n";
    IniChangeLog log;
    IniFile ours;
    ours.LoadText(before);
    ours.RecordChangesIn(&log);
    ours.WriteString("Keep", "k", "1");
    ours.WriteString("KEEP", "K", "2"); // the same key: only this one is made again
    ours.DeleteKey("Drop", "j");
    ours.WriteString("Gone", "x", "1");
    ours.EraseSection("gone");          // takes the change of x with it
    ours.WriteString("Gone", "y", "2"); // after the erasure: the section comes back with y
    const std::uint64_t middle = log.Sequence();
    ours.WriteString("Late", "z", std::string(300, 'z'));

    const auto replay = [&](std::uint64_t after) {
        auto theirs = std::make_unique<IniFile>();
        theirs->LoadText(before + "[Theirs]\r\nt=1\r\n");
        log.ApplyTo(*theirs, after);
        return theirs;
    };
    const auto value = [](const std::unique_ptr<IniFile>& ini, const char* section,
                          const char* key) { return ini->ReadString(section, key, "(none)"); };
    const auto all = replay(0);
    EXPECT_EQ(value(all, "Keep", "k"), "2");
    EXPECT_EQ(value(all, "Drop", "j"), "(none)");
    EXPECT_EQ(value(all, "Gone", "old"), "(none)");
    EXPECT_EQ(value(all, "Gone", "x"), "(none)");
    EXPECT_EQ(value(all, "Gone", "y"), "2");
    EXPECT_EQ(value(all, "Late", "z"), std::string(300, 'z'));
    EXPECT_EQ(value(all, "Theirs", "t"), "1") << "their own change stays";

    const auto later = replay(middle);
    EXPECT_EQ(value(later, "Keep", "k"), "0") << "older than `after`";
    EXPECT_NE(value(later, "Gone", "old"), "(none)");
    EXPECT_EQ(value(later, "Late", "z"), std::string(300, 'z'));

    log.DropUpTo(middle);
    EXPECT_FALSE(log.Empty());
    const auto kept = replay(0);
    EXPECT_EQ(value(kept, "Keep", "k"), "0") << "dropped: on disk already";
    EXPECT_EQ(value(kept, "Late", "z"), std::string(300, 'z'));
    // A key changed again after the drop still has one change standing for it.
    ours.WriteString("late", "Z", "3");
    EXPECT_EQ(value(replay(0), "Late", "z"), "3");
    log.DropUpTo(log.Sequence());
    EXPECT_TRUE(log.Empty());
}
