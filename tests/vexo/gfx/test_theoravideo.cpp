#include "gfx/a_theoravideo.h"

#include "image_test_support.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "support/ogg_writer.h"
#include "support/test_support.h"
#include "support/theora_writer.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <filesystem>

namespace {

using vexo_test::TheoraVideoDesc;
using vexo_test::YuvSample;

// --- Colour conversion ---------------------------------------------------------------------------

struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bgr& c)
{
    return os << "B " << int(c.b) << " G " << int(c.g) << " R " << int(c.r);
}

const struct KnownColour {
    uint8_t y, u, v;
    Bgr expected;
} kKnownColours[] = {
    { 100, 128, 128, { 100, 100, 100 } }, // neutral chroma adds nothing: grey = luma
    { 0, 0, 0, { 0, 132, 0 } },           // blue and red below 0 stop at 0
    { 255, 255, 255, { 255, 123, 255 } }, // blue and red above 255 stop at 255
    { 128, 0, 255, { 0, 82, 255 } },
    { 16, 200, 60, { 141, 39, 0 } },
    { 235, 0, 0, { 13, 255, 13 } },       // green above 255 stops at 255
    { 0, 255, 255, { 220, 0, 220 } },     // green below 0 stops at 0
    { 60, 90, 180, { 0, 37, 150 } },      // negative table entries round down
};

TEST(TheoraConversion, TablesGiveKnownColoursAndSaturate)
{
    // Each colour alone in a 2x2 picture (one chroma sample), and all of them side by side in a
    // 16x2 picture, so that both the single-pixel and the whole-row paths are checked.
    for (const KnownColour& c : kKnownColours) {
        SCOPED_TRACE(testing::Message()
            << "Y " << int(c.y) << " U " << int(c.u) << " V " << int(c.v));
        const uint8_t luma[4] = { c.y, c.y, c.y, c.y };
        uint8_t out[16] = {};
        ASSERT_TRUE(aTheoraVideo::convertToBgra({ luma, &c.u, &c.v, 2, 2, 2, 1, 1, 1 }, out, 8));
        for (int px = 0; px < 4; ++px) {
            EXPECT_EQ((Bgr { out[4 * px], out[4 * px + 1], out[4 * px + 2] }), c.expected);
            EXPECT_EQ(out[4 * px + 3], 255);
        }
    }

    constexpr int kCount = int(std::size(kKnownColours));
    std::vector<uint8_t> luma(2 * 2 * kCount), u(kCount), v(kCount);
    for (int i = 0; i < kCount; ++i) {
        for (int row = 0; row < 2; ++row)
            luma[size_t(row * 2 * kCount + 2 * i)] = luma[size_t(row * 2 * kCount + 2 * i + 1)]
                = kKnownColours[i].y;
        u[size_t(i)] = kKnownColours[i].u;
        v[size_t(i)] = kKnownColours[i].v;
    }
    // Rows of the output are 4 pixels longer than the picture; the padding stays untouched.
    const size_t pitch = size_t(2 * kCount + 4) * 4;
    std::vector<uint8_t> out(pitch * 2, 0xEE);
    ASSERT_TRUE(aTheoraVideo::convertToBgra(
        { luma.data(), u.data(), v.data(), 2 * kCount, 2, 2 * kCount, kCount, 1, kCount },
        out.data(), pitch));
    for (int row = 0; row < 2; ++row)
        for (int px = 0; px < 2 * kCount; ++px) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << px);
            const uint8_t* o = out.data() + size_t(row) * pitch + size_t(px) * 4;
            EXPECT_EQ((Bgr { o[0], o[1], o[2] }), kKnownColours[px / 2].expected);
            EXPECT_EQ(o[3], 255);
        }
    for (size_t i = size_t(2 * kCount) * 4; i < pitch; ++i)
        EXPECT_EQ(out[i], 0xEE);
}

TEST(TheoraConversion, ChromaCoversTwoByTwoLumaAndStridesAreHonoured)
{
    // Luma 3x3 in rows of 5 bytes; chroma 2x2 in rows of 4 bytes. Padding bytes hold 0xEE.
    const uint8_t luma[15] = {
        10, 20, 30, 0xEE, 0xEE,
        40, 50, 60, 0xEE, 0xEE,
        70, 80, 90, 0xEE, 0xEE,
    };
    const uint8_t u[8] = { 128, 255, 0xEE, 0xEE, 0, 128, 0xEE, 0xEE };
    const uint8_t v[8] = { 128, 128, 0xEE, 0xEE, 128, 128, 0xEE, 0xEE };
    aTheoraVideo::YuvPlanes planes { luma, u, v, 3, 3, 5, 2, 2, 4 };
    std::vector<uint32_t> out(9, 0);
    ASSERT_TRUE(aTheoraVideo::convertToBgra(planes, reinterpret_cast<uint8_t*>(out.data()), 12));
    // ARGB words. U 255 adds 220 to blue and takes 43 from green; U 0 takes 222 from blue and
    // adds 43 to green.
    const std::vector<uint32_t> expected = {
        0xFF0A0A0A, 0xFF141414, 0xFF1E00FA,
        0xFF282828, 0xFF323232, 0xFF3C11FF,
        0xFF467100, 0xFF507B00, 0xFF5A5A5A,
    };
    EXPECT_EQ(out, expected);
}

TEST(TheoraConversion, ChromaPlanesTooSmallAreRefused)
{
    const uint8_t luma[16] = {};
    const uint8_t chroma[4] = {};
    uint8_t out[64] = {};
    // 4x4 luma needs 2x2 chroma.
    EXPECT_FALSE(aTheoraVideo::convertToBgra({ luma, chroma, chroma, 4, 4, 4, 1, 2, 2 }, out, 16));
    EXPECT_FALSE(aTheoraVideo::convertToBgra({ luma, chroma, chroma, 4, 4, 4, 2, 1, 2 }, out, 16));
    EXPECT_FALSE(aTheoraVideo::convertToBgra({ luma, chroma, chroma, 4, 4, 3, 2, 2, 2 }, out, 16));
    EXPECT_TRUE(aTheoraVideo::convertToBgra({ luma, chroma, chroma, 4, 4, 4, 2, 2, 2 }, out, 16));
}

TEST(TheoraConversion, ChromaIsTakenAtThePixelFormatsSubsampling)
{
    // Luma 100 everywhere; U 0, 128 or 255 ('0', 'M', 'F') makes blue 0, 100 or 255 ('0', 'M',
    // 'F'), so each output pixel shows which chroma sample it took. Chroma planes have one byte
    // of padding per row.
    const struct {
        const char* name;
        int shiftX, shiftY;
        int uvWidth, uvHeight;
        const char* u;     // rows of uvWidth + 1 samples
        const char* blue;  // rows of 4 pixels
    } cases[] = {
        { "4:2:0", 1, 1, 2, 2, "0F." "MF.", "00FF" "00FF" "MMFF" "MMFF" },
        { "4:2:2", 1, 0, 2, 4, "0F." "MF." "F0." "MM.", "00FF" "MMFF" "FF00" "MMMM" },
        { "4:4:4", 0, 0, 4, 4, "0F0M." "MFF0." "F0MM." "0000.", "0F0M" "MFF0" "F0MM" "0000" },
    };
    const auto sample = [](char c) { return uint8_t(c == '0' ? 0 : c == 'M' ? 128 : 255); };
    const uint8_t luma[16] = { 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
        100, 100, 100 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> u, v;
        for (const char* p = c.u; *p; ++p) {
            u.push_back(sample(*p));
            v.push_back(128);
        }
        aTheoraVideo::YuvPlanes planes { luma, u.data(), v.data(), 4, 4, 4, c.uvWidth,
            c.uvHeight, c.uvWidth + 1, c.shiftX, c.shiftY };
        uint8_t out[64] = {};
        ASSERT_TRUE(aTheoraVideo::convertToBgra(planes, out, 16));
        std::string blue;
        for (int px = 0; px < 16; ++px) {
            const uint8_t b = out[4 * px];
            blue += b == 0 ? '0' : b == 100 ? 'M' : b == 255 ? 'F' : '?';
        }
        EXPECT_EQ(blue, c.blue);

        // The planes with one row fewer of chroma are too small for the luma.
        --planes.uvHeight;
        EXPECT_FALSE(aTheoraVideo::convertToBgra(planes, out, 16));
    }
}

TEST(TheoraConversion, AnAreaIsCutFromThePlanesWithItsOwnChroma)
{
    // Luma 6x4 holding 10 × column + row; 4:2:0 chroma 3x2 with U 0, 128 or 255 per sample.
    uint8_t luma[24];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            luma[r * 6 + c] = uint8_t(10 * c + r);
    const uint8_t u[6] = { 0, 255, 128, 255, 128, 0 };
    const uint8_t v[6] = { 128, 128, 128, 128, 128, 128 };
    const aTheoraVideo::YuvPlanes planes { luma, u, v, 6, 4, 6, 3, 2, 3 };

    // An area at odd offsets starts inside a chroma sample: its first column and row take the
    // chroma of the samples they fall in, not of the area's own first sample.
    std::vector<uint32_t> out(3 * 2 + 1, 0xEEEEEEEE);
    ASSERT_TRUE(aTheoraVideo::convertToBgra(
        planes, { 1, 1, 3, 2 }, reinterpret_cast<uint8_t*>(out.data()), 12));
    std::vector<int> red, blue;
    for (size_t i = 0; i < 6; ++i) {
        red.push_back(int(out[i] >> 16 & 0xFF)); // V is neutral: red is the luma
        blue.push_back(int(out[i] & 0xFF));      // luma - 222 for U 0, + 220 for U 255
    }
    EXPECT_EQ(red, (std::vector<int> { 11, 21, 31, 12, 22, 32 }));
    EXPECT_EQ(blue, (std::vector<int> { 0, 241, 251, 232, 22, 32 }));
    EXPECT_EQ(out[6], 0xEEEEEEEE);

    const struct {
        aRect area;
        int uvWidth;
        bool accepted;
    } areas[] = {
        { { 0, 0, 6, 4 }, 3, true },
        { { 4, 0, 3, 2 }, 3, false }, // past the right edge of the luma
        { { 0, 3, 2, 2 }, 3, false }, // past the bottom
        { { -1, 0, 2, 2 }, 3, false },
        { { 0, 0, 0, 2 }, 3, false },
        { { 0, 0, 4, 4 }, 2, true },
        { { 0, 0, 5, 4 }, 2, false }, // column 4 needs a third chroma sample
    };
    std::vector<uint8_t> big(6 * 4 * 4);
    for (const auto& c : areas) {
        SCOPED_TRACE(testing::Message() << c.area.x << "," << c.area.y << " " << c.area.width
                                        << "x" << c.area.height << " chroma " << c.uvWidth);
        aTheoraVideo::YuvPlanes p = planes;
        p.uvWidth = c.uvWidth;
        EXPECT_EQ(aTheoraVideo::convertToBgra(p, c.area, big.data(), 24), c.accepted);
    }
}

// --- Playback ------------------------------------------------------------------------------------

// Frame f is flat grey with luma 30 + 40 f, so a pixel tells which frame is shown.
YuvSample greyFrame(int frame) { return YuvSample { uint8_t(30 + 40 * frame), 128, 128 }; }

class TheoraVideo : public vexo_test::ImageTest {
protected:
    std::string writeVideo(const std::string& name, const TheoraVideoDesc& desc = {})
    {
        return m_dir.write(name, vexo_test::makeTheoraVideo(desc, greyFrame));
    }

    // The frame whose grey the picture shows, -1 when it shows none of them.
    static int frameShown(const aTheoraVideo& video, int x = 10, int y = 10)
    {
        const uint32_t argb = video.getImage().getPixel(x, y);
        const int b = int(argb & 0xFF), g = int(argb >> 8 & 0xFF), r = int(argb >> 16 & 0xFF);
        if (argb >> 24 != 0xFF || std::abs(b - g) > 3 || std::abs(g - r) > 3)
            return -1;
        for (int f = 0; f < 6; ++f)
            if (std::abs(b - (30 + 40 * f)) <= 4)
                return f;
        return -1;
    }

    vexo_test::TempDir m_dir;
};

TEST_F(TheoraVideo, OpensAndShowsTheFirstFrameAtTheFirstUpdate)
{
    aTheoraVideo video;
    ASSERT_TRUE(video.open(writeVideo("clip.ogv"), false));
    EXPECT_TRUE(video.isOpen());
    EXPECT_EQ(video.getWidth(), 64u);
    EXPECT_EQ(video.getHeight(), 48u);
    EXPECT_EQ(video.getImage().getWidth(), 64);
    EXPECT_EQ(video.getImage().getHeight(), 48);

    video.update(0.f); // no time passed, yet the first frame comes at once
    EXPECT_EQ(frameShown(video), 0);
    EXPECT_EQ(frameShown(video, 63, 47), 0);
    // The renderer's copy was refreshed too.
    ASSERT_EQ(recorder().textures.size(), 1u);
    const auto& texture = recorder().textures.begin()->second;
    EXPECT_EQ(texture.pixels[size_t(20) * 64 + 30], video.getImage().getPixel(30, 20));
}

// A 322x242 picture of four flat quadrants, placed in the coded frame (336x256 and more) whose
// padding is another colour; each pixel format, at the frame's corner and inside it.
TEST_F(TheoraVideo, ShowsTheStreamsPictureInItsPixelFormat)
{
    const YuvSample quadrants[4] = {
        { 60, 128, 128 },  // top left, grey
        { 200, 128, 128 }, // top right, light grey
        { 120, 40, 200 },  // bottom left, red
        { 120, 220, 60 },  // bottom right, blue
    };
    const YuvSample padding { 250, 250, 10 };
    const auto expected = [&](int quadrant) {
        const YuvSample& q = quadrants[quadrant];
        uint8_t out[4];
        EXPECT_TRUE(
            aTheoraVideo::convertToBgra({ &q.y, &q.u, &q.v, 1, 1, 1, 1, 1, 1, 0, 0 }, out, 4));
        return Bgr { out[0], out[1], out[2] };
    };
    const struct {
        const char* name;
        th_pixel_fmt format;
        int x, y;
    } cases[] = {
        { "4:2:0 at the corner", TH_PF_420, 0, 0 },
        { "4:2:0 inside", TH_PF_420, 6, 8 },
        { "4:2:0 at odd offsets", TH_PF_420, 7, 5 },
        { "4:2:2 inside", TH_PF_422, 6, 8 },
        { "4:4:4 at the corner", TH_PF_444, 0, 0 },
        { "4:4:4 at odd offsets", TH_PF_444, 9, 3 },
    };
    // Points of each quadrant: near the picture's corners and a few pixels from the inner
    // borders, where a picture taken at the wrong offset shows a neighbour quadrant.
    const struct {
        int x, y, quadrant;
    } points[] = {
        { 2, 2, 0 }, { 319, 2, 1 }, { 2, 239, 2 }, { 319, 239, 3 },
        { 155, 115, 0 }, { 167, 115, 1 }, { 155, 127, 2 }, { 167, 127, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TheoraVideoDesc desc;
        desc.width = 322;
        desc.height = 242;
        desc.pictureX = c.x;
        desc.pictureY = c.y;
        desc.pixelFormat = c.format;
        desc.frames = 1;
        const std::string bytes = vexo_test::makeTheoraVideo(desc, [&](int, int x, int y) {
            const int px = x - c.x, py = y - c.y;
            if (px < 0 || py < 0 || px >= 322 || py >= 242)
                return padding;
            return quadrants[(py >= 121 ? 2 : 0) + (px >= 161 ? 1 : 0)];
        });
        aTheoraVideo video;
        ASSERT_TRUE(video.open(m_dir.write("picture.ogv", bytes), false));
        EXPECT_EQ(video.getWidth(), 322u);
        EXPECT_EQ(video.getHeight(), 242u);
        ASSERT_EQ(video.getImage().getWidth(), 322);
        ASSERT_EQ(video.getImage().getHeight(), 242);
        video.update(0.f);
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            const uint32_t argb = video.getImage().getPixel(p.x, p.y);
            const Bgr want = expected(p.quadrant);
            EXPECT_EQ(argb >> 24, 0xFFu);
            EXPECT_NEAR(int(argb & 0xFF), want.b, 12);
            EXPECT_NEAR(int(argb >> 8 & 0xFF), want.g, 12);
            EXPECT_NEAR(int(argb >> 16 & 0xFF), want.r, 12);
        }
    }
}

TEST_F(TheoraVideo, FramesFollowTheVideoClockAndSkipInTime)
{
    // 4 frames a second: a frame lasts 0.25 s, exact in binary.
    TheoraVideoDesc desc;
    desc.frames = 5;
    desc.fpsNumerator = 4;
    aTheoraVideo video;
    ASSERT_TRUE(video.open(writeVideo("clip.ogv", desc), false));
    video.update(0.5f); // the first frame, whatever the step
    EXPECT_EQ(frameShown(video), 0);

    // The first update kept fmod(0.25 + 0.5, 0.25) = 0.
    video.update(0.125f);
    EXPECT_EQ(frameShown(video), 0);
    video.update(0.125f);
    EXPECT_EQ(frameShown(video), 1);

    // A long step shows one frame only (no queue) and keeps the remainder: 0.875 % 0.25 = 0.125.
    video.update(0.875f);
    EXPECT_EQ(frameShown(video), 2);
    video.update(0.125f);
    EXPECT_EQ(frameShown(video), 3);
    video.update(0.125f);
    EXPECT_EQ(frameShown(video), 3);
}

TEST_F(TheoraVideo, AVideoWithoutLoopEndsClosedAndKeepsItsLastFrame)
{
    vexo_test::LogCapture log;
    aTheoraVideo video;
    ASSERT_TRUE(video.open(writeVideo("clip.ogv"), false));
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
        video.update(0.1f);
        shown.push_back(frameShown(video));
        EXPECT_TRUE(video.isOpen());
    }
    EXPECT_EQ(shown, (std::vector<int> { 0, 1, 2, 3, 4 }));

    video.update(0.1f); // past the end
    EXPECT_FALSE(video.isOpen());
    EXPECT_EQ(frameShown(video), 4);
    EXPECT_FALSE(log.contains("cut short")); // a whole file ends quietly
    EXPECT_EQ(video.getWidth(), 64u);
    video.update(10.f); // nothing left to play
    EXPECT_EQ(frameShown(video), 4);

    // The last frame still draws.
    recorder().quads.clear();
    ASSERT_TRUE(server().beginScene());
    video.draw(5.f, 6.f);
    server().endScene();
    ASSERT_EQ(recorder().quads.size(), 1u);
    EXPECT_FLOAT_EQ(recorder().quads[0].corners[0].x, 5.f);
    EXPECT_FLOAT_EQ(recorder().quads[0].corners[2].x, 69.f);
    EXPECT_FLOAT_EQ(recorder().quads[0].corners[2].y, 54.f);
}

TEST_F(TheoraVideo, ALoopingVideoRestartsFromItsFirstFrame)
{
    TheoraVideoDesc desc;
    desc.frames = 3;
    desc.foreignStream = true; // the headers are read again past the other stream each time
    vexo_test::LogCapture log;
    aTheoraVideo video;
    ASSERT_TRUE(video.open(writeVideo("clip.ogv", desc), true));
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        video.update(0.1f);
        shown.push_back(frameShown(video));
    }
    EXPECT_EQ(shown, (std::vector<int> { 0, 1, 2, 0, 1, 2, 0, 1 }));
    EXPECT_TRUE(video.isOpen());
    EXPECT_FALSE(log.contains("cut short"));
}

TEST_F(TheoraVideo, DrawsAPartOfThePicture)
{
    aTheoraVideo video;
    ASSERT_TRUE(video.open(writeVideo("clip.ogv"), false));
    video.update(0.f);
    ASSERT_TRUE(server().beginScene());
    const aRect part(8, 4, 16, 12);
    video.draw(2.f, 3.f, 0xFFFFFFFF, &part);
    server().endScene();
    ASSERT_EQ(recorder().quads.size(), 1u);
    const auto& q = recorder().quads[0];
    EXPECT_FLOAT_EQ(q.corners[0].x, 2.f);
    EXPECT_FLOAT_EQ(q.corners[2].x, 18.f);
    EXPECT_FLOAT_EQ(q.corners[2].y, 15.f);
    EXPECT_FLOAT_EQ(q.corners[0].u, 8.f / 64.f);
    EXPECT_FLOAT_EQ(q.corners[0].v, 4.f / 48.f);
}

TEST_F(TheoraVideo, AVideoInAnArchiveIsExtractedOnce)
{
    aFileServer files(m_dir.path() + "game");
    m_dir.write("game/Video.pak",
        vexo_test::ZipWriter().add("intro.ogv", vexo_test::makeTheoraVideo({}, greyFrame)).bytes());

    aTheoraVideo video;
    ASSERT_TRUE(video.open("home:Video/intro.ogv", false));
    video.update(0.f);
    EXPECT_EQ(frameShown(video), 0);

    // With the archive gone, the copy made the first time still plays.
    file_closeArchives();
    std::filesystem::remove(m_dir.file("game/Video.pak"));
    aTheoraVideo again;
    ASSERT_TRUE(again.open("home:Video/intro.ogv", true));
    again.update(0.f);
    EXPECT_EQ(frameShown(again), 0);
}

// The pages of a video, each changed by `change` (given the page's index) and its checksum set
// again, so that the change reaches the decoder.
std::string rewritePages(
    const std::string& video, const std::function<void(int, ogg_page&)>& change)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(video.size()));
    std::memcpy(buffer, video.data(), video.size());
    ogg_sync_wrote(&sync, long(video.size()));
    std::string out;
    ogg_page page;
    for (int index = 0; ogg_sync_pageout(&sync, &page) == 1; ++index) {
        change(index, page);
        ogg_page_checksum_set(&page);
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
    ogg_sync_clear(&sync);
    return out;
}

TEST_F(TheoraVideo, DamagedFilesAreRefused)
{
    const std::string good = vexo_test::makeTheoraVideo({}, greyFrame);
    // Where the three header packets end: the first page after the beginning page holds them.
    const size_t firstPage = good.find("OggS", 4);
    ASSERT_NE(firstPage, std::string::npos);
    std::string corrupt = good;
    for (size_t i = firstPage + 30; i < firstPage + 60; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5A);
    TheoraVideoDesc huge;
    huge.width = 4112;
    huge.height = 16;
    huge.frames = 1;
    const auto sound = vexo_test::makeOggSine(0.1);
    // The identification header's pixel format (bits 4..3 of its byte 41) set to the reserved
    // value, which no decoder reports as a format.
    const std::string reservedFormat = rewritePages(good, [](int index, ogg_page& page) {
        if (index == 0)
            page.body[41] = static_cast<unsigned char>((page.body[41] & ~0x18) | 0x08);
    });

    const struct {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        { "empty", "", "can't read the headers of" },
        { "not ogg", std::string(20000, 'x'), "ends before a video stream begins" },
        { "beginning page only", good.substr(0, firstPage), "bad.ogv: the file ends before them" },
        { "headers cut short", good.substr(0, firstPage + 40), "the file ends before them" },
        { "headers damaged", corrupt, "can't read the headers of" },
        { "sound only", std::string(sound->begin(), sound->end()), "no video stream" },
        { "picture wider than any texture", vexo_test::makeTheoraVideo(huge, greyFrame),
            "unusable picture size 4112x16" },
        { "reserved pixel format", reservedFormat, "no video stream" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vexo_test::LogCapture log;
        aTheoraVideo video;
        EXPECT_FALSE(video.open(m_dir.write("bad.ogv", c.bytes), true));
        EXPECT_FALSE(video.isOpen());
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains("bad.ogv")); // every refusal names its file
        EXPECT_EQ(video.getWidth(), 0u);
        video.update(1.f); // a refused video does nothing
        video.draw(0.f, 0.f);
    }
    {
        vexo_test::LogCapture log;
        aTheoraVideo video;
        EXPECT_FALSE(video.open(m_dir.file("missing/nothing.ogv"), false));
    }
}

// The pages of a video, with the bodies of the frame pages (those after the header pages) spoilt
// and their checksums set again, so that the damage reaches the decoder.
std::string spoilFramePages(const std::string& video)
{
    return rewritePages(video, [](int index, ogg_page& page) {
        if (index >= 2)
            for (long i = 0; i < page.body_len; i += 3)
                page.body[i] = static_cast<unsigned char>(page.body[i] ^ (0x35 + i));
    });
}

TEST_F(TheoraVideo, ATruncatedOrDamagedBodyPlaysWhatItCanAndEnds)
{
    // Busy pictures so that the frames, not the headers, make most of the file.
    TheoraVideoDesc desc;
    desc.frames = 10;
    const std::string good = vexo_test::makeTheoraVideo(desc, [](int frame, int x, int y) {
        return YuvSample { uint8_t(x * 7 + y * 13 + frame * 31), uint8_t(x * 3 + frame),
            uint8_t(y * 5 - frame) };
    });
    const size_t firstFramePage = good.find("OggS", good.find("OggS", 4) + 4);
    ASSERT_NE(firstFramePage, std::string::npos);
    const size_t lastPage = good.rfind("OggS");
    const struct {
        const char* name;
        std::string bytes;
        bool cut;
    } cases[] = {
        { "cut in the middle of the frames", good.substr(0, (firstFramePage + good.size()) / 2),
            true },
        { "cut after the headers", good.substr(0, firstFramePage), true },
        { "cut before the last page", good.substr(0, lastPage), true },
        { "cut inside the last page", good.substr(0, good.size() - 1), true },
        { "frame packets damaged", spoilFramePages(good), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool loop : { false, true }) {
            SCOPED_TRACE(loop ? "looping" : "once");
            vexo_test::LogCapture log;
            aTheoraVideo video;
            ASSERT_TRUE(video.open(m_dir.write("cut.ogv", c.bytes), loop));
            for (int i = 0; i < 30; ++i)
                video.update(0.1f);
            video.draw(0.f, 0.f);
            // Without loop the end closes the file; a loop without any frame stops as well.
            if (!loop || c.bytes.size() == firstFramePage) {
                EXPECT_FALSE(video.isOpen());
            }
            // Named once per open, however often a loop runs into the cut.
            EXPECT_EQ(log.count("cut.ogv is cut short"), c.cut ? 1u : 0u);
        }
    }
}

TEST_F(TheoraVideo, OpeningAgainReplacesThePlayingVideo)
{
    TheoraVideoDesc small;
    small.width = 32;
    small.height = 32;
    aTheoraVideo video;
    ASSERT_TRUE(video.open(writeVideo("big.ogv"), false));
    video.update(0.f);
    video.update(0.1f);
    EXPECT_EQ(frameShown(video), 1);
    ASSERT_TRUE(video.open(writeVideo("small.ogv", small), false));
    EXPECT_EQ(video.getWidth(), 32u);
    EXPECT_EQ(video.getImage().getWidth(), 32);
    video.update(0.f);
    EXPECT_EQ(frameShown(video, 31, 31), 0);
}

} // namespace
