// Float-to-integer conversions for values computed from data: truncation toward zero, as a C cast
// does, but a value beyond the target's range gives its nearest bound and NaN gives 0, where a
// plain cast would be undefined. Sizes, rectangles and colour bytes made from zooms, alphas and
// positions go through these.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <class Int>
constexpr Int a_saturate(double value)
{
    static_assert(std::numeric_limits<Int>::is_integer);
    if (value != value)
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo)
        return std::numeric_limits<Int>::min();
    if (value >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// The ARGB word with its alpha byte replaced by trunc(alpha byte × factor), the product taken in
// single precision as the drawing code always did, kept within 0..255 (NaN gives 0).
constexpr uint32_t a_scaleAlpha(uint32_t argb, float factor)
{
    const uint8_t alpha = a_saturate<uint8_t>(static_cast<float>(argb >> 24) * factor);
    return (argb & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}
