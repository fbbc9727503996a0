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

constexpr uint8_t kMazeWall = 15;

// A fixed sequence, so that every run makes the same maze.
struct Lcg {
    uint32_t state = 12345;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A maze in the basement's manner: corridors three cells wide between walls one cell thick,
// carved depth-first, then 500 more openings between neighbouring corridors, so that there are
// loops as in the game's maps, and every eighth free cell rubble.
inline Grid MakeMaze(int size)
{
    constexpr int kCorridor = 3;
    constexpr int kPitch = kCorridor + 1;
    constexpr int kLoops = 500;
    Grid grid(size_t(size), std::vector<uint8_t>(size_t(size), kMazeWall));
    const int cells = (size - 1) / kPitch;
    Lcg random;
    auto carve = [&](int r0, int c0, int r1, int c1) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                grid[size_t(r)][size_t(c)] = 0;
    };
    auto room = [&](int r, int c) {
        carve(1 + r * kPitch, 1 + c * kPitch, r * kPitch + kCorridor, c * kPitch + kCorridor);
    };
    // The wall between a maze cell and its neighbour above, right, below or left.
    auto open = [&](int r, int c, int d) {
        const int top = 1 + r * kPitch, left = 1 + c * kPitch;
        if (d == 0)
            carve(top - 1, left, top - 1, left + kCorridor - 1);
        else if (d == 1)
            carve(top, left + kCorridor, top + kCorridor - 1, left + kCorridor);
        else if (d == 2)
            carve(top + kCorridor, left, top + kCorridor, left + kCorridor - 1);
        else
            carve(top, left - 1, top + kCorridor - 1, left - 1);
    };
    std::vector<uint8_t> seen(size_t(cells) * cells, 0);
    std::vector<int> stack = { 0 };
    seen[0] = 1;
    room(0, 0);
    const int dr[4] = { -1, 0, 1, 0 };
    const int dc[4] = { 0, 1, 0, -1 };
    while (!stack.empty()) {
        const int at = stack.back();
        const int r = at / cells, c = at % cells;
        int options[4], count = 0;
        for (int d = 0; d < 4; ++d) {
            const int nr = r + dr[d], nc = c + dc[d];
            if (nr >= 0 && nc >= 0 && nr < cells && nc < cells && !seen[size_t(nr * cells + nc)])
                options[count++] = d;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[random.next() % uint32_t(count)];
        const int nr = r + dr[d], nc = c + dc[d];
        seen[size_t(nr * cells + nc)] = 1;
        open(r, c, d);
        room(nr, nc);
        stack.push_back(nr * cells + nc);
    }
    for (int i = 0; i < kLoops; ++i) {
        const int r = int(random.next() % uint32_t(cells - 1));
        const int c = int(random.next() % uint32_t(cells - 1));
        open(r, c, 1 + int(random.next() % 2));
    }
    for (auto& row : grid)
        for (uint8_t& cell : row)
            if (cell == 0 && random.next() % 8 == 0)
                cell = 1;
    return grid;
}

} // namespace pathmap_test
