// Damaged copies of a genuine record, for the tables of refused records.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kit_test {

// The first `length` bytes.
inline std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t length)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
}

// The bytes with the u32 at `at` replaced.
inline std::vector<uint8_t> WithU32(const std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::vector<uint8_t> changed = bytes;
    std::memcpy(changed.data() + at, &value, sizeof value);
    return changed;
}

} // namespace kit_test
