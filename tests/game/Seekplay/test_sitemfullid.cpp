#include "Seekplay/SItemFullId.h"

#include "util/a_random.h"

#include <gtest/gtest.h>

#include <set>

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

TEST(RandomFloat, SpansTheIntervalWithTheEngineGenerator)
{
    a_srand(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RandomFloat(1.f, 1.f), 1.f);

    // The draw is the next value of the engine's generator.
    a_srand(12345);
    const int r = a_rand();
    a_srand(12345);
    EXPECT_FLOAT_EQ(RandomFloat(2.f, 5.f), static_cast<float>(2.0 + r * 3.0 / 32767.0));

    // b < a stays within [b, a].
    a_srand(3);
    for (int i = 0; i < 200; ++i) {
        const float v = RandomFloat(5.f, 2.f);
        EXPECT_GE(v, 2.f);
        EXPECT_LE(v, 5.f);
    }
}

TEST(RandomFloat, ReachesTheUpperBoundOnlyOnTheLargestDraw)
{
    // Find a seed whose first draw is 32767, then one whose first draw is 32766.
    uint32_t top = 0;
    uint32_t below = 0;
    for (uint32_t seed = 0; seed < 2000000 && (!top || !below); ++seed) {
        a_srand(seed);
        const int r = a_rand();
        if (r == 32767 && !top)
            top = seed;
        if (r == 32766 && !below)
            below = seed;
    }
    ASSERT_NE(top, 0u);
    ASSERT_NE(below, 0u);
    a_srand(top);
    EXPECT_EQ(RandomFloat(0.f, 1.f), 1.f);
    a_srand(below);
    EXPECT_LT(RandomFloat(0.f, 1.f), 1.f);
}
