/*
 * A 5 ms sleep must advance the counter by at least 5/1000 of its frequency.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, SleepAdvancesCounterAndTicks)
{
    const int64_t c0 = platform::clock::counter();
    const uint32_t t0 = platform::clock::tickCountMs();
    platform::clock::sleepMs(5);
    EXPECT_GE(platform::clock::counter() - c0, platform::clock::frequency() * 5 / 1000);
    // One tick of slack allows for whole-millisecond rounding.
    EXPECT_GE(platform::clock::tickCountMs() - t0, 4u);
}

} // namespace
