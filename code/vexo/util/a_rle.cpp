#include "util/a_rle.h"

#include "util/a_assert.h"

#include <algorithm>

namespace {

constexpr size_t kGroup = 64;       // bytes in one packed group and the longest run or literal
constexpr size_t kRleHeaderSize = 8; // total length and uncompressed length
constexpr uint8_t kZeroRun = 0x00;
constexpr uint8_t kRepeatRun = 0x40;
constexpr uint8_t kLiteral = 0x80;
constexpr uint8_t kPacked = 0xC0;

size_t packedSize(size_t count, unsigned width) { return (count * width + 7) / 8; }

// The caller guarantees packedSize(count, width) bytes at `out`.
void packInto(uint8_t* out, const uint8_t* values, size_t count, unsigned width)
{
    const unsigned mask = (1u << width) - 1;
    unsigned acc = 0;  // pending bits, the oldest in the high positions
    unsigned bits = 0; // how many are pending (< 8 between values)
    for (size_t i = 0; i < count; ++i) {
        acc = (acc << width) | (values[i] & mask);
        bits += width;
        if (bits >= 8) {
            bits -= 8;
            *out++ = static_cast<uint8_t>(acc >> bits);
        }
    }
    if (bits)
        *out = static_cast<uint8_t>(acc << (8 - bits));
}

// The caller guarantees packedSize(count, width) bytes at `in`.
void unpackFrom(uint8_t* values, const uint8_t* in, size_t count, unsigned width)
{
    const unsigned mask = (1u << width) - 1;
    unsigned acc = 0;
    unsigned bits = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bits < width) {
            acc = (acc << 8) | *in++;
            bits += 8;
        }
        bits -= width;
        values[i] = static_cast<uint8_t>((acc >> bits) & mask);
    }
}

void checkWidth(unsigned width, const char* function)
{
    A_ASSERT(width >= 1 && width <= 8, function);
}

// Length of the run of bytes equal to data[0], at most kGroup.
size_t runLength(const uint8_t* data, size_t left)
{
    const size_t limit = std::min(left, kGroup);
    size_t n = 1;
    while (n < limit && data[n] == data[0])
        ++n;
    return n;
}

// A literal starts with the 1 or 2 bytes already taken and grows until the input ends or it is a
// full group, but gives up 3 bytes again as soon as its end holds 4 equal bytes: those start a
// repeated-byte token, which is cheaper.
size_t literalLength(const uint8_t* data, size_t left, size_t taken)
{
    const size_t limit = std::min(left, kGroup);
    size_t n = taken;
    unsigned equalInARow = 0;
    while (n < limit) {
        const uint8_t b = data[n++];
        if (n > 2) {
            equalInARow = b == data[n - 2] ? equalInARow + 1 : 0;
            if (equalInARow > 2)
                return n - 3;
        }
    }
    return n;
}

void writeLiteral(aByteWriter& out, const uint8_t* data, size_t length)
{
    out.writeU8(static_cast<uint8_t>(kLiteral | (length - 1)));
    out.writeBytes(data, length);
}

// A full 64-byte literal is stored as 4..7-bit offsets above a multiple of 16 when they fit.
void writeGroup(aByteWriter& out, const uint8_t* data)
{
    const uint8_t base = *std::min_element(data, data + kGroup) & 0xF0;
    unsigned spread = 0;
    uint8_t offsets[kGroup];
    for (size_t i = 0; i < kGroup; ++i) {
        offsets[i] = static_cast<uint8_t>(data[i] - base);
        spread |= offsets[i];
    }
    const unsigned width = static_cast<unsigned>(std::bit_width(spread));
    if (width == 8) {
        writeLiteral(out, data, kGroup);
        return;
    }
    const unsigned packedWidth = std::max(width, 4u);
    out.writeU8(static_cast<uint8_t>(kPacked | ((packedWidth - 4) << 4) | (base >> 4)));
    PackBits(out, offsets, kGroup, packedWidth);
}

} // namespace

void PackBits(aByteWriter& out, const uint8_t* values, size_t count, unsigned width)
{
    checkWidth(width, "PackBits");
    packInto(out.grow(packedSize(count, width)), values, count, width);
}

void UnpackBits(aByteReader& in, uint8_t* values, size_t count, unsigned width)
{
    checkWidth(width, "UnpackBits");
    const uint8_t* at = in.take(packedSize(count, width));
    if (in.failed()) {
        std::fill(values, values + count, uint8_t(0));
        return;
    }
    unpackFrom(values, at, count, width);
}

void RleCompress(aByteWriter& out, size_t begin)
{
    A_ASSERT(begin <= out.size(), "RleCompress");
    const size_t length = out.size() - begin;
    A_ASSERT(length <= UINT32_MAX - kRleHeaderSize - length / kGroup - 1, "RleCompress");

    // The tokens go to a scratch writer sized for the worst case (one extra byte per 64), so it
    // never reallocates; the block then replaces the input.
    aByteWriter block;
    block.reserve(kRleHeaderSize + length + length / kGroup + 1);
    block.writeU32(0);
    block.writeU32(static_cast<uint32_t>(length));

    const uint8_t* data = out.data() + begin;
    size_t i = 0;
    while (i < length) {
        const size_t left = length - i;
        const uint8_t c = data[i];
        const size_t run = runLength(data + i, left);
        if (c == 0 && run >= 2) {
            block.writeU8(static_cast<uint8_t>(kZeroRun | (run - 1)));
            i += run;
        } else if (run >= 3) {
            block.writeU8(static_cast<uint8_t>(kRepeatRun | (run - 1)));
            block.writeU8(c);
            i += run;
        } else {
            const size_t literal = literalLength(data + i, left, run);
            if (literal == kGroup)
                writeGroup(block, data + i);
            else
                writeLiteral(block, data + i, literal);
            i += literal;
        }
    }
    block.patchU32(0, static_cast<uint32_t>(block.size()));

    out.truncate(begin);
    out.writeBytes(block.data(), block.size());
}

std::vector<uint8_t> RleDecompress(aByteReader& in)
{
    const uint32_t total = in.readU32();
    const uint32_t length = in.readU32();
    if (in.failed() || total < kRleHeaderSize || total - kRleHeaderSize > in.remaining()) {
        in.fail();
        return {};
    }
    aByteReader tokens = in.sub(total - kRleHeaderSize);
    // No token yields more than 64 bytes, so a larger claim is a lie; refuse it before allocating.
    if (length > static_cast<uint64_t>(tokens.remaining()) * kGroup) {
        in.fail();
        return {};
    }

    std::vector<uint8_t> result(length);
    size_t filled = 0;
    while (tokens.remaining() > 0) {
        const uint8_t t = tokens.readU8();
        const size_t count = (t & 0x3F) + 1u;
        const size_t produce = (t & kPacked) == kPacked ? kGroup : count;
        if (produce > length - filled)
            break;
        uint8_t* dest = result.data() + filled;
        switch (t & kPacked) {
        case kZeroRun:
            std::fill(dest, dest + count, uint8_t(0));
            break;
        case kRepeatRun: {
            const uint8_t value = tokens.readU8();
            std::fill(dest, dest + count, value);
            break;
        }
        case kLiteral:
            tokens.readBytes(dest, count);
            break;
        default: {
            const uint8_t base = static_cast<uint8_t>((t & 0x0F) << 4);
            UnpackBits(tokens, dest, kGroup, ((t >> 4) & 3) + 4u);
            for (size_t k = 0; k < kGroup; ++k)
                dest[k] = static_cast<uint8_t>(dest[k] + base);
            break;
        }
        }
        if (tokens.failed())
            break;
        filled += produce;
    }
    if (tokens.remaining() > 0 || tokens.failed() || filled != length) {
        in.fail();
        return {};
    }
    return result;
}
