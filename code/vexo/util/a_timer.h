// aTimer: measures intervals on the monotonic counter. The log keeps one started before main,
// the main loop one per frame, and servers keep their own.
#pragma once

#include <cstdint>

class aTimer {
public:
    aTimer() { Reset(); }

    void Reset();
    // Seconds since the last Reset, rounded to float.
    float GetElapsed() const;
    // GetElapsed() * 1000, truncated.
    uint32_t GetElapsedMs() const;
    // Busy-waits (no sleeping) until the given milliseconds have passed since the call.
    void Wait(uint32_t milliseconds) const;

    // Seconds since the last Reset in full precision; the log stamps its lines with it.
    double GetElapsedPrecise() const;

private:
    int64_t m_start = 0; // counter value at the last Reset
};
