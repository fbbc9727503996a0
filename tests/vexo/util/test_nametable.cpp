#include "util/a_nametable.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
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

TEST(NameTable, HashTellsNamesApartByEveryByte)
{
    // Short names of one length are packed whole: no two share a hash, here every name of up to
    // two bytes and the numbered names a room is full of.
    for (size_t length = 0; length <= 2; ++length) {
        std::unordered_set<size_t> seen;
        const size_t count = length == 0 ? 1 : length == 1 ? 256 : 65536;
        for (size_t n = 0; n < count; ++n) {
            std::string name(length, '\0');
            for (size_t k = 0; k < length; ++k)
                name[k] = static_cast<char>(n >> (8 * k));
            EXPECT_TRUE(seen.insert(a_name_slots::Hash(name)).second) << length << ' ' << n;
        }
    }
    std::unordered_set<size_t> numbered;
    for (int i = 0; i < 100000; ++i)
        EXPECT_TRUE(numbered.insert(a_name_slots::Hash("obj" + std::to_string(i))).second) << i;

    // At every length, a change of any one byte changes the hash, wherever the byte lies in the
    // words the name is read in; so does a zero byte added at the end.
    for (size_t length = 1; length <= 40; ++length) {
        std::string name;
        for (size_t k = 0; k < length; ++k)
            name += static_cast<char>('a' + k % 26);
        const size_t hash = a_name_slots::Hash(name);
        for (size_t k = 0; k < length; ++k) {
            std::string changed = name;
            changed[k] = static_cast<char>(changed[k] ^ 1);
            EXPECT_NE(a_name_slots::Hash(changed), hash) << length << ' ' << k;
        }
        EXPECT_NE(a_name_slots::Hash(name + '\0'), hash) << length;
    }
}

TEST(NameTable, FindsNamesWhoseSlotsCollideThroughGrowth)
{
    // Names whose first probe lands on one slot of the smallest table (16 slots): each takes the
    // next free one, and stays found after the table grows around it and a duplicate is refused.
    std::vector<std::string> names;
    const size_t target = a_name_slots::Hash("first") & 15;
    for (int i = 0; names.size() < 7; ++i) {
        std::string name = "n" + std::to_string(i);
        if ((a_name_slots::Hash(name) & 15) == target)
            names.push_back(name);
    }
    std::vector<Value> values(names.size() + 100);
    aNameTable<Value> table;
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(table.Add(names[i], &values[i]), nullptr) << names[i];
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(table.Find(names[i]), &values[i]) << names[i];
    // Grown while adding, one name at a time.
    for (size_t i = 0; i < 100; ++i) {
        values[names.size() + i].name = "m" + std::to_string(i);
        EXPECT_EQ(table.Add(values[names.size() + i].name, &values[names.size() + i]), nullptr);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(table.Find(names[i]), &values[i]) << names[i];
        EXPECT_EQ(table.Add(names[i], &values.back()), &values[i]) << names[i];
    }
    EXPECT_EQ(table.Size(), names.size() + 100);
}
