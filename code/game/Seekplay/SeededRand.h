// SeededRand: a draw of the engine's random source (util/a_random.h) that first reseeds it from
// the caller's seed plus a word of live application state. Each call reads the next 32-bit word of
// a 448-byte window, one byte further on than the last, skipping a word equal to the one before.
// In the program the window is made anew for each word from live state (the count of words asked
// for, the mouse: never the clock, so that the same play draws the same values), so its words
// share no bytes; only a source that gives the same window every time (tests inject their own)
// makes neighbouring words overlap by three bytes.
//
// The reseed is the shared generator's: a plain a_rand() after SeededRand continues from the
// reseeded state. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

constexpr size_t A_ENTROPY_WINDOW_BYTES = 448;
using aEntropyWindow = std::array<uint8_t, A_ENTROPY_WINDOW_BYTES>;
// Fills the window with the state to read, once per word.
using aEntropySource = std::function<void(aEntropyWindow& window)>;

// Replaces where the windows come from; an empty source returns to the live state. Everything
// starts over: read position 0, last word 0, and the live state's count of words asked for, so
// that the same source set again draws the same words.
void SetEntropySource(aEntropySource source);

// The next word of the window that differs from the last one returned. A window in which no word
// differs is read once round and then gives the last word it read.
uint32_t NextEntropyWord();

// Seeds the generator with seed + NextEntropyWord() (wrapping) and answers its next value,
// 0..32767.
int SeededRand(int32_t seed);
