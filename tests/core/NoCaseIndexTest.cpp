/*
 * Fills a case-insensitive index with names, erases a shuffled half and checks each name again in
 * upper case. The index is handed entry numbers, and every call that compares names takes a
 * callback that turns a number back into its name. The same run is made at three sizes, and a
 * fresh index then covers the empty name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/ini/NoCaseIndex.h"

using namespace vlm;

TEST(NoCaseIndex, FindsAnySpellingAndSurvivesErasing) {
    // Names that collide often in a small table; erasing shifts the runs they form, after
    // which every remaining name must still be found and no erased one.
    std::mt19937 random(7);
    // Half is rounded down: of 5 names 2 go and 3 stay, of 40 and 3000 exactly half.
    for (const int count : {5, 40, 3000}) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back("Key" + std::to_string(i));
        // Returns a view into names, so that vector must stay alive and unchanged while the index
        // is in use.
        const auto nameOf = [&](std::uint32_t entry) { return std::string_view(names[entry]); };
        NoCaseIndex table;
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(table.Insert(names[i], std::uint32_t(i), nameOf).second);
        EXPECT_FALSE(table.Insert("KEY0", 99, nameOf).second) << "a name in other case is the same";
        // Still entry 0, not 99: a refused insert leaves the first entry in place.
        EXPECT_EQ(table.Find("key0", nameOf)->entry, 0u);

        std::vector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<bool> erased(count);
        for (int i = 0; i < count / 2; ++i) {
            const int victim = order[i];
            table.Erase(table.Find(names[victim], nameOf));
            erased[victim] = true;
        }
        EXPECT_EQ(table.Size(), static_cast<std::size_t>(count - count / 2));
        for (int i = 0; i < count; ++i) {
            std::string upper = names[i];
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            const auto* slot = table.Find(upper, nameOf);
            if (erased[i]) {
                EXPECT_EQ(slot, nullptr) << names[i];
            } else {
                // Must be an ASSERT, as the next line reads through the pointer.
                ASSERT_NE(slot, nullptr) << names[i];
                EXPECT_EQ(slot->entry, std::uint32_t(i));
            }
        }
    }
    const auto emptyName = [](std::uint32_t) { return std::string_view(); };
    NoCaseIndex empty;
    EXPECT_EQ(empty.Find("", emptyName), nullptr);
    EXPECT_TRUE(empty.Insert("", 1, emptyName).second) << "the empty name is a name like any other";
    EXPECT_EQ(empty.Find("", emptyName)->entry, 1u);
}
