#include "gui/a_region.h"

#include "kernel/a_file.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

namespace GUI {

namespace {

// The information header's fields this reader uses, and where the colour table starts.
constexpr size_t kPixelOffsetAt = 10;
constexpr size_t kWidthAt = 18;
constexpr size_t kBitsAt = 28;
constexpr size_t kColorTableAt = 54;
constexpr size_t kHeaderBytes = kColorTableAt + 4; // up to the first colour-table entry

} // namespace

bool Region::LoadFromBitmap(const std::string& path)
{
    aFile file(path);
    return LoadFromMemory(file.GetData(), file.GetSize(), path);
}

bool Region::LoadFromMemory(const uint8_t* data, size_t size, const std::string& path)
{
    auto invalid = [&path] {
        a_log("Region::LoadFromBitmap - invalid bitmap file '%s'", path.c_str());
        return false;
    };
    if (!data || size < kHeaderBytes || data[0] != 'B' || data[1] != 'M')
        return invalid();

    aByteReader header(data, size);
    header.skip(kPixelOffsetAt);
    const uint32_t pixelOffset = header.readU32();
    header.skip(kWidthAt - kPixelOffsetAt - 4);
    const int32_t width = header.readI32();
    const int32_t height = header.readI32();
    header.skip(kBitsAt - kWidthAt - 8);
    const uint16_t bits = header.readU16();
    header.skip(kColorTableAt - kBitsAt - 2);
    const uint32_t firstColor = header.readU32();
    // A negative height would be top-down rows; a negative width is no picture at all; an empty
    // side is refused too, since its rows take no bytes and a huge count of them would pass the
    // size check below.
    if (header.failed() || bits != 1 || width <= 0 || height <= 0)
        return invalid();

    const uint64_t rowBytes = (static_cast<uint64_t>(width) + 31) / 32 * 4;
    if (pixelOffset > size || rowBytes * static_cast<uint64_t>(height) > size - pixelOffset)
        return invalid();

    // The first colour decides which bit value is inside: the colour that is not the first one
    // when the first is black, else the first colour itself.
    const uint8_t insideBit = firstColor == 0 ? 1 : 0;
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
        // The file stores the bottom row first.
        const uint8_t* bytes = data + pixelOffset + rowBytes * static_cast<uint64_t>(height - 1 - row);
        uint8_t* out = mask.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t bit = (bytes[x >> 3] >> (7 - (x & 7))) & 1;
            out[x] = bit == insideBit ? 1 : 0;
        }
    }
    m_mask = std::move(mask);
    m_width = width;
    m_height = height;
    m_hasMask = true;
    return true;
}

bool Region::Contains(int x, int y) const
{
    if (!m_hasMask || static_cast<unsigned>(x) >= static_cast<unsigned>(m_width)
        || static_cast<unsigned>(y) >= static_cast<unsigned>(m_height))
        return false;
    return m_mask[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] != 0;
}

} // namespace GUI
