/*
 * Holds the buffer growth of aByteWriter and the variable-length reads of aByteReader. Writes
 * reach growStorage through grow when capacity runs out; reads check the length or find the
 * terminator before they move the cursor, and otherwise end in fail().
 */
#include "util/a_bytestream.h"

#include "util/a_assert.h"

#include <algorithm>

void aByteWriter::writeUtf16String(std::wstring_view text)
{
    for (const wchar_t ch : text) {
        const uint32_t unit = static_cast<uint32_t>(ch);
        if (unit == 0)
            break;
        writeU16(unit > 0xFFFF ? 0xFFFD : static_cast<uint16_t>(unit));
    }
    writeU16(0);
}

void aByteWriter::patchU32(size_t offset, uint32_t v)
{
    // Testing the offset first keeps the subtraction from wrapping: with 6 bytes written, offset 2
    // passes and 3 fails.
    A_ASSERT(offset <= m_size && m_size - offset >= 4, "aByteWriter::patchU32");
    v = a_bytestream_detail::swapToLittle(v);
    std::memcpy(m_data.get() + offset, &v, 4);
}

void aByteWriter::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity]);
    if (m_size)
        std::memcpy(bigger.get(), m_data.get(), m_size);
    m_data = std::move(bigger);
    m_capacity = capacity;
}

// A large append beats doubling: at size 250 and capacity 256, 10 more bytes give 512, but 1000
// more give 1250.
void aByteWriter::growStorage(size_t length)
{
    // Doubling keeps appends amortised constant; 256 avoids a string of tiny first steps.
    reserve(std::max({m_size + length, m_capacity * 2, size_t(256)}));
}

void aByteWriter::clear()
{
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}

bool aByteReader::readBytes(void* out, size_t length)
{
    if (remaining() < length) {
        fail();
        std::memset(out, 0, length);
        return false;
    }
    if (length)
        std::memcpy(out, m_pos, length);
    m_pos += length;
    return true;
}

std::string aByteReader::readString()
{
    // An empty reader may hold null pointers, so memchr is not called for it.
    const void* zero = remaining() ? std::memchr(m_pos, 0, remaining()) : nullptr;
    if (!zero) {
        fail();
        return {};
    }
    const uint8_t* end = static_cast<const uint8_t*>(zero);
    std::string text(reinterpret_cast<const char*>(m_pos), static_cast<size_t>(end - m_pos));
    m_pos = end + 1;
    return text;
}

std::wstring aByteReader::readUtf16String()
{
    // Find the terminator first, so that a text without one allocates nothing.
    size_t units = 0;
    // Steps by whole units, so the bytes 41 00 00 01 hold no terminator although two zeros touch;
    // an odd last byte is never examined.
    for (const uint8_t* at = m_pos; static_cast<size_t>(m_end - at) >= 2; at += 2, ++units) {
        if (at[0] == 0 && at[1] == 0) {
            std::wstring text(units, L'\0');
            for (wchar_t& ch : text)
                ch = static_cast<wchar_t>(readU16());
            m_pos += 2;
            return text;
        }
    }
    fail();
    return {};
}

aByteReader aByteReader::sub(size_t length)
{
    if (remaining() < length) {
        fail();
        aByteReader part;
        // A default reader is merely empty; failing it lets the caller's failed() test on the part
        // see the error.
        part.fail();
        return part;
    }
    aByteReader part(m_pos, length);
    m_pos += length;
    return part;
}
