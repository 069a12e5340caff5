/*
 * Puts the table that keeps a value beside each name through insertion, refused duplicates,
 * erasure in shuffled order and lookup in another case. Each value is the number in its name, so a
 * lookup that lands on the wrong slot shows up as a wrong value. Three sizes are tried, then the
 * empty name on a fresh table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/ini/NoCaseTable.h"

using namespace vlm;

TEST(NoCaseTable, FindsAnySpellingAndSurvivesErasing) {
    // Names that collide often in a small table; erasing shifts the runs they form, after
    // which every remaining name must still be found and no erased one.
    std::mt19937 random(7);
    for (const int count : {5, 40, 3000}) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("Key" + std::to_string(i));
        NoCaseTable<int> table;
        for (int i = 0; i < count; ++i) EXPECT_TRUE(table.Insert(names[i], i).second);
        // Refused and without effect: the lookup below still gives 0, not 99.
        EXPECT_FALSE(table.Insert("KEY0", 99).second) << "a name in other case is the same";
        EXPECT_EQ(table.Find("key0")->value, 0);

        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<bool> erased(count);
        for (int i = 0; i < count / 2; ++i) {
            const int victim = order[i];
            // The slot is looked up right before each erase, since an earlier erase may have moved
            // it.
            table.Erase(table.Find(names[victim]));
            erased[victim] = true;
        }
        EXPECT_EQ(table.Size(), static_cast<std::size_t>(count - count / 2));
        for (int i = 0; i < count; ++i) {
            std::string upper = names[i];
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            // Names went in as "Key12" and are asked for as "KEY12", so this lookup depends on
            // case being ignored.
            const auto* slot = table.Find(upper);
            if (erased[i]) {
                EXPECT_EQ(slot, nullptr) << names[i];
            } else {
                ASSERT_NE(slot, nullptr) << names[i];
                EXPECT_EQ(slot->value, i);
            }
        }
    }
    NoCaseTable<int> empty;
    // A table that has held nothing must answer null, even for the empty name.
    EXPECT_EQ(empty.Find(""), nullptr);
    EXPECT_TRUE(empty.Insert("", 1).second) << "the empty name is a name like any other";
    EXPECT_EQ(empty.Find("")->value, 1);
}
