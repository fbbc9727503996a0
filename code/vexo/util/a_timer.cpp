/*
 * Turns counter differences into seconds, with GetElapsedPrecise as the base of the other
 * readings.
 */
#include "util/a_timer.h"

#include "platform/clock.h"

void aTimer::Reset() { m_start = platform::clock::counter(); }

double aTimer::GetElapsedPrecise() const
{
    const long double ticks = static_cast<long double>(platform::clock::counter() - m_start);
    return static_cast<double>(ticks / static_cast<long double>(platform::clock::frequency()));
}

float aTimer::GetElapsed() const { return static_cast<float>(GetElapsedPrecise()); }

uint32_t aTimer::GetElapsedMs() const
{
    return static_cast<uint32_t>(GetElapsed() * 1000.0f);
}

void aTimer::Wait(uint32_t milliseconds) const
{
    // Time already elapsed since Reset is subtracted, so it cannot shorten the wait.
    const double start = GetElapsedPrecise();
    // The double divisor keeps fractions: 16 gives 0.016.
    const double span = milliseconds / 1000.0;
    while (GetElapsedPrecise() - start < span) {
    }
}
