// Builds small 1-bit bitmap files for the region tests and the region fuzz corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexo_test {

// A 1-bit bottom-up BMP: `rows` holds the pixel bits top row first, each row a string of '0' and
// '1' of the bitmap's width; the two colour-table entries are given as 0x00RRGGBB.
inline std::string makeMonoBmp(const std::vector<std::string>& rows, uint32_t color0, uint32_t color1)
{
    const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
    const uint32_t height = static_cast<uint32_t>(rows.size());
    const uint32_t rowBytes = (width + 31) / 32 * 4;
    const uint32_t pixelOffset = 14 + 40 + 8;
    std::string out;
    auto u16 = [&out](uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out += "BM";
    u32(pixelOffset + rowBytes * height);
    u32(0);
    u32(pixelOffset);
    u32(40);
    u32(width);
    u32(height);
    u16(1);
    u16(1);
    u32(0);
    u32(rowBytes * height);
    u32(2835);
    u32(2835);
    u32(2);
    u32(0);
    u32(color0);
    u32(color1);
    for (size_t r = rows.size(); r-- > 0;) {
        std::string bytes(rowBytes, '\0');
        for (uint32_t x = 0; x < width; ++x)
            if (rows[r][x] == '1')
                bytes[x / 8] = static_cast<char>(bytes[x / 8] | (0x80 >> (x % 8)));
        out += bytes;
    }
    return out;
}

} // namespace vexo_test
