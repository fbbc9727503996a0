// The engine's one random source: a 15-bit linear congruential generator with one process-wide
// state. state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF. Rooms reseed it, and
// task generation, particles, ambience and puzzles depend on the exact order of draws, so nothing
// else in the program may draw random numbers. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr int A_RAND_MAX = 32767;

// Next value, 0..32767.
int a_rand();
// Sets the state; a process starts as if seeded with 1.
void a_srand(uint32_t seed);

// The standard random shuffle on a_rand: for k = 1 to n - 1 one draw (more, 15 bits at a time,
// once k + 1 passes 32,767) and a swap of k with the draw modulo k + 1. Fewer than two elements
// take no draw. Saves and replays depend on this exact order of draws.
template <typename T> void a_shuffle(std::vector<T>& list)
{
    for (size_t k = 1; k < list.size(); ++k) {
        size_t r = static_cast<size_t>(a_rand());
        for (size_t covered = A_RAND_MAX; covered < k + 1; covered = (covered << 15) | A_RAND_MAX)
            r = (r << 15) | static_cast<size_t>(a_rand());
        std::swap(list[k], list[r % (k + 1)]);
    }
}
