#include "Seekplay/SItemFullId.h"

#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

TEST(SItemFullId, TextSplitsAtTheFirstColon)
{
    struct Case {
        const char* text;
        const char* room;
        const char* item;
    };
    const Case cases[] = {
        {"Kitchen:Knife", "Kitchen", "Knife"},
        {"Knife", "", "Knife"},
        {":Knife", "", "Knife"},
        {"Kitchen:", "Kitchen", ""},
        {"A:B:C", "A", "B:C"},
        {"ONESELF", "", "ONESELF"},
        {"NONE", "", "NONE"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const SItemFullId id(std::string(c.text));
        EXPECT_EQ(id.room, c.room) << c.text;
        EXPECT_EQ(id.item, c.item) << c.text;
        SItemFullId assigned("old", "value");
        assigned.FromString(c.text);
        EXPECT_EQ(assigned, id) << c.text;
    }
}

TEST(SItemFullId, TextFormReadsBackUnlessTheRoomHoldsAColon)
{
    EXPECT_EQ(SItemFullId("Kitchen", "Knife").ToString(), "Kitchen:Knife");
    EXPECT_EQ(SItemFullId("", "Knife").ToString(), ":Knife");
    EXPECT_EQ(SItemFullId("Kitchen", "").ToString(), "Kitchen:");
    const SItemFullId plain("Hall", "Vase:Lid");
    EXPECT_EQ(SItemFullId(plain.ToString()), plain);
    const SItemFullId colonRoom("A:B", "C");
    EXPECT_NE(SItemFullId(colonRoom.ToString()), colonRoom);
}

TEST(SItemFullId, OrdersByRoomThenItemByteWise)
{
    const std::set<SItemFullId> ids = {
        {"B", "a"}, {"A", "z"}, {"A", "Z"}, {"A", "a"}, {"", "x"}};
    std::vector<std::string> order;
    for (const SItemFullId& id : ids)
        order.push_back(id.ToString());
    EXPECT_EQ(order, (std::vector<std::string>{":x", "A:Z", "A:a", "A:z", "B:a"}));
    EXPECT_TRUE(SItemFullId("A", "zzz") < SItemFullId("B", "aaa"));
    EXPECT_FALSE(SItemFullId("A", "x") < SItemFullId("A", "x"));
}

namespace {

// A seed whose first draw from the engine's generator is r: the state after one step is r << 16,
// stepped back through the inverse of the multiplier.
uint32_t SeedForFirstDraw(int r)
{
    const uint32_t multiplier = 214013u;
    uint32_t inverse = multiplier; // Newton's iteration doubles the correct low bits each time
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - multiplier * inverse;
    return ((static_cast<uint32_t>(r) << 16) - 2531011u) * inverse;
}

} // namespace

TEST(RandomFloat, OneDrawOfTheEngineGeneratorAcrossTheInterval)
{
    struct Case {
        int r;
        float a;
        float b;
        float expected;
    };
    const Case cases[] = {
        // a = b gives a whatever is drawn.
        {0, 1.f, 1.f, 1.f},
        {12345, 1.f, 1.f, 1.f},
        {32767, 1.f, 1.f, 1.f},
        // b is reached exactly on the largest draw only.
        {32767, 0.f, 1.f, 1.f},
        {32766, 0.f, 1.f, static_cast<float>(32766 / 32767.0)},
        {0, 0.f, 1.f, 0.f},
        {16384, 2.f, 5.f, static_cast<float>(2.0 + 16384 * 3.0 / 32767.0)},
        // b < a runs from a down to b.
        {0, 5.f, 2.f, 5.f},
        {32767, 5.f, 2.f, 2.f},
        {32767, -1.f, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        const uint32_t seed = SeedForFirstDraw(c.r);
        a_srand(seed);
        ASSERT_EQ(a_rand(), c.r) << c.r;
        const int second = a_rand();
        a_srand(seed);
        EXPECT_EQ(RandomFloat(c.a, c.b), c.expected) << c.r << " " << c.a << " " << c.b;
        // Exactly one value is drawn.
        EXPECT_EQ(a_rand(), second) << c.r;
    }
    EXPECT_LT(static_cast<float>(32766 / 32767.0), 1.f);
}

namespace {

using IdMap = SItemFullIdMap<int>;

// The map's walk as "room:item=value" lines.
std::vector<std::string> Walked(const IdMap& map)
{
    std::vector<std::string> lines;
    for (const auto& [room, item, value] : map)
        lines.push_back(room + ":" + item + "=" + std::to_string(value));
    return lines;
}

std::vector<std::string> Walked(const std::map<SItemFullId, int>& map)
{
    std::vector<std::string> lines;
    for (const auto& [id, value] : map)
        lines.push_back(id.ToString() + "=" + std::to_string(value));
    return lines;
}

} // namespace

TEST(SItemFullIdMap, WalksInTheOrderOfAnOrderedMap)
{
    // Names that share prefixes, differ in case only, hold separators or are empty, added in an
    // order unlike the identity order; some pairs are written twice, and the walk is checked
    // again after more records come in.
    const std::vector<std::string> names
        = { "", "a", "A", "ab", "a:b", "B", "Zed", "zed", "item_10", "item_9", "item 1", "\x7f" };
    IdMap map;
    std::map<SItemFullId, int> reference;
    int value = 0;
    for (size_t round = 0; round < 3; ++round) {
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = 0; j < names.size(); ++j) {
                if ((i * 7 + j * 3 + round) % 4 != 0)
                    continue;
                const std::string& room = names[(i + round) % names.size()];
                const std::string& item = names[names.size() - 1 - j];
                map.At(room, item) = ++value;
                reference[SItemFullId(room, item)] = value;
            }
        EXPECT_EQ(map.size(), reference.size()) << round;
        EXPECT_EQ(Walked(map), Walked(reference)) << round;
    }
    // The walk changes the values it shows.
    for (const auto& [room, item, stored] : map)
        stored = static_cast<int>(room.size() + item.size());
    for (const auto& [id, stored] : reference)
        EXPECT_EQ(*map.Find(id), static_cast<int>(id.room.size() + id.item.size()))
            << id.ToString();
}

TEST(SItemFullIdMap, LookupsAreExactAndMissingKeysAddNothing)
{
    IdMap map;
    EXPECT_EQ(map.Find("Hall", "Key"), nullptr);
    map.At("Hall", "Key") = 1;
    map[SItemFullId("Hall", "Lamp")] = 2;
    map.At("Cellar", "Key") = 3;

    const struct {
        const char* room;
        const char* item;
        int expected; // 0 for no record
    } cases[] = {
        { "Hall", "Key", 1 },
        { "Hall", "Lamp", 2 },
        { "Cellar", "Key", 3 },
        // Case matters in both names.
        { "hall", "Key", 0 },
        { "Hall", "KEY", 0 },
        // Both names are known, the pair is not.
        { "Cellar", "Lamp", 0 },
        // An unknown room, an unknown item, empty names.
        { "Attic", "Key", 0 },
        { "Hall", "Rope", 0 },
        { "", "Key", 0 },
        { "Hall", "", 0 },
    };
    const IdMap& constMap = map;
    for (const auto& c : cases) {
        const int* found = constMap.Find(c.room, c.item);
        EXPECT_EQ(found ? *found : 0, c.expected) << c.room << ":" << c.item;
        EXPECT_EQ(map.Find(SItemFullId(c.room, c.item)), found) << c.room << ":" << c.item;
    }
    EXPECT_EQ(map.size(), 3u);

    // Writing a known pair again replaces its value in place.
    int* lamp = map.Find("Hall", "Lamp");
    map.At("Hall", "Lamp") = 20;
    EXPECT_EQ(map.Find("Hall", "Lamp"), lamp);
    EXPECT_EQ(*lamp, 20);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(
        Walked(map), (std::vector<std::string> { "Cellar:Key=3", "Hall:Key=1", "Hall:Lamp=20" }));

    // A new pair starts from the default value.
    EXPECT_EQ(map.At("Cellar", "Lamp"), 0);
    EXPECT_EQ(map.size(), 4u);
}

TEST(SItemFullIdMap, GrowsPastItsIndexWithEveryRecordFound)
{
    IdMap map;
    map.reserve(8);
    for (int i = 0; i < 5000; ++i)
        map.At("Room" + std::to_string(i % 37), "Item" + std::to_string(i)) = i;
    ASSERT_EQ(map.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        const int* found = map.Find("Room" + std::to_string(i % 37), "Item" + std::to_string(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
    EXPECT_EQ(map.Find("Room1", "Item0"), nullptr);
}

TEST(SItemFullIdMap, ACopyGrowsApartFromItsOriginal)
{
    // 300 records leave the copy with a part-filled last block to grow.
    IdMap original;
    for (int i = 0; i < 300; ++i)
        original.At("Room" + std::to_string(i % 7), "Item" + std::to_string(i)) = i;
    IdMap copy = original;
    for (int i = 300; i < 700; ++i)
        copy.At("Room" + std::to_string(i % 7), "Item" + std::to_string(i)) = i;
    copy.At("Room0", "Item0") = -1;

    ASSERT_EQ(original.size(), 300u);
    ASSERT_EQ(copy.size(), 700u);
    EXPECT_EQ(*original.Find("Room0", "Item0"), 0);
    EXPECT_EQ(original.Find("Room300", "Item300"), nullptr);
    EXPECT_EQ(original.Find("Room6", "Item300"), nullptr);
    std::map<SItemFullId, int> expected;
    for (int i = 0; i < 700; ++i)
        expected[SItemFullId("Room" + std::to_string(i % 7), "Item" + std::to_string(i))] = i;
    expected[SItemFullId("Room0", "Item0")] = -1;
    std::vector<std::pair<SItemFullId, int>> walked;
    for (const auto& record : copy)
        walked.emplace_back(record.Id(), record.value);
    EXPECT_EQ(walked, (std::vector<std::pair<SItemFullId, int>>(expected.begin(), expected.end())));
}

TEST(SItemFullIdMap, RecordsUnderAKeptRoomAreTheRecordsOfItsName)
{
    // Records added under kept rooms and under plain names meet in one table: each pair has one
    // record whichever way it was written, lookups and walks see no difference, and a copy keeps
    // taking the names kept in its original.
    IdMap map;
    const IdMap::KeptName hall = map.Keep("Hall");
    const IdMap::KeptName cellar = map.Keep("Cellar");
    // A name kept twice is one name; a kept room without records adds none.
    const IdMap::KeptName hallAgain = map.Keep("Hall");
    map.Keep("Attic");
    EXPECT_TRUE(map.empty());

    map.At(hall, "Lamp") = 1;
    map.At(cellar, "Key") = 2;
    map.At("Hall", "Key") = 3;
    map.At(hallAgain, "Lamp") += 10;
    map.At(cellar, "") = 4;
    EXPECT_EQ(map.At(hall, "Key"), 3);
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(*map.Find("Hall", "Lamp"), 11);
    EXPECT_EQ(*map.Find(SItemFullId("Cellar", "Key")), 2);
    EXPECT_EQ(map.Find("Attic", "Key"), nullptr);
    EXPECT_EQ(map.Find("hall", "Lamp"), nullptr);
    EXPECT_EQ(Walked(map),
        (std::vector<std::string> { "Cellar:=4", "Cellar:Key=2", "Hall:Key=3", "Hall:Lamp=11" }));

    IdMap copy = map;
    // Past the first index size, so that the copy's index grows under kept names.
    for (int i = 0; i < 40; ++i)
        copy.At(i % 2 ? hall : cellar, "Item" + std::to_string(i)) = i;
    copy.At(cellar, "Key") = -2;
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(*map.Find("Cellar", "Key"), 2);
    EXPECT_EQ(map.Find("Hall", "Item1"), nullptr);
    ASSERT_EQ(copy.size(), 44u);
    std::map<SItemFullId, int> expected { { SItemFullId("Cellar", ""), 4 },
        { SItemFullId("Cellar", "Key"), -2 }, { SItemFullId("Hall", "Key"), 3 },
        { SItemFullId("Hall", "Lamp"), 11 } };
    for (int i = 0; i < 40; ++i)
        expected[SItemFullId(i % 2 ? "Hall" : "Cellar", "Item" + std::to_string(i))] = i;
    EXPECT_EQ(Walked(copy), Walked(expected));
    for (const auto& [id, value] : expected) {
        const int* found = copy.Find(id);
        ASSERT_NE(found, nullptr) << id.ToString();
        EXPECT_EQ(*found, value) << id.ToString();
    }
}
