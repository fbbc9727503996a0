/*
 * Serves time from the steady clock, counted in nanoseconds, and sleeps through the standard
 * thread library.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform::clock {

int64_t counter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t frequency() { return 1'000'000'000; }

uint32_t tickCountMs()
{
    // The cast drops the high bits: 4294967296 ms reads as 0.
    return static_cast<uint32_t>(counter() / 1'000'000);
}

void sleepMs(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform::clock
