/*
 * Pins the byte format shared by the writer and the reader, and how the reader behaves when its
 * data runs out. Fields carry no type tags or padding, so a reader must ask for them in the order
 * they were written. Once a read fails, the reader stays failed, has nothing remaining and yields
 * zeros or empty text, which lets a caller read a whole record and check for failure once at the
 * end. The helpers for comparing bytes and checking flag bytes are tested here too, over many
 * lengths and positions.
 */
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Copies the written bytes into a vector, so that a whole layout can be compared and printed in
// one expectation.
std::vector<uint8_t> bytesOf(const aByteWriter& out) { return {out.data(), out.data() + out.size()}; }

TEST(ByteWriter, WritesFieldsLittleEndianAndUnaligned)
{
    aByteWriter out;
    out.writeU8(0xAB);
    out.writeU16(0x1234);
    out.writeI16(-2);
    out.writeU32(0xDEADBEEF);
    out.writeI32(-1);
    out.writeF32(1.0f);
    out.writeI8(-128);
    out.writeF64(-2.0);
    out.writeString("hi");
    // Low bytes come first: 0x1234 is stored as 34 12, and -2 in 16 bits as FE FF. 1.0f has the
    // bits 0x3F800000, giving 00 00 80 3F, and -2.0 is seven zero bytes followed by C0. The 16-bit
    // field starts at offset 1, so nothing is aligned, and the text ends with one zero byte.
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE,
        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0xC0, 'h',
        'i', 0};
    EXPECT_EQ(bytesOf(out), expected);
}

TEST(ByteStream, RoundTripsEveryFieldType)
{
    // The values sit at or near the limits of their types, such as -32768 and 4000000000, so a
    // wrong width or sign shows up. The empty string still takes its terminator, without which the
    // next read would be out of step.
    aByteWriter out;
    out.writeU8(200);
    out.writeI8(-5);
    out.writeU16(65000);
    out.writeI16(-32768);
    out.writeU32(4000000000u);
    out.writeI32(-123456789);
    out.writeF32(3.25f);
    out.writeF64(-1e300);
    out.writeString("");
    out.writeString("name");
    const uint8_t raw[3] = {1, 2, 3};
    out.writeBytes(raw, 3);

    aByteReader in(out.bytes());
    EXPECT_EQ(in.readU8(), 200);
    EXPECT_EQ(in.readI8(), -5);
    EXPECT_EQ(in.readU16(), 65000);
    EXPECT_EQ(in.readI16(), -32768);
    EXPECT_EQ(in.readU32(), 4000000000u);
    EXPECT_EQ(in.readI32(), -123456789);
    EXPECT_EQ(in.readF32(), 3.25f);
    EXPECT_EQ(in.readF64(), -1e300);
    EXPECT_EQ(in.readString(), "");
    EXPECT_EQ(in.readString(), "name");
    uint8_t back[3] = {};
    EXPECT_TRUE(in.readBytes(back, 3));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(raw, raw + 3));
    // No bytes left means that the reads consumed exactly what the writes produced.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());
}

TEST(ByteWriter, StringStopsAtEmbeddedZeroSoItReadsBackInStep)
{
    aByteWriter out;
    // The explicit length 5 is needed, since a plain literal would end at the embedded zero. Were
    // "cd" written as well, the next read would return 'c' instead of 7.
    out.writeString(std::string("ab\0cd", 5));
    out.writeU8(7);
    aByteReader in(out.bytes());
    EXPECT_EQ(in.readString(), "ab");
    EXPECT_EQ(in.readU8(), 7);
    EXPECT_FALSE(in.failed());
}

// Texts are scanned and copied a word at a time by length class (under 4, 4-7, 8-16, longer):
// every length through 40 with no zero byte, a zero at each position, and zeros after it.
TEST(ByteStream, StringsOfEveryLengthStopAtTheirFirstZeroByte)
{
    for (size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        // The last round, zero == length, puts in no zero byte at all and so covers the uncut
        // text.
        for (size_t zero = 0; zero <= length; ++zero) {
            std::string cut = text;
            if (zero < length) {
                cut[zero] = '\0';
                // A second zero further on: the first one is the end.
                if (zero + 2 < length)
                    cut[zero + 2] = '\0';
            }
            const std::string expected = cut.substr(0, std::min(zero, length));
            aByteWriter out;
            out.writeU8(0xEE); // the text starts off a word boundary
            out.writeString(cut);
            out.writeU8(7);
            // The three extra bytes are the leading 0xEE, the terminator and the trailing 7. An
            // uncut text of 40 letters gives 43.
            ASSERT_EQ(out.size(), expected.size() + 3) << length << " " << zero;

            aByteReader in(out.bytes());
            in.skip(1);
            EXPECT_EQ(in.readStringView(), expected) << length << " " << zero;
            // Reading the 7 proves that the view stepped over the terminator and not merely up to
            // it.
            EXPECT_EQ(in.readU8(), 7) << length << " " << zero;
            EXPECT_FALSE(in.failed());

            // A second reader over the same bytes checks that the copying read agrees with the
            // view.
            aByteReader again(out.bytes());
            again.skip(1);
            EXPECT_EQ(again.readString(), expected);
        }
    }
}

TEST(ByteReader, StringViewNeedsItsTerminatorInsideTheBytes)
{
    // A terminator just past the reader's end must not be found, whatever the length class.
    for (size_t length : { 0u, 1u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u }) {
        std::vector<uint8_t> data(length, 'x');
        data.push_back(0);
        // The zero sits at index length, one byte past what this reader was given. A scan that
        // loads whole words could see it there and must still ignore it.
        aByteReader in(data.data(), length);
        EXPECT_EQ(in.readStringView(), "") << length;
        EXPECT_TRUE(in.failed()) << length;
        EXPECT_EQ(in.remaining(), 0u) << length;

        // With one byte more the same data is a valid text, which shows that the failure above
        // came from the bound alone.
        aByteReader whole(data.data(), data.size());
        EXPECT_EQ(whole.readStringView().size(), length);
        EXPECT_EQ(whole.remaining(), 0u);
        EXPECT_FALSE(whole.failed());
    }
    // Even an empty text needs its terminator, so no bytes at all is a failure.
    aByteReader empty(nullptr, 0);
    EXPECT_EQ(empty.readStringView(), "");
    EXPECT_TRUE(empty.failed());
}

TEST(ByteStream, SameBytesAnswersEqualityForEveryLength)
{
    for (size_t length = 0; length <= 40; ++length) {
        std::string a(length, 'q');
        for (size_t i = 0; i < length; ++i)
            a[i] = static_cast<char>('A' + i % 26);
        // The temporary copy puts equal text at another address, so the comparison has to look at
        // the contents.
        EXPECT_TRUE(a_sameBytes(a.data(), std::string(a).data(), length)) << length;
        for (size_t at = 0; at < length; ++at) {
            // Three ways to differ in a single byte: a zero, a byte with the high bit set, and a
            // flip of the lowest bit. The text holds only A to Z, so none of them can equal the
            // original byte.
            for (const char other : { '\0', '\x80', static_cast<char>(a[at] ^ 1) }) {
                std::string b = a;
                b[at] = other;
                EXPECT_FALSE(a_sameBytes(a.data(), b.data(), length)) << length << " " << at;
            }
        }
    }
}

TEST(ByteWriter, GrowsPatchesAndTruncates)
{
    aByteWriter out;
    // Reserves four bytes that are filled in at the end, as a count or size field would be.
    out.writeU32(0);
    for (uint32_t i = 0; i < 100000; ++i)
        out.writeU32(i);
    // Patching comes after the buffer has grown many times, so it must reach the current storage.
    // The size is the placeholder plus 100000 values: 4 + 400000.
    out.patchU32(0, 0xCAFEBABE);
    ASSERT_EQ(out.size(), 400004u);
    aByteReader in(out.bytes());
    EXPECT_EQ(in.readU32(), 0xCAFEBABE);
    bool allKept = true;
    for (uint32_t i = 0; i < 100000; ++i)
        allKept = allKept && in.readU32() == i;
    EXPECT_TRUE(allKept);

    out.truncate(8);
    // After the cut to 8 bytes the next write lands at index 8, so appending continues from the
    // new end.
    out.writeU8(9);
    EXPECT_EQ(out.size(), 9u);
    EXPECT_EQ(out.data()[8], 9);
    out.truncate(100); // never lengthens
    EXPECT_EQ(out.size(), 9u);
}

TEST(ByteReader, ReadPastTheEndFailsStickilyAndYieldsZero)
{
    // Each read is given one byte fewer than it needs.
    const struct {
        const char* what;
        // The smallest number of bytes with which the read could succeed; the loop hands the
        // reader one less. For "string" the shortage is the missing zero byte, as "xy" has no
        // terminator.
        size_t needs;
        std::function<bool(aByteReader&)> readsZero;
    } cases[] = {
        {"u8", 1, [](aByteReader& r) { return r.readU8() == 0; }},
        {"u16", 2, [](aByteReader& r) { return r.readU16() == 0; }},
        {"i16", 2, [](aByteReader& r) { return r.readI16() == 0; }},
        {"u32", 4, [](aByteReader& r) { return r.readU32() == 0; }},
        {"i32", 4, [](aByteReader& r) { return r.readI32() == 0; }},
        {"f32", 4, [](aByteReader& r) { return r.readF32() == 0.0f; }},
        {"f64", 8, [](aByteReader& r) { return r.readF64() == 0.0; }},
        {"string", 3, [](aByteReader& r) { return r.readString().empty(); }},
        {"take", 3, [](aByteReader& r) { return r.take(3) == nullptr; }},
        {"bytes", 3,
            [](aByteReader& r) {
                // Filled with 9 beforehand, so the zeros afterwards show that a failed readBytes
                // clears its target.
                uint8_t out[3] = {9, 9, 9};
                return !r.readBytes(out, 3) && out[0] == 0 && out[1] == 0 && out[2] == 0;
            }},
    };
    // No byte here is zero, so a partly read number could not pass for the expected zero.
    const std::vector<uint8_t> data = {'x', 'y', 'z', 'w', 'v', 'u', 't', 's'};
    for (const auto& c : cases) {
        aByteReader in(data.data(), c.needs - 1);
        EXPECT_TRUE(c.readsZero(in)) << c.what;
        EXPECT_TRUE(in.failed()) << c.what;
        // A failed read also gives up the bytes that were left, so a shorter read cannot pick them
        // up.
        EXPECT_EQ(in.remaining(), 0u) << c.what;
        // Still failed, still nothing read, even for a read that would have fitted at the start.
        EXPECT_EQ(in.readU8(), 0) << c.what;
        EXPECT_TRUE(in.failed()) << c.what;
    }
}

TEST(ByteReader, StringNeedsItsTerminatorInsideTheBytes)
{
    const std::vector<uint8_t> data = {'a', 'b', 0, 'c', 'd'};
    aByteReader in(data.data(), data.size());
    EXPECT_EQ(in.readString(), "ab");
    // The position is after "ab" and its zero. The remaining 'c' and 'd' have no terminator, so
    // the next read fails.
    EXPECT_EQ(in.position(), 3u);
    EXPECT_EQ(in.readString(), "");
    EXPECT_TRUE(in.failed());

    aByteReader empty(nullptr, 0);
    EXPECT_EQ(empty.readString(), "");
    EXPECT_TRUE(empty.failed());
}

TEST(ByteReader, SubReaderIsBoundedAndStepsTheParentOver)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6};
    aByteReader in(data.data(), data.size());
    in.skip(1);
    // The part covers the bytes 2 and 3, and the parent is moved past them at once, before the
    // part is read.
    aByteReader part = in.sub(2);
    EXPECT_EQ(in.readU8(), 4); // the parent continues after the part
    EXPECT_EQ(part.readU8(), 2);
    EXPECT_EQ(part.readU16(), 0); // only one byte left in the part
    EXPECT_TRUE(part.failed());
    // Overrunning the part leaves the parent usable.
    EXPECT_FALSE(in.failed());

    // Two bytes are left, 5 and 6, so asking for three fails the parent as well as the part.
    aByteReader tooLong = in.sub(3);
    EXPECT_TRUE(tooLong.failed());
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(tooLong.readU8(), 0);

    // Zero-length pieces of an empty reader are not failures.
    aByteReader none(nullptr, 0);
    EXPECT_FALSE(none.sub(0).failed());
    uint8_t unused = 0;
    EXPECT_TRUE(none.readBytes(&unused, 0));
    none.skip(0);
    EXPECT_FALSE(none.failed());
}

// The one rule for a flag byte of any record: 0 or 1 read as such; any other byte fails the
// reader and leaves the flag as it was; so does a flag past the end.
TEST(ByteReader, AFlagIsZeroOrOneAndAnythingElseFailsTheReader)
{
    const struct {
        // The input bytes, whether the read succeeds, and the flag's value afterwards. The flag
        // starts out true, so a failing case must leave it true.
        std::vector<uint8_t> bytes;
        bool read;
        bool flag;
    } cases[] = {
        { { 0 }, true, false },
        { { 1 }, true, true },
        { { 2 }, false, true },
        { { 0x80 }, false, true },
        { { 0x81 }, false, true },
        { { 0xFF }, false, true },
        { {}, false, true },
    };
    for (const auto& c : cases) {
        // Only labels the failure message; -1 stands for no byte at all.
        const int value = c.bytes.empty() ? -1 : c.bytes[0];
        aByteReader in(c.bytes.data(), c.bytes.size());
        bool flag = true;
        EXPECT_EQ(in.readFlag(flag), c.read) << value;
        EXPECT_EQ(in.failed(), !c.read) << value;
        EXPECT_EQ(flag, c.flag) << value;
    }
    // A reader failed before reads no flag.
    const std::vector<uint8_t> one = { 1, 1 };
    // Both bytes would be valid flags, so only the earlier fail() can make the read refuse.
    aByteReader failed(one.data(), one.size());
    failed.fail();
    bool flag = false;
    EXPECT_FALSE(failed.readFlag(flag));
    EXPECT_FALSE(flag);
}

// The same rule for eight bytes at once: only the bytes the mask selects are flags.
TEST(ByteStream, FlagBytesOfAWordAreCheckedWhereTheMaskSelectsThem)
{
    const struct {
        std::vector<uint8_t> bytes;
        // The lowest eight bits of the mask belong to the first byte in memory. 0x0000FFFFFFFFFFFF
        // therefore leaves out the last two bytes, and 0xFFFFFFFF00000000 checks only the last
        // four.
        uint64_t mask;
        bool flags;
    } cases[] = {
        { { 0, 1, 0, 1, 1, 1, 0, 0 }, ~0ull, true },
        { { 0, 1, 0, 1, 1, 1, 0, 2 }, ~0ull, false },
        { { 0x80, 1, 0, 1, 1, 1, 0, 0 }, ~0ull, false },
        { { 0, 0, 0, 0, 0, 0, 0xFE, 0 }, ~0ull, false },
        // Bytes outside the mask hold anything.
        { { 1, 1, 0, 0, 1, 1, 0xFF, 0x80 }, 0x0000FFFFFFFFFFFFull, true },
        { { 1, 1, 0, 0, 1, 3, 0xFF, 0x80 }, 0x0000FFFFFFFFFFFFull, false },
        { { 0x7F, 0x02, 0xFF, 0x80, 1, 0, 1, 0 }, 0xFFFFFFFF00000000ull, true },
        { { 0x7F, 0x02, 0xFF, 0x80, 1, 0, 1, 0x10 }, 0xFFFFFFFF00000000ull, false },
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(a_areFlagBytes(cases[i].bytes.data(), cases[i].mask), cases[i].flags) << i;
    // All 256 byte values are tried, and just 0 and 1 may pass.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(a_isFlagByte(static_cast<uint8_t>(value)), value <= 1) << value;
}

TEST(ByteReader, SkipPastTheEndFails)
{
    const std::vector<uint8_t> data = {1, 2};
    aByteReader in(data.data(), data.size());
    // Skipping exactly to the end is allowed; one byte more is not.
    in.skip(2);
    EXPECT_FALSE(in.failed());
    in.skip(1);
    EXPECT_TRUE(in.failed());
}

} // namespace

TEST(ByteStream, Utf16StringsKeepTheirUnitsAndNeedATerminator)
{
    // Wide text holds UTF-16 units: a surrogate pair goes out and comes back as the same units.
    const std::wstring text{L'a', wchar_t(0xD834), wchar_t(0xDD1E), wchar_t(0x0416)};
    aByteWriter out;
    out.writeUtf16String(text);
    out.writeUtf16String(std::wstring(L"cut\0off", 7));
    out.writeU8(7);
    // Each unit takes two bytes, whatever the width of wchar_t. Four units and a terminator make
    // 10, "cut" with its terminator makes 8, and the last byte makes 1.
    EXPECT_EQ(out.size(), 10u + 8u + 1u);
    aByteReader in(out.bytes());
    EXPECT_EQ(in.readUtf16String(), text);
    EXPECT_EQ(in.readUtf16String(), L"cut");
    EXPECT_EQ(in.readU8(), 7);
    EXPECT_FALSE(in.failed());

    // No zero unit before the end (an odd byte does not make one): failed and empty.
    const uint8_t open[] = {0x41, 0x00, 0x42, 0x00, 0x00};
    aByteReader unterminated(open, sizeof open);
    EXPECT_EQ(unterminated.readUtf16String(), L"");
    EXPECT_TRUE(unterminated.failed());
    EXPECT_EQ(unterminated.remaining(), 0u);
}
