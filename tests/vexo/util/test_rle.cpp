/*
 * Checks a run-length codec for byte buffers, and the bit packer beside it, by exact bytes, by
 * round trips and by damaged input. A block is an eight-byte header, holding its total size and
 * then the unpacked length, followed by tokens whose top two bits pick their kind. Compression
 * rewrites the tail of a writer from a given offset; decompression starts at a reader's cursor and
 * leaves it just past the block. Bad input shows as an empty or zeroed result together with a
 * failed reader, so the tests look at both.
 */
#include "util/a_random.h"
#include "util/a_rle.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Compresses from offset 0, so the whole writer becomes one block. The bytes are copied out
// because the writer ends with the call.
Bytes compress(const Bytes& input)
{
    aByteWriter out;
    out.writeBytes(input.data(), input.size());
    RleCompress(out, 0);
    return {out.data(), out.data() + out.size()};
}

// The total counts these eight bytes as well as the tokens, so a block without tokens has total 8.
// The bad-block cases pass pairs that contradict the bytes after them.
Bytes header(uint32_t total, uint32_t length)
{
    aByteWriter out;
    out.writeU32(total);
    out.writeU32(length);
    return {out.data(), out.data() + out.size()};
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 64 bytes in 0x20..0x2F that never hold three equal bytes in a row.
Bytes narrowGroup()
{
    // 7 and 16 share no factor, so neighbours always differ: the offsets run 0, 7, 14, 5 and so on
    // through all 16 values before repeating, which leaves nothing for a run token.
    Bytes group;
    for (int i = 0; i < 64; ++i)
        group.push_back(static_cast<uint8_t>(0x20 + (i * 7) % 16));
    return group;
}

TEST(Rle, CompressesTheWorkedExamples)
{
    const Bytes narrow = narrowGroup();
    Bytes wide;
    for (int i = 0; i < 64; ++i)
        wide.push_back(static_cast<uint8_t>(i * 4 + 1));
    // Below 0xC0 the low six bits of a token hold a count less one: 0x3F then 0x23 is 64 + 36 =
    // 100 zeros, 0x42 repeats the next byte three times, and 0x85 takes six literal bytes. With
    // four sevens, the first closes the literal and the other three become the run.
    const struct {
        const char* what;
        Bytes input;
        Bytes tokens;
    } cases[] = {
        {"100 zeros", Bytes(100, 0), {0x3F, 0x23}},
        {"empty", {}, {}},
        {"two zeros", {0, 0}, {0x01}},
        {"one zero", {0}, {0x80, 0}},
        {"three equal", {5, 5, 5}, {0x42, 5}},
        {"two equal stay literal", {5, 5}, {0x81, 5, 5}},
        {"run capped at 64", Bytes(65, 9), {0x7F, 9, 0x80, 9}},
        {"four equal end a literal", {1, 2, 7, 7, 7, 7}, {0x82, 1, 2, 7, 0x42, 7}},
        {"three equal stay in a literal", {1, 2, 7, 7, 7, 3}, {0x85, 1, 2, 7, 7, 7, 3}},
        {"wide group stays literal", wide, concat({0xBF}, wide)},
    };
    for (const auto& c : cases) {
        const Bytes expected =
            concat(header(static_cast<uint32_t>(8 + c.tokens.size()), static_cast<uint32_t>(c.input.size())),
                c.tokens);
        EXPECT_EQ(compress(c.input), expected) << c.what;
    }
}

TEST(Rle, NarrowGroupIsBitPacked)
{
    const Bytes block = compress(narrowGroup());
    // One token byte and 64 four-bit offsets take 1 + 32 bytes. The total is stored low byte
    // first, so block[0] alone reads 8 + 33 = 41.
    ASSERT_EQ(block.size(), 8u + 1 + 32);
    EXPECT_EQ(block[0], 41);
    EXPECT_EQ(block[8], 0xC2);
    // The first two offsets above 0x20 share the first data byte, high nibble first.
    EXPECT_EQ(block[9], ((narrowGroup()[0] - 0x20) << 4) | (narrowGroup()[1] - 0x20));

    aByteReader in(block.data(), block.size());
    EXPECT_EQ(RleDecompress(in), narrowGroup());
    EXPECT_FALSE(in.failed());
}

TEST(Rle, CompressesInPlaceAfterEarlierFields)
{
    aByteWriter out;
    out.writeU32(0x11223344);
    // The block starts after the four bytes already written, which must come through unchanged.
    const size_t begin = out.size();
    for (int i = 0; i < 1000; ++i)
        out.writeF32(i % 3 ? 0.0f : 1.5f);
    RleCompress(out, begin);
    out.writeU8(0x77);

    aByteReader in(out.bytes());
    EXPECT_EQ(in.readU32(), 0x11223344u);
    const Bytes floats = RleDecompress(in);
    ASSERT_EQ(floats.size(), 4000u);
    aByteReader values(floats.data(), floats.size());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(values.readF32(), i % 3 ? 0.0f : 1.5f) << i;
    EXPECT_EQ(in.readU8(), 0x77); // the cursor stopped right after the block
    EXPECT_FALSE(in.failed());
}

TEST(Rle, RandomBuffersRoundTrip)
{
    a_srand(1234);
    // Shapes that exercise every token kind: noise, narrow bands (packed groups), zeros with
    // sparse values, and long runs broken by single bytes.
    const std::function<uint8_t(int)> shapes[] = {
        [](int) { return static_cast<uint8_t>(a_rand()); },
        [](int) { return static_cast<uint8_t>(0x90 + a_rand() % 16); },
        [](int) { return static_cast<uint8_t>(0x40 + a_rand() % 100); },
        [](int) { return static_cast<uint8_t>(a_rand() % 10 == 0 ? a_rand() : 0); },
        [](int i) { return static_cast<uint8_t>(a_rand() % 50 == 0 ? a_rand() : (i / 70) % 3); },
    };
    // The lengths sit on both sides of 64 and 128, where a token reaches its limit and another
    // must start. The last shape changes its value every 70 bytes, so its runs can outgrow one
    // token.
    for (size_t s = 0; s < std::size(shapes); ++s) {
        for (int length : {1, 2, 3, 4, 63, 64, 65, 127, 128, 129, 1000, 20000}) {
            Bytes input(length);
            for (int i = 0; i < length; ++i)
                input[i] = shapes[s](i);
            const Bytes block = compress(input);
            // Worst case is all literals, one extra byte per 64 or part of it: 65 bytes may take 8
            // + 65 + 2 = 75.
            EXPECT_LE(block.size(), 8 + input.size() + (input.size() + 63) / 64);
            aByteReader in(block.data(), block.size());
            EXPECT_EQ(RleDecompress(in), input) << "shape " << s << " length " << length;
            EXPECT_FALSE(in.failed());
            EXPECT_EQ(in.remaining(), 0u);
        }
    }
}

TEST(Rle, BadBlocksFailTheReader)
{
    // Each block breaks one rule. For instance, two token bytes can stand for at most 2 * 64 = 128
    // bytes, so a length of 129 is impossible, and 0x3F with 0x02 yields 64 + 3 bytes where 3 were
    // promised.
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"short header", {8, 0, 0, 0, 0}},
        {"total below the header", concat(header(7, 0), {})},
        {"total past the bytes present", concat(header(12, 1), {0x80, 1})},
        {"length beyond what the tokens can hold", concat(header(10, 129), {0x3F, 0x3F})},
        {"literal running past the block", concat(header(10, 3), {0x82, 1})},
        {"repeat without its value", concat(header(9, 3), {0x42})},
        {"packed group cut short", concat(header(12, 64), {0xC2, 1, 2, 3})},
        {"tokens give more than the length", concat(header(10, 3), {0x3F, 0x02})},
        {"tokens give less than the length", concat(header(9, 10), {0x03})},
        {"huge length", concat(header(9, 0xFFFFFFFF), {0x3F})},
    };
    for (const auto& c : cases) {
        aByteReader in(c.block.data(), c.block.size());
        EXPECT_TRUE(RleDecompress(in).empty()) << c.what;
        EXPECT_TRUE(in.failed()) << c.what;
    }
}

TEST(PackBits, PacksMostSignificantBitFirstAndPadsTheLastByte)
{
    const uint8_t values[] = {0b10101, 0b00011, 0b11111 | 0xE0}; // high bits above the width drop
    aByteWriter out;
    PackBits(out, values, 3, 5);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.data()[0], 0b10101000);
    EXPECT_EQ(out.data()[1], 0b11111110);
}

TEST(PackBits, EveryWidthRoundTrips)
{
    a_srand(99);
    for (unsigned width = 1; width <= 8; ++width) {
        for (size_t count : {0u, 1u, 7u, 8u, 9u, 64u, 333u}) {
            Bytes values(count);
            for (uint8_t& v : values)
                v = static_cast<uint8_t>(a_rand() & ((1 << width) - 1));
            aByteWriter out;
            out.writeU8(0xEE);
            PackBits(out, values.data(), count, width);
            // The size is rounded up to whole bytes after the 0xEE marker: 9 values of width 3 are
            // 27 bits, hence 4 bytes. The 0xDD read back later shows that unpacking skips the
            // padding too.
            ASSERT_EQ(out.size(), 1 + (count * width + 7) / 8) << width << "/" << count;
            out.writeU8(0xDD);

            aByteReader in(out.bytes());
            in.skip(1);
            Bytes back(count);
            UnpackBits(in, back.data(), count, width);
            EXPECT_EQ(back, values) << width << "/" << count;
            EXPECT_EQ(in.readU8(), 0xDD) << width << "/" << count;
            EXPECT_FALSE(in.failed());
        }
    }
}

TEST(PackBits, ShortInputFailsAndZeroes)
{
    const uint8_t packed[] = {0xFF};
    aByteReader in(packed, 1);
    uint8_t values[3] = {9, 9, 9};
    // Three values of 5 bits need two bytes and one is there. Even the first value, whose bits are
    // all present, comes back as zero.
    UnpackBits(in, values, 3, 5);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(Bytes(values, values + 3), Bytes(3, 0));
}

} // namespace
