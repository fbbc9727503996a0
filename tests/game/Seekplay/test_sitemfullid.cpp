#include "Seekplay/SItemFullId.h"

#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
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
