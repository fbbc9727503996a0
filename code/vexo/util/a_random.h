// The engine's one random source: a 15-bit linear congruential generator with one process-wide
// state. state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF. Rooms reseed it, and
// task generation, particles, ambience and puzzles depend on the exact order of draws, so nothing
// else in the program may draw random numbers. Main thread only.
#pragma once

#include <cstdint>

constexpr int A_RAND_MAX = 32767;

// Next value, 0..32767.
int a_rand();
// Sets the state; a process starts as if seeded with 1.
void a_srand(uint32_t seed);
