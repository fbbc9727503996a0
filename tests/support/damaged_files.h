// Damaged data files as users' disks hold them, made the same way as the fuzz seeds written by
// tools/make_damaged_seeds.py.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexo_test {

// `count` bytes of noise from a fixed seed: state = state * 214013 + 2531011, each byte the
// state's bits 16..23.
inline std::string randomBytes(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 214013u + 2531011u;
        byte = static_cast<char>((state >> 16) & 0xFFu);
    }
    return bytes;
}

} // namespace vexo_test
