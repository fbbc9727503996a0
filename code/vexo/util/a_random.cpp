/*
 * Each draw advances one shared state, which seeding replaces outright.
 */
#include "util/a_random.h"

namespace {
uint32_t g_state = 1;
}

int a_rand()
{
    g_state = g_state * 214013u + 2531011u;
    // Seed 1 steps to 2745024, which gives 41.
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void a_srand(uint32_t seed) { g_state = seed; }
