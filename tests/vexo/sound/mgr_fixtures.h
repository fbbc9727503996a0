// Fixtures of the sound and music manager tests: small PCM WAV files made in memory.
#pragma once

#include <cstdint>
#include <string>

namespace vexo_test {

// A 16-bit mono PCM WAV of `frames` samples at 22,050 Hz holding a quiet square wave.
inline std::string makeWav(uint32_t frames)
{
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t rate = 22050;
    const uint32_t dataBytes = frames * 2;
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        u16((i / 50) % 2 ? 0x0400 : 0xFC00);
    return out;
}

} // namespace vexo_test
