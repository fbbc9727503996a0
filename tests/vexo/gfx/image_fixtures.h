// Small image files built in memory for the image tests, the benchmark and the fuzz seeds: an
// RGBA PNG (stored deflate blocks), a grey JNG around a hand-made baseline JPEG, and a DXT1 DDS.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vexo_test {

inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBe32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xFF));
}

inline void putLe32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// A PNG or JNG chunk: length, type, data, CRC of type and data.
inline void putChunk(std::string& out, const char* type, const std::string& data)
{
    putBe32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBe32(out, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// An 8-bit RGBA PNG of width x height ARGB words, rows top-down.
inline std::string makePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = argb[size_t(y) * width + x];
            raw.push_back(char((p >> 16) & 0xFF));
            raw.push_back(char((p >> 8) & 0xFF));
            raw.push_back(char(p & 0xFF));
            raw.push_back(char(p >> 24));
        }
    }
    std::string zlib = { char(0x78), char(0x01) };
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        zlib.push_back(char(pos + n == raw.size() ? 1 : 0));
        zlib.push_back(char(n & 0xFF));
        zlib.push_back(char(n >> 8));
        zlib.push_back(char(~n & 0xFF));
        zlib.push_back(char((~n >> 8) & 0xFF));
        zlib.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(zlib, b << 16 | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr += std::string { char(8), char(6), char(0), char(0), char(0) };
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", zlib);
    putChunk(png, "IEND", "");
    return png;
}

inline std::string makeSolidPng(uint32_t width, uint32_t height, uint32_t argb)
{
    return makePng(width, height, std::vector<uint32_t>(size_t(width) * height, argb));
}

// A baseline grey JPEG of 8 x 8 blocks in a row, every sample 0x8F: all quantisers 1, only DC
// coefficients. The first block's DC difference is (0x8F - 128) x 8 = 120 (category 7); the
// others repeat it (difference 0). DC codes: '0' = category 7, '10' = category 0; AC: '0' = EOB.
inline std::string makeGreyJpeg(uint16_t blocks)
{
    std::string bits = "0" "1111000" "0";
    for (uint16_t i = 1; i < blocks; ++i)
        bits += "10" "0";
    while (bits.size() % 8)
        bits += '1';
    std::string scan;
    for (size_t i = 0; i < bits.size(); i += 8) {
        const char byte = char(std::stoi(bits.substr(i, 8), nullptr, 2));
        scan.push_back(byte);
        if (uint8_t(byte) == 0xFF)
            scan.push_back(0);
    }
    const uint16_t width = uint16_t(blocks * 8);
    std::string jpg = "\xFF\xD8";
    jpg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, char(1));
    jpg += std::string("\xFF\xC0\x00\x0B\x08\x00\x08", 7);
    jpg += std::string { char(width >> 8), char(width & 0xFF) };
    jpg += std::string("\x01\x01\x11\x00", 4);
    std::string dcBits(16, 0);
    dcBits[0] = 1;
    dcBits[1] = 1;
    jpg += std::string("\xFF\xC4\x00\x15\x00", 5) + dcBits + std::string("\x07\x00", 2);
    std::string acBits(16, 0);
    acBits[0] = 1;
    jpg += std::string("\xFF\xC4\x00\x14\x10", 5) + acBits + std::string(1, 0);
    jpg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    jpg += scan;
    jpg += "\xFF\xD9";
    return jpg;
}

// A grey JNG of (blocks x 8) x 8 pixels, every pixel 0x8F.
inline std::string makeGreyJng(uint16_t blocks = 1)
{
    std::string jng = "\x8BJNG\r\n\x1a\n";
    std::string jhdr;
    putBe32(jhdr, uint32_t(blocks) * 8);
    putBe32(jhdr, 8);
    // grey, 8-bit samples, baseline JPEG, not interlaced, no alpha
    jhdr += std::string { char(8), char(8), char(8), char(0), char(0), char(0), char(0), char(0) };
    putChunk(jng, "JHDR", jhdr);
    putChunk(jng, "JDAT", makeGreyJpeg(blocks));
    putChunk(jng, "IEND", "");
    return jng;
}

// A DXT1 DDS of 4 x 4 pixels: one block, both colours `rgb565`.
inline std::string makeDxt1Dds(uint16_t rgb565)
{
    std::string dds = "DDS ";
    std::string header(124, 0);
    const auto set32 = [&](size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[offset + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    set32(0, 124);                  // size
    set32(4, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, pixel format, linear size
    set32(8, 4);                    // height
    set32(12, 4);                   // width
    set32(16, 8);                   // linear size
    set32(72, 32);                  // pixel format size
    set32(76, 0x4);                 // FourCC
    set32(80, 0x31545844);          // "DXT1"
    set32(104, 0x1000);             // texture
    dds += header;
    std::string block;
    block.push_back(char(rgb565 & 0xFF));
    block.push_back(char(rgb565 >> 8));
    block.push_back(char(rgb565 & 0xFF));
    block.push_back(char(rgb565 >> 8));
    putLe32(block, 0);
    return dds + block;
}

} // namespace vexo_test
