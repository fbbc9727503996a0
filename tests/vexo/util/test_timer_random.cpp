#include "util/a_random.h"
#include "util/a_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FollowsTheFifteenBitGenerator)
{
    a_srand(1);
    // The first values of the generator seeded with 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(a_rand(), value);
    a_srand(12345);
    const int first = a_rand();
    a_srand(12345);
    EXPECT_EQ(a_rand(), first);
}

TEST(Random, StaysInFifteenBits)
{
    a_srand(987654321);
    for (int i = 0; i < 10000; ++i) {
        const int v = a_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, A_RAND_MAX);
    }
}

TEST(Timer, StartsAtZeroAndAdvances)
{
    aTimer timer;
    EXPECT_LT(timer.GetElapsed(), 0.05f);
    timer.Wait(3);
    EXPECT_GE(timer.GetElapsedMs(), 3u);
    timer.Reset();
    EXPECT_LT(timer.GetElapsedMs(), 50u);
}

} // namespace
