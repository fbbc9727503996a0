// Media files written byte by byte for the decoder tests and the fuzz seed corpora: run-length BMPs
// with the pixels they must show, and WAVs the way ADPCM and streaming encoders write them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vexo_test::media {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline void set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// ---- run-length BMP -----------------------------------------------------------------------------

struct BmpFixture {
    Bytes file;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb; // the pixels it must show, top row first
};

// A BMP with a 40-byte info header, the palette given as opaque RGB words (written with a reserved
// byte that is not zero, which readers must not take for alpha) and the encoded pixel stream.
inline Bytes rleBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
    const std::vector<uint32_t>& palette, const Bytes& stream)
{
    const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
    Bytes b{'B', 'M'};
    put32(b, offset + uint32_t(stream.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, uint32_t(stream.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    for (uint32_t rgb : palette) {
        b.push_back(uint8_t(rgb));
        b.push_back(uint8_t(rgb >> 8));
        b.push_back(uint8_t(rgb >> 16));
        b.push_back(0x7F);
    }
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

// 5 x 3, 8 bits: an encoded run, an absolute run with its pad byte, end-of-line, a delta that
// skips two pixels (left at palette index 0) and end-of-bitmap before the row is full.
inline BmpFixture rle8Bmp()
{
    const std::vector<uint32_t> palette{0x302010, 0x0000FF, 0x00FF00, 0xC08040};
    const Bytes stream{
        5, 1, 0, 0,                // bottom row: five of index 1, end of line
        0, 3, 3, 2, 1, 0, 2, 0, 0, 0, // middle: absolute 3 2 1 (+ pad), two of index 0, end of line
        0, 2, 2, 0, 2, 2, 0, 1,    // top: skip two, two of index 2, end of bitmap
    };
    BmpFixture f;
    f.width = 5;
    f.height = 3;
    f.file = rleBmp(5, 3, 8, 1, palette, stream);
    const auto p = [&](int i) { return 0xFF000000u | palette[size_t(i)]; };
    f.argb = {p(0), p(0), p(2), p(2), p(0), /**/ p(3), p(2), p(1), p(0), p(0), /**/ p(1), p(1),
        p(1), p(1), p(1)};
    return f;
}

// 6 x 2, 4 bits, a three-colour palette: an encoded run alternating two nibbles, absolute runs of
// three pixels (two bytes) and of six (three bytes and a pad byte to a 16-bit boundary).
inline BmpFixture rle4Bmp()
{
    const std::vector<uint32_t> palette{0x101010, 0xFF8000, 0x0080FF};
    const Bytes stream{
        3, 0x12, 0, 3, 0x21, 0x20, 0, 0, // bottom row: 1 2 1, then absolute 2 1 2; end of line
        0, 6, 0x01, 0x22, 0x10, 0, 0, 1, // top row: absolute 0 1 2 2 1 0; end of bitmap
    };
    BmpFixture f;
    f.width = 6;
    f.height = 2;
    f.file = rleBmp(6, 2, 4, 2, palette, stream);
    const auto p = [&](int i) { return 0xFF000000u | palette[size_t(i)]; };
    f.argb = {p(0), p(1), p(2), p(2), p(1), p(0), /**/ p(1), p(2), p(1), p(2), p(1), p(2)};
    return f;
}

// ---- WAV ----------------------------------------------------------------------------------------

// A smooth test signal: a sine at half scale, 44.1 kHz 16-bit.
inline std::vector<int16_t> sineSamples(size_t count, double hertz = 441.0)
{
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(
            std::lround(16384.0 * std::sin(2.0 * 3.14159265358979 * hertz * double(i) / 44100.0)));
    return out;
}

// RIFF/WAVE around a "fmt " body and the data bytes; riffSize and dataSize as written (a streaming
// encoder leaves 0xFFFFFFFF in both); 0 means the true sizes.
inline Bytes wavFile(
    const Bytes& fmt, const Bytes& data, uint32_t riffSize = 0, uint32_t dataSize = 0)
{
    Bytes b{'R', 'I', 'F', 'F'};
    put32(b, riffSize ? riffSize : uint32_t(4 + 8 + fmt.size() + 8 + data.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, uint32_t(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataSize ? dataSize : uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t bytesPerSecond,
    uint16_t blockAlign, uint16_t bits)
{
    Bytes f;
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    put32(f, bytesPerSecond);
    put16(f, blockAlign);
    put16(f, bits);
    return f;
}

// 16-bit PCM mono at 44.1 kHz as a streaming encoder writes it: RIFF and data sizes 0xFFFFFFFF.
inline Bytes streamedPcmWav(const std::vector<int16_t>& samples)
{
    Bytes data;
    for (int16_t s : samples)
        put16(data, uint16_t(s));
    return wavFile(fmtBody(1, 1, 44100, 88200, 2, 16), data, 0xFFFFFFFF, 0xFFFFFFFF);
}

// The "fmt " body of 64-bit float samples at 44.1 kHz: format 3, or the extensible header naming
// the float sub-format.
inline Bytes float64Fmt(uint16_t channels, bool extensible = false)
{
    const uint16_t blockAlign = uint16_t(channels * 8);
    Bytes fmt
        = fmtBody(extensible ? 0xFFFE : 3, channels, 44100, 44100u * blockAlign, blockAlign, 64);
    if (extensible) {
        put16(fmt, 22); // extra bytes
        put16(fmt, 64); // valid bits
        put32(fmt, 0); // no speaker positions
        fmt.insert(fmt.end(), {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    }
    return fmt;
}

// The bytes of 64-bit float samples, little-endian.
inline Bytes float64Data(const std::vector<double>& samples)
{
    Bytes data;
    for (double s : samples) {
        uint64_t bits = 0;
        std::memcpy(&bits, &s, sizeof bits);
        put32(data, uint32_t(bits));
        put32(data, uint32_t(bits >> 32));
    }
    return data;
}

// GSM 6.10 (format 0x31), a format no decoder here takes: silent 65-byte blocks.
inline Bytes gsmWav(size_t blocks)
{
    Bytes fmt = fmtBody(0x31, 1, 8000, 1625, 65, 0);
    put16(fmt, 2); // extra bytes
    put16(fmt, 320); // samples per block
    return wavFile(fmt, Bytes(blocks * 65, 0));
}

// An encoded WAV and what a correct decoder gives back from it.
struct AdpcmFixture {
    Bytes file;
    std::vector<int16_t> source; // the samples that were encoded, interleaved
    std::vector<int16_t> decoded; // what the decoder gives back, interleaved
    std::vector<std::pair<size_t, int16_t>> exact; // samples a block header stores as they are
};

// IMA ADPCM, mono, 4 bits: each 256-byte block starts with its first sample and step index, then
// holds 504 more samples two to a byte, low nibble first.
inline AdpcmFixture imaAdpcmWav(size_t blocks)
{
    static const int kSteps[89] = {
        7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
        73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
        449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
        2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
        32767};
    static const int kIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    constexpr uint16_t kBlockAlign = 256;
    constexpr size_t kPerBlock = 1 + (kBlockAlign - 4) * 2;
    AdpcmFixture f;
    f.source = sineSamples(blocks * kPerBlock);
    Bytes data;
    int index = 40;
    for (size_t block = 0; block < blocks; ++block) {
        const int16_t* in = f.source.data() + block * kPerBlock;
        int predicted = in[0];
        f.exact.emplace_back(block * kPerBlock, in[0]);
        f.decoded.push_back(in[0]);
        put16(data, uint16_t(in[0]));
        data.push_back(uint8_t(index));
        data.push_back(0);
        uint8_t pending = 0;
        for (size_t i = 1; i < kPerBlock; ++i) {
            const int step = kSteps[index];
            int diff = in[i] - predicted;
            int nibble = 0;
            if (diff < 0) {
                nibble = 8;
                diff = -diff;
            }
            int delta = step >> 3;
            if (diff >= step) {
                nibble |= 4;
                diff -= step;
                delta += step;
            }
            if (diff >= step >> 1) {
                nibble |= 2;
                diff -= step >> 1;
                delta += step >> 1;
            }
            if (diff >= step >> 2) {
                nibble |= 1;
                delta += step >> 2;
            }
            predicted = std::clamp(predicted + ((nibble & 8) ? -delta : delta), -32768, 32767);
            f.decoded.push_back(int16_t(predicted));
            index = std::clamp(index + kIndexMoves[nibble & 7], 0, 88);
            if (i % 2 == 1) {
                pending = uint8_t(nibble);
            } else {
                data.push_back(uint8_t(pending | nibble << 4));
            }
        }
    }
    Bytes fmt = fmtBody(0x11, 1, 44100, 44100 * kBlockAlign / kPerBlock, kBlockAlign, 4);
    put16(fmt, 2); // extra bytes
    put16(fmt, uint16_t(kPerBlock));
    f.file = wavFile(fmt, data);
    return f;
}

// The seven predictor coefficient pairs every Microsoft ADPCM header carries.
inline constexpr int kMsAdpcmCoefficients[7][2] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// The "fmt " body of 4-bit Microsoft ADPCM with the seven standard coefficient pairs.
inline Bytes msAdpcmFmt(uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t perBlock)
{
    Bytes fmt = fmtBody(2, channels, rate, rate * blockAlign / perBlock, blockAlign, 4);
    put16(fmt, 32); // extra bytes
    put16(fmt, perBlock);
    put16(fmt, 7);
    for (const auto& pair : kMsAdpcmCoefficients) {
        put16(fmt, uint16_t(pair[0]));
        put16(fmt, uint16_t(pair[1]));
    }
    return fmt;
}

// Microsoft ADPCM, 4 bits, 256 bytes a block for each channel; channel c carries a sine of
// 441 + 110 × c Hz. Each block starts with every channel's predictor, then every step, then every
// newer and every older of the first two samples (stored exactly, the older first on output),
// then holds 498 more frames, the channels' nibbles interleaved, high nibble first.
inline AdpcmFixture msAdpcmWav(size_t blocks, uint16_t channels = 1)
{
    static const int kAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307,
        230, 230, 230};
    const uint16_t blockAlign = uint16_t(256 * channels);
    constexpr size_t kPerBlock = 2 + (256 - 7) * 2;
    // Suits a smooth signal: twice the last sample minus the one before.
    constexpr int kPredictor = 1;
    AdpcmFixture f;
    std::vector<std::vector<int16_t>> sources;
    for (size_t c = 0; c < channels; ++c)
        sources.push_back(sineSamples(blocks * kPerBlock, 441.0 + 110.0 * double(c)));
    for (size_t i = 0; i < blocks * kPerBlock; ++i)
        for (size_t c = 0; c < channels; ++c)
            f.source.push_back(sources[c][i]);
    f.decoded.resize(f.source.size());
    Bytes data;
    for (size_t block = 0; block < blocks; ++block) {
        const size_t first = block * kPerBlock; // frame
        std::vector<int> older(channels), newer(channels), delta(channels, 16);
        for (size_t c = 0; c < channels; ++c) {
            older[c] = sources[c][first];
            newer[c] = sources[c][first + 1];
            f.exact.emplace_back(first * channels + c, int16_t(older[c]));
            f.exact.emplace_back((first + 1) * channels + c, int16_t(newer[c]));
            f.decoded[first * channels + c] = int16_t(older[c]);
            f.decoded[(first + 1) * channels + c] = int16_t(newer[c]);
        }
        for (size_t c = 0; c < channels; ++c)
            data.push_back(uint8_t(kPredictor));
        for (int d : delta)
            put16(data, uint16_t(d));
        for (int s : newer)
            put16(data, uint16_t(s));
        for (int s : older)
            put16(data, uint16_t(s));
        bool high = true;
        for (size_t i = 2; i < kPerBlock; ++i)
            for (size_t c = 0; c < channels; ++c) {
                const int* coefficient = kMsAdpcmCoefficients[kPredictor];
                const int predicted = (newer[c] * coefficient[0] + older[c] * coefficient[1]) / 256;
                const double ideal = double(sources[c][first + i] - predicted) / double(delta[c]);
                const int error = std::clamp(int(std::lround(ideal)), -8, 7);
                const int sample = std::clamp(predicted + error * delta[c], -32768, 32767);
                const int nibble = error & 0xF;
                delta[c] = std::max(16, delta[c] * kAdapt[nibble] / 256);
                older[c] = newer[c];
                newer[c] = sample;
                f.decoded[(first + i) * channels + c] = int16_t(sample);
                if (high)
                    data.push_back(uint8_t(nibble << 4));
                else
                    data.back() = uint8_t(data.back() | nibble);
                high = !high;
            }
    }
    f.file = wavFile(msAdpcmFmt(channels, 44100, blockAlign, kPerBlock), data);
    return f;
}

} // namespace vexo_test::media
