/*
 * Checks the seeded random generator, the shuffle that draws from it, and the timer. a_srand,
 * a_rand and a_shuffle share one generator state, so each random test seeds it first. Reseeding
 * with the same number replays the sequence, which lets a test compare two runs.
 */
#include "util/a_random.h"
#include "util/a_timer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

TEST(Random, ShuffleSwapsEachPlaceWithOneDrawnAmongThoseBefore)
{
    // One draw per element from the second on; fewer than two elements take none.
    std::vector<int> empty;
    std::vector<int> one { 7 };
    a_srand(3);
    a_shuffle(empty);
    a_shuffle(one);
    EXPECT_EQ(one, std::vector<int> { 7 });
    // Matches the first draw after a fresh seed only if neither shuffle above drew a number.
    const int afterNone = a_rand();
    a_srand(3);
    EXPECT_EQ(a_rand(), afterNone);

    a_srand(3);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i)
        draws.push_back(a_rand());
    std::vector<int> expected { 0, 1, 2, 3, 4, 5 };
    // At k = 1 the first draw modulo 2 picks place 0 or 1, so an element may stay put.
    for (size_t k = 1; k < expected.size(); ++k)
        std::swap(expected[k], expected[static_cast<size_t>(draws[k - 1]) % (k + 1)]);
    // The sixth draw: the shuffle of six must use exactly five.
    const int next = a_rand();

    a_srand(3);
    std::vector<int> list { 0, 1, 2, 3, 4, 5 };
    a_shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(a_rand(), next);
}

TEST(Timer, StartsAtZeroAndAdvances)
{
    aTimer timer;
    EXPECT_LT(timer.GetElapsed(), 0.05f);
    timer.Wait(3);
    EXPECT_GE(timer.GetElapsedMs(), 3u);
    timer.Reset();
    // Not compared with zero, since time may pass after the reset.
    EXPECT_LT(timer.GetElapsedMs(), 50u);
}

} // namespace
