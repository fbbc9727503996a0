/*
 * Tests the parser of movie headers, the system's control, which declines to play movies, and the
 * factory that can replace it. A HeaderSpec describes a header by its fields, movie() turns it
 * into bytes, compressing the body for "CWS", and parse() hands those bytes to parseMovieHeader().
 * Damaged input comes from changing a field or cutting the bytes of a good movie. The control
 * tests load files from a temporary folder and compare the notes loadMovie() adds. The note that
 * playing is unavailable is given once and remembered across controls, so it is reset before each
 * of those tests.
 */
#include "platform/flash.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using platform::flash::HeaderResult;
using platform::flash::parseMovieHeader;

// Movie headers written bit by bit, as a movie file stores them.
struct HeaderSpec {
    std::string signature = "FWS";
    uint8_t version = 10;
    uint32_t declaredLength = 1000;
    // The width of each of the four rectangle fields, sign bit included. 15 bits reach 16383,
    // enough for 11000; a test that sets a larger edge must raise this too, or the value is cut
    // off.
    int nbits = 15;
    // Edges are in twentieths of a pixel: 11000 / 20 = 550 and 8000 / 20 = 400.
    int32_t xMin = 0, xMax = 11000, yMin = 0, yMax = 8000; // 550 x 400 pixels
    // The high byte holds whole frames and the low byte 256ths: 0x18 is 24, and 0x0C80 is 12 + 128
    // / 256 = 12.5.
    uint16_t frameRate = 0x1800;                            // 24.0
    uint16_t frameCount = 100;
    std::string trailer = std::string(40, '\0');            // the first tags, unread
};

// Writes the part of the header that a "CWS" movie compresses. With 15-bit fields the rectangle
// takes 5 + 4 * 15 = 65 bits, thus 9 bytes, and the two counts add 4 more before the trailer.
std::string rectangleAndCounts(const HeaderSpec& h)
{
    std::string out;
    uint32_t acc = 0;
    int filled = 0;
    // Appends the lowest bits of a value, highest first, across byte borders. A negative edge
    // converted to unsigned keeps its two's complement form, so cutting it to nbits leaves a
    // correct signed field as long as it fits.
    const auto put = [&](uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            acc = acc << 1 | ((value >> i) & 1u);
            if (++filled == 8) {
                out.push_back(char(acc));
                acc = 0;
                filled = 0;
            }
        }
    };
    put(uint32_t(h.nbits), 5);
    for (int32_t v : { h.xMin, h.xMax, h.yMin, h.yMax })
        put(uint32_t(v), h.nbits);
    // The counts start on a whole byte, so the last partial byte is filled with zero bits on the
    // right. Of 65 bits one is left over and is shifted up by 7.
    if (filled)
        out.push_back(char(acc << (8 - filled)));
    // The counts go out low byte first, unlike the bit fields: 0x1800 becomes 00 18.
    for (uint16_t v : { h.frameRate, h.frameCount }) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    }
    return out + h.trailer;
}

std::string deflate(const std::string& data)
{
    // compressBound() gives the worst case for the buffer; compress() then puts the real length
    // into size, and the string is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
        reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
    out.resize(size);
    return out;
}

std::string movie(const HeaderSpec& h)
{
    std::string out = h.signature;
    out.push_back(char(h.version));
    for (int i = 0; i < 4; ++i)
        out.push_back(char(h.declaredLength >> (8 * i)));
    const std::string body = rectangleAndCounts(h);
    // The signature, version and length, 3 + 1 + 4 = 8 bytes, stay plain in both forms;
    // compression begins after them.
    return out + (h.signature == "CWS" ? deflate(body) : body);
}

HeaderResult parse(const std::string& bytes)
{
    return parseMovieHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FlashHeader, PlainAndCompressedMoviesGiveTheirFields)
{
    for (const char* signature : { "FWS", "CWS" }) {
        HeaderSpec spec;
        spec.signature = signature;
        const HeaderResult r = parse(movie(spec));
        ASSERT_TRUE(r.ok) << signature << ": " << r.error;
        EXPECT_EQ(r.header.compressed, spec.signature == "CWS");
        EXPECT_EQ(r.header.version, 10);
        EXPECT_EQ(r.header.fileLength, 1000u);
        EXPECT_EQ(r.header.widthPixels(), 550);
        EXPECT_EQ(r.header.heightPixels(), 400);
        EXPECT_FLOAT_EQ(r.header.framesPerSecond(), 24.f);
        EXPECT_EQ(r.header.frameCount, 100);
    }
}

TEST(FlashHeader, SignedRectangleFieldsAndFractionalRate)
{
    HeaderSpec spec;
    // 12 signed bits reach from -2048 to 2047, which covers all four edges. The sizes come from
    // the differences: (1800 + 200) / 20 = 100 and (160 + 40) / 20 = 10.
    spec.nbits = 12;
    spec.xMin = -200;  // the frame need not start at 0
    spec.xMax = 1800;
    spec.yMin = -40;
    spec.yMax = 160;
    spec.frameRate = 0x0C80; // 12.5
    const HeaderResult r = parse(movie(spec));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.xMin, -200);
    EXPECT_EQ(r.header.yMin, -40);
    EXPECT_EQ(r.header.widthPixels(), 100);
    EXPECT_EQ(r.header.heightPixels(), 10);
    EXPECT_FLOAT_EQ(r.header.framesPerSecond(), 12.5f);
}

TEST(FlashHeader, DamagedHeadersAreRefusedWithAReason)
{
    const auto with = [](auto change) {
        HeaderSpec spec;
        change(spec);
        return movie(spec);
    };
    const std::string plain = movie(HeaderSpec());
    HeaderSpec compressedSpec;
    compressedSpec.signature = "CWS";
    const std::string compressed = movie(compressedSpec);
    // The 8 plain bytes stay valid, so the parser gets as far as the body. 0x5A cannot begin a
    // zlib stream, whose first byte has 8 in its low four bits.
    std::string garbled = compressed.substr(0, 8) + std::string(40, '\x5A');

    // The cuts follow the layout: 12 bytes end inside the 9-byte rectangle, and 8 + 9 + 2 end
    // between frame rate and frame count. An edge of 19 twentieths is less than one pixel and
    // counts as empty. The "absurd" frame uses the extremes of a 31-bit field, which lie 2^31 - 1
    // apart, the most an int32_t can hold.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        { "empty", "", "truncated header" },
        { "signature only", "FWS\x0A", "truncated header" },
        { "rectangle cut", plain.substr(0, 12), "truncated header" },
        { "counts cut", plain.substr(0, 8 + 9 + 2), "truncated header" },
        { "compressed body cut", compressed.substr(0, 11), "truncated header" },
        { "compressed body garbled", garbled, "damaged compressed data" },
        { "unknown signature", with([](HeaderSpec& h) { h.signature = "XWS"; }), "unknown signature" },
        { "lzma signature", with([](HeaderSpec& h) { h.signature = "ZWS"; }), "unknown signature" },
        { "version 0", with([](HeaderSpec& h) { h.version = 0; }), "bad version 0" },
        { "length below header", with([](HeaderSpec& h) { h.declaredLength = 12; }),
            "declared length 12 is shorter than the header" },
        { "no bits", with([](HeaderSpec& h) { h.nbits = 0; }), "empty frame" },
        { "inverted frame", with([](HeaderSpec& h) { std::swap(h.xMin, h.xMax); }), "empty frame" },
        { "under a pixel", with([](HeaderSpec& h) { h.yMax = 19; }), "empty frame" },
        { "too wide", with([](HeaderSpec& h) { h.nbits = 31; h.xMax = 20 * 16385; }),
            "frame 16385x400 is too large" },
        { "absurd", with([](HeaderSpec& h) { h.nbits = 31; h.xMin = -(1 << 30); h.xMax = (1 << 30) - 1; }),
            "is too large" },
    };
    for (const auto& c : cases) {
        const HeaderResult r = parse(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        // The reason is looked for inside the message, so a case may give only the part it cares
        // about.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
    EXPECT_FALSE(parseMovieHeader(nullptr, 100).ok);
}

TEST(FlashHeader, OnlyTheFirstBytesOfACompressedBodyAreNeeded)
{
    // A large compressed body, cut well before its end: the header still reads.
    HeaderSpec spec;
    spec.signature = "CWS";
    // The declared length is far beyond the bytes handed over; only a length too short for the
    // header itself is refused.
    spec.declaredLength = 0xFFFFFFFF;
    spec.trailer = std::string(1 << 20, '\x11');
    const std::string whole = movie(spec);
    // These 64 bytes are the 8 plain ones and the first 56 of the compressed stream, so the parser
    // must accept a stream that has not reached its end.
    const HeaderResult r = parse(whole.substr(0, 64));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.frameCount, 100);
}

// --- The system's control --------------------------------------------------------------------------

class FlashSystemControl : public ::testing::Test {
protected:
    void SetUp() override { platform::flash::resetUnavailableNoteForTesting(); }
    vexo_test::TempDir dir;
};

TEST_F(FlashSystemControl, DeclinesValidMoviesAndSaysSoOnce)
{
    const std::string path = dir.write("intro.swf", movie(HeaderSpec()));
    std::vector<std::string> notes;
    auto control = platform::flash::createSystemControl();
    EXPECT_FALSE(control->loadMovie(path, notes));
    EXPECT_EQ(notes, std::vector<std::string> { platform::flash::kUnavailableNote });
    // With no movie loaded there are 0 frames and the current frame is -1, since 0 would name a
    // first frame.
    EXPECT_EQ(control->totalFrames(), 0);
    EXPECT_EQ(control->currentFrame(), -1);
    EXPECT_FALSE(control->isPlaying());

    // Later movies, in this control or another, add nothing more.
    notes.clear();
    EXPECT_FALSE(control->loadMovie(path, notes));
    EXPECT_FALSE(platform::flash::createSystemControl()->loadMovie(path, notes));
    EXPECT_TRUE(notes.empty());
}

TEST_F(FlashSystemControl, NamesDamagedAndMissingMovies)
{
    const std::string damaged = dir.write("bad.swf", "GIF89a and more bytes");
    std::vector<std::string> notes;
    auto control = platform::flash::createSystemControl();
    EXPECT_FALSE(control->loadMovie(damaged, notes));
    // Stops here if the count is wrong, as the next lines index both notes. The damage is reported
    // before the note on playing.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "damaged movie header in " + damaged + ": unknown signature");
    EXPECT_EQ(notes[1], platform::flash::kUnavailableNote);

    notes.clear();
    EXPECT_FALSE(control->loadMovie(dir.file("none.swf"), notes));
    // The unavailable note was already given by the load above, so only the failure to open the
    // file is left to report.
    EXPECT_EQ(notes, std::vector<std::string> { "cannot open movie " + dir.file("none.swf") });
}

// A control that only counts, to see which one the factory hands out.
class CountingControl final : public platform::flash::Control {
public:
    bool loadMovie(const std::string&, std::vector<std::string>&) override { return true; }
    // Any count but the system control's 0 would do to tell the two apart.
    int32_t totalFrames() const override { return 7; }
    int32_t currentFrame() const override { return 0; }
    void gotoFrame(int32_t) override {}
    void play() override {}
    void stopPlay() override {}
    bool isPlaying() const override { return false; }
    void setLoop(bool) override {}
    void setMovieRect(int32_t, int32_t) override {}
    void renderFrame(const platform::flash::FrameBuffer&) override {}
};

TEST(FlashControlFactory, ReplacesTheSystemControlUntilCleared)
{
    platform::flash::setControlFactory([] { return std::make_unique<CountingControl>(); });
    EXPECT_EQ(platform::flash::createControl()->totalFrames(), 7);
    // Asking for the system's control by name goes past the factory, even while one is set.
    EXPECT_EQ(platform::flash::createSystemControl()->totalFrames(), 0);
    // An empty function restores the system's control. The factory outlives this test, so left in
    // place it would also serve later tests in the same process.
    platform::flash::setControlFactory({});
    EXPECT_EQ(platform::flash::createControl()->totalFrames(), 0);
}

} // namespace
