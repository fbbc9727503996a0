// RLE blocks and packed bits from arbitrary bytes must decode without reading or allocating
// past the input, and anything compressed or packed must come back unchanged.
#include "util/a_rle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Blocks back to back, as rooms store them.
    aByteReader blocks(data, size);
    while (blocks.remaining() > 0 && !blocks.failed())
        RleDecompress(blocks);

    if (size > 0) {
        const unsigned width = 1 + data[0] % 8;
        aByteReader bits(data + 1, size - 1);
        std::vector<uint8_t> values(size * 2);
        UnpackBits(bits, values.data(), values.size(), width);

        // Packing what was unpacked gives the same values back.
        aByteWriter packed;
        PackBits(packed, values.data(), values.size(), width);
        aByteReader again(packed.bytes());
        std::vector<uint8_t> back(values.size());
        UnpackBits(again, back.data(), back.size(), width);
        if (again.failed() || back != values)
            std::abort();
    }

    aByteWriter out;
    out.writeU8(0x5A);
    out.writeBytes(data, size);
    RleCompress(out, 1);
    out.writeU8(0xA5);
    aByteReader in(out.bytes());
    in.skip(1);
    const std::vector<uint8_t> round = RleDecompress(in);
    if (in.failed() || round.size() != size || (size && std::memcmp(round.data(), data, size) != 0) ||
        in.readU8() != 0xA5)
        std::abort();
    return 0;
}
