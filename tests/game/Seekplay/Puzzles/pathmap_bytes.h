// Path-finding map files made in memory for the map and finder tests, the benchmark and the fuzz
// seeds: the packer mirrors tools/demo/pathmap.py, and a picture of strings stands for the grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pathmap_test {

using Bytes = std::vector<uint8_t>;
using Grid = std::vector<std::vector<uint8_t>>;

// The map file of the grid: header, then each cell `bits` wide, most significant bit first, as one
// unpadded bit string. With one bit per cell a cell equal to the wall value is a set bit.
inline Bytes EncodeMap(const Grid& rows, uint8_t bits, uint8_t wall)
{
    const uint16_t height = static_cast<uint16_t>(rows.size());
    const uint16_t width = static_cast<uint16_t>(rows.empty() ? 0 : rows[0].size());
    Bytes out = { uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(height & 0xFF),
        uint8_t(height >> 8), bits, wall };
    uint32_t acc = 0;
    int held = 0;
    for (const auto& row : rows)
        for (uint8_t value : row) {
            if (bits == 1)
                value = value == wall ? 1 : 0;
            acc = (acc << bits) | (value & ((1u << bits) - 1));
            held += bits;
            while (held >= 8) {
                held -= 8;
                out.push_back(uint8_t(acc >> held));
            }
            acc &= (1u << held) - 1;
        }
    if (held)
        out.push_back(uint8_t(acc << (8 - held)));
    return out;
}

// '#' the wall value, '.' a free cell of value 0, a digit or a..e (10..14) a free cell of that
// value.
inline Grid GridOf(const std::vector<std::string>& picture, uint8_t wall = 15)
{
    Grid rows;
    for (const std::string& line : picture) {
        std::vector<uint8_t> row;
        for (const char c : line)
            row.push_back(c == '#'         ? wall
                    : c >= '0' && c <= '9' ? uint8_t(c - '0')
                    : c >= 'a' && c <= 'e' ? uint8_t(c - 'a' + 10)
                                           : uint8_t(0));
        rows.push_back(row);
    }
    return rows;
}

} // namespace pathmap_test
