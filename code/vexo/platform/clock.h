// clock: the monotonic time source of the engine (stands in for the high-resolution counter,
// Sleep and the tick count). All functions are thread-safe.
#pragma once

#include <cstdint>

namespace platform::clock {

// Monotonic counter in ticks; only differences are meaningful.
int64_t counter();
// Ticks per second of counter(); constant for the life of the process.
int64_t frequency();
// Milliseconds since an arbitrary start; wraps after about 49.7 days like the Windows tick count.
uint32_t tickCountMs();
// Suspends the calling thread for at least the given milliseconds.
void sleepMs(uint32_t milliseconds);

} // namespace platform::clock
