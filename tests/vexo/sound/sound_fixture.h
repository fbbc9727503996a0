// Test audio made in memory: short PCM WAV files written into a temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "sound/a_sound.h"
#include "support/test_support.h"

namespace sound_test {

// A mono 16-bit 44.1 kHz WAV of the given length holding a square wave.
inline std::string makeWav(uint32_t milliseconds)
{
    const uint32_t frames = 44100u * milliseconds / 1000u;
    const uint32_t dataBytes = frames * 2;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        u16((i / 50) % 2 ? 8000 : static_cast<uint16_t>(-8000));
    return out;
}

inline platform::audio::System& system()
{
    return *aFModEngine::Get().GetSystem();
}

} // namespace sound_test
