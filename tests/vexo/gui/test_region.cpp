/*
 * Loads one-bit-per-pixel bitmaps into a region and checks which points it reports as inside. The
 * images are built in memory by makeMonoBmp from rows of '0' and '1', then passed through load(),
 * with one test going through a real file. The expected points are listed by hand or counted.
 * Damaged input is made by patching bytes of a good image, and a refused load must log the name
 * and leave the earlier mask in place.
 */
#include "gui/a_region.h"

#include "region_bmp.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using vexo_test::makeMonoBmp;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The length is passed explicitly because the bytes contain zeros. The name serves to identify the
// image in the log message.
bool load(GUI::Region& region, const std::string& bytes, const std::string& name = "test.bmp")
{
    return region.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
}

// Every inside point, row by row.
std::vector<std::pair<int, int>> insidePoints(const GUI::Region& region)
{
    std::vector<std::pair<int, int>> points;
    for (int y = 0; y < region.GetHeight(); ++y)
        for (int x = 0; x < region.GetWidth(); ++x)
            if (region.Contains(x, y))
                points.emplace_back(x, y);
    return points;
}

// Ten pixels by two rows, top row first, with only (0, 0) and (1, 0) set.
const std::vector<std::string> kTwoTopLeft = {"1100000000", "0000000000"};

} // namespace

TEST(Region, BlackFirstColourMakesSetBitsInside)
{
    const std::string bmp = makeMonoBmp(kTwoTopLeft, kBlack, kWhite);
    // 62 is 14 bytes of file header, 40 of info header and 8 for two colours. Ten pixels need 2
    // bytes, padded to 4 per row.
    EXPECT_EQ(bmp.size(), 62u + 2 * 4); // rows are padded to 4 bytes
    GUI::Region region;
    ASSERT_TRUE(load(region, bmp));
    EXPECT_EQ(region.GetWidth(), 10);
    EXPECT_EQ(region.GetHeight(), 2);
    EXPECT_EQ(insidePoints(region), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
}

TEST(Region, NonBlackFirstColourInvertsTheMask)
{
    GUI::Region region;
    ASSERT_TRUE(load(region, makeMonoBmp(kTwoTopLeft, kWhite, kBlack)));
    // The same bits with the colours swapped: 20 points less the two set ones leaves 18.
    EXPECT_EQ(insidePoints(region).size(), 18u);
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_FALSE(region.Contains(1, 0));
    EXPECT_TRUE(region.Contains(2, 0));
    EXPECT_TRUE(region.Contains(0, 1));
}

TEST(Region, RowsPastThirtyTwoPixelsUseTheirOwnStride)
{
    // 33 pixels need 8 bytes per row; a reader with a 4-byte stride would mix the rows up.
    std::string top(33, '0');
    std::string bottom(33, '0');
    // Pixel 32 is the first bit of the fifth byte, so it is found only if the row is read beyond
    // its first 4 bytes.
    top[32] = '1';
    bottom[0] = '1';
    GUI::Region region;
    ASSERT_TRUE(load(region, makeMonoBmp({top, bottom}, kBlack, kWhite)));
    EXPECT_EQ(insidePoints(region), (std::vector<std::pair<int, int>>{{32, 0}, {0, 1}}));
}

TEST(Region, PointsOutsideTheMaskAndEmptyRegionsNeverHit)
{
    GUI::Region empty;
    EXPECT_FALSE(empty.HasMask());
    EXPECT_FALSE(empty.Contains(0, 0));

    GUI::Region region;
    ASSERT_TRUE(load(region, makeMonoBmp({"11", "11"}, kBlack, kWhite)));
    // A 2 x 2 mask, so 2 is the first coordinate outside. The last case is the smallest int,
    // written as a difference because its digits alone do not fit an int.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {1, 1, true}, {2, 0, false}, {0, 2, false}, {-1, 0, false},
        {0, -1, false}, {-2147483647 - 1, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(region.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Region, DamagedFilesAreRefusedAndKeepThePreviousMask)
{
    const std::string good = makeMonoBmp(kTwoTopLeft, kBlack, kWhite);
    // Works on a copy, so the good image stays usable for each case. The offsets are fields of the
    // bitmap headers, low byte first: 10 is the pixel offset, 18 the width, 22 the height and 28
    // the bits per pixel. FE FF FF FF at 22 is thus a height of -2, which marks rows stored from
    // the top.
    auto patched = [&good](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string bad = good;
        for (uint8_t b : bytes)
            bad[at++] = static_cast<char>(b);
        return bad;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"eight bytes", good.substr(0, 8)},
        {"no signature", patched(0, {'X', 'M'})},
        {"4 bits per pixel", patched(28, {4, 0})},
        {"top-down rows", patched(22, {0xFE, 0xFF, 0xFF, 0xFF})},
        {"negative width", patched(18, {0xF6, 0xFF, 0xFF, 0xFF})},
        {"header cut before the colour table", good.substr(0, 56)},
        {"last row missing", good.substr(0, good.size() - 4)},
        {"pixel offset past the end", patched(10, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"huge height", patched(22, {0xFF, 0xFF, 0xFF, 0x7F})},
        // Rows of no width take no bytes: a huge count of them must not be walked.
        {"no width, huge height", patched(22, {0xFF, 0xFF, 0xFF, 0x7F}).replace(18, 4, std::string(4, '\0'))},
        {"no height", patched(22, {0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a message logged by an earlier one cannot satisfy
        // the check. The good mask is loaded first, and its point (1, 0) and width 10 must survive
        // the refused load.
        vexo_test::LogCapture log;
        GUI::Region region;
        ASSERT_TRUE(load(region, good));
        EXPECT_FALSE(load(region, c.bytes, "bad.bmp")) << c.what;
        EXPECT_TRUE(log.contains("Region::LoadFromBitmap - invalid bitmap file 'bad.bmp'")) << c.what;
        EXPECT_TRUE(region.Contains(1, 0)) << c.what;
        EXPECT_EQ(region.GetWidth(), 10) << c.what;
    }
}

TEST(Region, LoadsFromAFileAndLogsAMissingOne)
{
    vexo_test::TempDir dir;
    const std::string path = dir.write("mask.bmp", makeMonoBmp(kTwoTopLeft, kBlack, kWhite));
    GUI::Region region;
    EXPECT_TRUE(region.LoadFromBitmap(path));
    EXPECT_TRUE(region.Contains(0, 0));

    vexo_test::LogCapture log;
    GUI::Region missing;
    EXPECT_FALSE(missing.LoadFromBitmap(dir.file("none.bmp")));
    // The message carries the path exactly as it was passed in, directory included.
    EXPECT_TRUE(log.contains("Region::LoadFromBitmap - invalid bitmap file '" + dir.file("none.bmp") + "'"));
    EXPECT_FALSE(missing.HasMask());
}
