// Fields of the room records, checked as they are read: a count the bytes left can hold, a float
// that must be a number, and a path (a curve) as its size and save block. A field that is not what
// a save holds fails the reader, so the whole record is refused. A flag byte is read by the one
// rule of every record, aByteReader::readFlag.
#pragma once

#include "gfx/a_curve.h"
#include "util/a_bytestream.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace record_fields {

// A count of entries at least `minBytes` long each; a negative count, or one the bytes left
// cannot hold, fails the reader, so a damaged count never sizes a container.
inline bool ReadCount(aByteReader& in, size_t minBytes, size_t& count)
{
    const int32_t value = in.readI32();
    if (in.failed() || value < 0 || static_cast<size_t>(value) > in.remaining() / minBytes) {
        in.fail();
        return false;
    }
    count = static_cast<size_t>(value);
    return true;
}

// A finite float; anything else fails the reader.
inline bool ReadFloat(aByteReader& in, float& value)
{
    value = in.readF32();
    if (in.failed() || !std::isfinite(value)) {
        in.fail();
        return false;
    }
    return true;
}

inline void SaveCurve(aByteWriter& out, const aCurve& curve)
{
    const size_t size = curve.serialize(nullptr);
    std::vector<uint8_t> block(size);
    curve.serialize(block.data());
    out.writeU32(static_cast<uint32_t>(size));
    out.writeBytes(block.data(), block.size());
}

// The size, then exactly that many bytes of a save block the curve takes whole.
inline bool ReadCurve(aByteReader& in, aCurve& curve)
{
    const uint32_t size = in.readU32();
    if (in.failed() || size > in.remaining()) {
        in.fail();
        return false;
    }
    const uint8_t* block = in.take(size);
    aCurve read;
    if (!block || !read.deserialize(block, size)) {
        in.fail();
        return false;
    }
    curve = std::move(read);
    return true;
}

} // namespace record_fields
