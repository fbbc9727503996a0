#include "util/a_nametable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Value {
    std::string name;
};

} // namespace

TEST(NameTable, FindsEachNameExactlyAsAddedThroughGrowthAndClear)
{
    // Enough names to grow the table many times; names that differ only in case or length, an
    // empty name and a long one.
    std::vector<std::string> names = { "", "a", "A", "a ", "ab", std::string(20000, 'x') };
    for (int i = 0; i < 3000; ++i)
        names.push_back("item_" + std::to_string(i));
    std::vector<Value> values(names.size());
    aNameTable<Value> table;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < names.size(); ++i) {
            values[i].name = names[i];
            EXPECT_EQ(table.Add(values[i].name, &values[i]), nullptr) << names[i];
        }
        EXPECT_EQ(table.Size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(table.Find(names[i]), &values[i]) << names[i];
        for (const char* missing : { "B", "item_3000", "item_", "ITEM_1" })
            EXPECT_EQ(table.Find(missing), nullptr) << missing;
        EXPECT_EQ(table.Find(std::string_view("a\0b", 3)), nullptr);
        table.Clear();
        EXPECT_EQ(table.Size(), 0u);
        EXPECT_EQ(table.Find("a"), nullptr);
    }
}

TEST(NameTable, KeepsTheFirstValueAndItsOwnCopyOfTheName)
{
    Value first { "door" };
    Value second { "door" };
    aNameTable<Value> table;
    table.Reserve(1);
    EXPECT_EQ(table.Add(first.name, &first), nullptr);
    EXPECT_EQ(table.Add(second.name, &second), &first);
    EXPECT_EQ(table.Size(), 1u);
    // Renaming the value, or freeing the text it was added with, leaves the entry as it was.
    first.name = "gate";
    second.name.assign(100, 'z');
    EXPECT_EQ(table.Find("door"), &first);
    EXPECT_EQ(table.Find("gate"), nullptr);
}
