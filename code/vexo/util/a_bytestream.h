// Little-endian byte streams: aByteWriter, a growable output buffer, and aByteReader, a
// bounds-checked cursor over bytes that someone else owns. Save payloads, the save container and
// every binary parser of outside input read and write through these two, so fields are always
// fixed-width, little-endian and unaligned, never a struct copied as bytes.
//
// Reading never goes past the end: a read that does not fit sets a sticky failure flag, moves the
// cursor to the end and yields zero (or an empty string, or zero-filled bytes). A parser reads a
// whole record without checking each field and tests failed() once at the end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Record walks call the short-text helpers below tens of thousands of times from loops that are
// already large; the compiler's size limits would otherwise leave them as calls.
#define A_BYTESTREAM_HOT [[gnu::always_inline]] inline

namespace a_bytestream_detail {

// Converts between the host's byte order and little-endian (a no-op on every target we build).
template <class T> inline T swapToLittle(T value)
{
    if constexpr (std::endian::native == std::endian::big) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i) {
            const uint8_t b = bytes[i];
            bytes[i] = bytes[sizeof(T) - 1 - i];
            bytes[sizeof(T) - 1 - i] = b;
        }
        std::memcpy(&value, bytes, sizeof(T));
    }
    return value;
}

// Short texts (names, mostly under 16 bytes) handled a word at a time, within their exact bounds:
// record walks handle tens of thousands of them, and a library call costs more than the scan. A
// text of one to two words is covered by its first and its last word, which overlap when it is
// shorter than two.
template <class Word> A_BYTESTREAM_HOT Word loadLittle(const uint8_t* at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return swapToLittle(word);
}

// The top bit of each zero byte of the word set, and maybe of bytes above the first zero (a
// borrow): the lowest set bit always marks the first zero byte.
template <class Word> constexpr Word zeroBytes(Word word)
{
    constexpr Word kOnes = static_cast<Word>(~Word { 0 }) / 0xFF;
    return (word - kOnes) & ~word & (kOnes << 7);
}

// zeroOffset for a text of one to two words. The last word's zero bytes that the first word also
// covers were not zero there, so its first zero is the text's first.
template <class Word> A_BYTESTREAM_HOT size_t zeroOffsetInWords(const uint8_t* at, size_t length)
{
    if (const Word head = zeroBytes(loadLittle<Word>(at)))
        return static_cast<size_t>(std::countr_zero(head)) / 8;
    if (const Word tail = zeroBytes(loadLittle<Word>(at + length - sizeof(Word))))
        return length - sizeof(Word) + static_cast<size_t>(std::countr_zero(tail)) / 8;
    return length;
}

template <class Word> A_BYTESTREAM_HOT void copyInWords(uint8_t* to, const uint8_t* from, size_t length)
{
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + length - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + length - sizeof(Word), &tail, sizeof(Word));
}

template <class Word> A_BYTESTREAM_HOT bool sameInWords(const uint8_t* x, const uint8_t* y, size_t length)
{
    const size_t last = length - sizeof(Word);
    return ((loadLittle<Word>(x) ^ loadLittle<Word>(y))
               | (loadLittle<Word>(x + last) ^ loadLittle<Word>(y + last)))
        == 0;
}

// Offset of the first zero byte of [at, at + length), or `length` when there is none.
A_BYTESTREAM_HOT size_t zeroOffset(const uint8_t* at, size_t length)
{
    if (length >= 8 && length <= 16)
        return zeroOffsetInWords<uint64_t>(at, length);
    if (length >= 4 && length < 8)
        return zeroOffsetInWords<uint32_t>(at, length);
    if (length < 4) {
        for (size_t i = 0; i < length; ++i)
            if (at[i] == 0)
                return i;
        return length;
    }
    const void* zero = std::memchr(at, 0, length);
    return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - at) : length;
}

// memcpy of a short text with fixed-size moves.
A_BYTESTREAM_HOT void copyShort(uint8_t* to, const uint8_t* from, size_t length)
{
    if (length >= 8 && length <= 16)
        copyInWords<uint64_t>(to, from, length);
    else if (length >= 4 && length < 8)
        copyInWords<uint32_t>(to, from, length);
    else if (length < 4)
        for (size_t i = 0; i < length; ++i)
            to[i] = from[i];
    else
        std::memcpy(to, from, length);
}

} // namespace a_bytestream_detail

// Whether two byte ranges of the same length are equal; memcmp's answer, inline for short names.
A_BYTESTREAM_HOT bool a_sameBytes(const void* a, const void* b, size_t length)
{
    using namespace a_bytestream_detail;
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    if (length >= 8 && length <= 16)
        return sameInWords<uint64_t>(x, y, length);
    if (length >= 4 && length < 8)
        return sameInWords<uint32_t>(x, y, length);
    if (length < 4) {
        for (size_t i = 0; i < length; ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }
    return std::memcmp(x, y, length) == 0;
}

// Bytes of the text at `at` before its zero byte, within the `left` bytes there; `left` when no
// zero byte ends it. For walks that read a record through their own cursor (readStringView's
// scan): most texts end within 16 bytes, which two words cover.
A_BYTESTREAM_HOT size_t a_textLength(const uint8_t* at, size_t left)
{
    using namespace a_bytestream_detail;
    if (left < 16)
        return zeroOffset(at, left);
    if (const uint64_t head = zeroBytes(loadLittle<uint64_t>(at)))
        return static_cast<size_t>(std::countr_zero(head)) / 8;
    if (const uint64_t tail = zeroBytes(loadLittle<uint64_t>(at + 8)))
        return 8 + static_cast<size_t>(std::countr_zero(tail)) / 8;
    return 16 + zeroOffset(at + 16, left - 16);
}

// The text at `at` up to its zero byte among the bytes before `end`, which `at` then steps past;
// false, with `at` unchanged, when no zero byte ends it there.
A_BYTESTREAM_HOT bool a_readText(const uint8_t*& at, const uint8_t* end, std::string_view& text)
{
    const size_t left = static_cast<size_t>(end - at);
    const size_t length = a_textLength(at, left);
    if (length == left)
        return false;
    text = std::string_view(reinterpret_cast<const char*>(at), length);
    at += length + 1;
    return true;
}

// a_readText of a text that is most often `expected` (a saved name read back beside the thing
// that bears it), with `same` telling whether it is. Then the cursor moves on by the expected
// length, known before the bytes arrive, and the tests that the text is the expected one only
// steer a branch the processor predicts: a walk over thousands of names does not wait for each
// name's scan before it reads the next field.
A_BYTESTREAM_HOT bool a_readExpectedText(const uint8_t*& at, const uint8_t* end,
    std::string_view expected, std::string_view& text, bool& same)
{
    const size_t length = expected.size();
    same = static_cast<size_t>(end - at) > length && at[length] == 0
        && a_sameBytes(at, expected.data(), length) && a_textLength(at, length) == length;
    if (!same)
        return a_readText(at, end, text);
    text = std::string_view(reinterpret_cast<const char*>(at), length);
    at += length + 1;
    return true;
}

// The one rule for a flag byte of a record: 0 or 1, the only values a save writes. Any other value
// is damage, and a reader refuses the record that holds it whole (aByteReader::readFlag).
constexpr bool a_isFlagByte(uint8_t value) { return value <= 1; }
// The same rule for those of the eight record bytes at `at` that `mask` selects (its 0xFF bytes,
// the first record byte lowest): a record of many fixed fields checks its flags at once.
inline bool a_areFlagBytes(const uint8_t* at, uint64_t mask)
{
    return (a_bytestream_detail::loadLittle<uint64_t>(at) & mask & ~0x0101010101010101ull) == 0;
}

class aByteWriter {
public:
    aByteWriter() = default;
    aByteWriter(aByteWriter&&) noexcept = default;
    aByteWriter& operator=(aByteWriter&&) noexcept = default;
    aByteWriter(const aByteWriter&) = delete;
    aByteWriter& operator=(const aByteWriter&) = delete;

    void writeU8(uint8_t v) { *grow(1) = v; }
    void writeI8(int8_t v) { *grow(1) = static_cast<uint8_t>(v); }
    void writeU16(uint16_t v) { writeLE(v); }
    void writeI16(int16_t v) { writeLE(v); }
    void writeU32(uint32_t v) { writeLE(v); }
    void writeI32(int32_t v) { writeLE(v); }
    void writeF32(float v) { writeLE(std::bit_cast<uint32_t>(v)); }
    void writeF64(double v) { writeLE(std::bit_cast<uint64_t>(v)); }
    void writeBytes(const void* data, size_t length)
    {
        if (length)
            std::memcpy(grow(length), data, length);
    }
    // The text and a terminating zero byte. Text after an embedded zero byte is not written, so
    // the record reads back as the same C string and stays in step. Inline and without library
    // calls for short texts: a save writes tens of thousands of names.
    A_BYTESTREAM_HOT void writeString(std::string_view text)
    {
        const auto* from = reinterpret_cast<const uint8_t*>(text.data());
        const size_t length = a_bytestream_detail::zeroOffset(from, text.size());
        uint8_t* at = grow(length + 1);
        a_bytestream_detail::copyShort(at, from, length);
        at[length] = 0;
    }
    // Wide text as its UTF-16 code units (the engine's wide strings hold units, never code
    // points) and a zero unit; text after an embedded zero unit is not written. A value above
    // 0xFFFF, which no engine text holds, is written as U+FFFD so the record stays UTF-16.
    void writeUtf16String(std::wstring_view text);

    // Appends `length` bytes of unspecified content and answers where they start, for fields
    // filled in place (packed bits, bulk copies). Valid until the next write.
    uint8_t* grow(size_t length)
    {
        if (m_capacity - m_size < length)
            growStorage(length);
        uint8_t* at = m_data.get() + m_size;
        m_size += length;
        return at;
    }

    // Rewrites the u32 at an earlier offset: a length reserved with writeU32(0) before its data.
    void patchU32(size_t offset, uint32_t v);
    // Drops every byte from `length` on (no-op when the writer is not longer).
    void truncate(size_t length)
    {
        if (length < m_size)
            m_size = length;
    }
    void reserve(size_t capacity);
    // Empties the writer and releases its storage.
    void clear();

    // Bytes written so far; also the offset the next write goes to.
    size_t size() const { return m_size; }
    const uint8_t* data() const { return m_data.get(); }
    uint8_t* data() { return m_data.get(); }
    std::span<const uint8_t> bytes() const { return {m_data.get(), m_size}; }

private:
    template <class T> void writeLE(T v)
    {
        v = a_bytestream_detail::swapToLittle(v);
        std::memcpy(grow(sizeof(T)), &v, sizeof(T));
    }
    void growStorage(size_t length);

    // Not a std::vector: growing must not zero-fill megabytes that are about to be overwritten.
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Fills bytes taken with aByteWriter::grow field by field, as aByteWriter would write them: a
// record of many small fixed fields grows the writer once for all of them.
class aFixedWriter {
public:
    explicit aFixedWriter(uint8_t* at)
        : m_at(at)
    {
    }
    void writeU8(uint8_t v) { *m_at++ = v; }
    void writeU32(uint32_t v) { put(v); }
    void writeI32(int32_t v) { put(static_cast<uint32_t>(v)); }
    void writeF32(float v) { put(std::bit_cast<uint32_t>(v)); }
    void writeBytes(const void* data, size_t length)
    {
        std::memcpy(m_at, data, length);
        m_at += length;
    }
    // The part of a text that a string write keeps: up to its first zero byte. Its size and the
    // zero byte are what writeString takes.
    A_BYTESTREAM_HOT static std::string_view written(std::string_view text)
    {
        const auto* at = reinterpret_cast<const uint8_t*>(text.data());
        return text.substr(0, a_bytestream_detail::zeroOffset(at, text.size()));
    }
    // A text cut by written() and its terminating zero byte, as aByteWriter::writeString writes
    // the whole text.
    A_BYTESTREAM_HOT void writeString(std::string_view cut)
    {
        a_bytestream_detail::copyShort(m_at, reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
        m_at[cut.size()] = 0;
        m_at += cut.size() + 1;
    }
    // Where the next field goes.
    uint8_t* at() const { return m_at; }

private:
    void put(uint32_t v)
    {
        v = a_bytestream_detail::swapToLittle(v);
        std::memcpy(m_at, &v, sizeof v);
        m_at += sizeof v;
    }

    uint8_t* m_at;
};

class aByteReader {
public:
    aByteReader() = default;
    // The bytes must outlive the reader.
    aByteReader(const uint8_t* data, size_t length) : m_begin(data), m_pos(data), m_end(data + length) {}
    explicit aByteReader(std::span<const uint8_t> bytes) : aByteReader(bytes.data(), bytes.size()) {}

    uint8_t readU8() { return m_pos < m_end ? *m_pos++ : failZero<uint8_t>(); }
    int8_t readI8() { return static_cast<int8_t>(readU8()); }
    uint16_t readU16() { return readLE<uint16_t>(); }
    int16_t readI16() { return readLE<int16_t>(); }
    uint32_t readU32() { return readLE<uint32_t>(); }
    int32_t readI32() { return readLE<int32_t>(); }
    float readF32() { return std::bit_cast<float>(readLE<uint32_t>()); }
    double readF64() { return std::bit_cast<double>(readLE<uint64_t>()); }
    // A flag byte (a_isFlagByte): true with `flag` set from it; any other byte fails the reader,
    // so the record holding it is refused whole, and `flag` stays as it was.
    bool readFlag(bool& flag)
    {
        const uint8_t value = readU8();
        if (!a_isFlagByte(value))
            fail();
        if (failed())
            return false;
        flag = value == 1;
        return true;
    }
    // Copies `length` bytes out; when fewer are left, `out` is zero-filled and the reader fails.
    bool readBytes(void* out, size_t length);
    // The bytes up to the next zero byte, which is consumed too. No zero byte before the end:
    // the reader fails and the result is empty.
    std::string readString();
    // The same text viewed in place (valid as long as the bytes), and the same failure. Inline:
    // record walks read tens of thousands of names.
    A_BYTESTREAM_HOT std::string_view readStringView()
    {
        std::string_view text;
        if (a_readText(m_pos, m_end, text))
            return text;
        fail();
        return {};
    }
    // readStringView of a text that is most often `expected`, with `same` telling whether it is
    // (a_readExpectedText).
    A_BYTESTREAM_HOT std::string_view readStringView(std::string_view expected, bool& same)
    {
        std::string_view text;
        if (a_readExpectedText(m_pos, m_end, expected, text, same))
            return text;
        fail();
        return {};
    }
    // The UTF-16 code units up to the next zero unit, which is consumed too, one unit per wide
    // character. No zero unit before the end: the reader fails and the result is empty.
    std::wstring readUtf16String();

    // The next `length` bytes in place (advancing past them), or null and failure when fewer are
    // left (test failed(), not the pointer, for a length of 0). Valid as long as the bytes.
    const uint8_t* take(size_t length)
    {
        if (remaining() < length) {
            fail();
            return nullptr;
        }
        const uint8_t* at = m_pos;
        m_pos += length;
        return at;
    }
    // A reader over exactly the next `length` bytes, which this reader steps over. When fewer are
    // left both readers are failed.
    aByteReader sub(size_t length);
    void skip(size_t length) { take(length); }

    // Marks the input as bad (also used by parsers that find a field out of range): every later
    // read yields zero.
    void fail()
    {
        m_failed = true;
        m_pos = m_end;
    }
    bool failed() const { return m_failed; }
    size_t remaining() const { return static_cast<size_t>(m_end - m_pos); }
    // Offset of the cursor from the first byte.
    size_t position() const { return static_cast<size_t>(m_pos - m_begin); }
    const uint8_t* cursor() const { return m_pos; }

private:
    template <class T> T failZero()
    {
        fail();
        return T{};
    }
    template <class T> T readLE()
    {
        if (remaining() < sizeof(T))
            return failZero<T>();
        T v;
        std::memcpy(&v, m_pos, sizeof(T));
        m_pos += sizeof(T);
        return a_bytestream_detail::swapToLittle(v);
    }

    const uint8_t* m_begin = nullptr;
    const uint8_t* m_pos = nullptr;
    const uint8_t* m_end = nullptr;
    bool m_failed = false;
};
