/*
 * Checks how a source rectangle is repeated over a destination, first as plain geometry and then
 * as recorded draws. The table test collects the tiles ForEachImageTile hands to its callback and
 * compares them, in order, with lists worked out by hand. A second test counts how often each
 * destination pixel is covered, and the last one looks at the quads DrawImageTiled leaves in the
 * recorder.
 */
#include "gfx/a_tiled.h"

#include "gfx/a_image.h"
#include "image_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Tile {
    float x;
    float y;
    aRect part;
    // Floats are compared exactly. That works here because the expected positions are whole or
    // half pixels, which a float holds without rounding.
    bool operator==(const Tile&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print the tiles when a vector comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Tile& t)
{
    return out << "(" << t.x << ", " << t.y << ": " << t.part.x << " " << t.part.y << " "
               << t.part.width << " " << t.part.height << ")";
}

// Keeps the tiles in callback order, so expected lists must run left to right within a row, then
// row by row. The vertical offset comes before the horizontal one; swapping the two floats would
// still compile.
std::vector<Tile> layout(const aRect& source, const aRect& destination, float offsetY,
    float offsetX, bool overlap)
{
    std::vector<Tile> tiles;
    ForEachImageTile(source, destination, offsetY, offsetX, overlap,
        [&](float x, float y, const aRect& part) { tiles.push_back(Tile { x, y, part }); });
    return tiles;
}

TEST(TiledImage, Layouts)
{
    // The whole part of an offset moves the start inside the source and the fraction moves the
    // tile. With 10.5 on a 100-pixel source, the first tile sits at -0.5 with part x 10 and width
    // 90; the next starts at 89.5 and is 11 wide. With overlap the step is one pixel less than the
    // tile's width, so 10-pixel tiles land at 0 and 9.
    const struct {
        const char* name;
        aRect source;
        aRect destination;
        float offsetY;
        float offsetX;
        bool overlap;
        std::vector<Tile> expected;
    } cases[] = {
        { "one tile", { 0, 0, 100, 50 }, { 10, 20, 100, 50 }, 0.f, 0.f, false,
            { { 10, 20, { 0, 0, 100, 50 } } } },
        { "fractional x offset", { 0, 0, 100, 50 }, { 0, 0, 100, 50 }, 0.f, 10.5f, false,
            { { -0.5f, 0, { 10, 0, 90, 50 } }, { 89.5f, 0, { 0, 0, 11, 50 } } } },
        { "y offset, last row cut", { 4, 6, 10, 10 }, { 0, 0, 10, 25 }, 3.f, 0.f, false,
            { { 0, 0, { 4, 9, 10, 7 } }, { 0, 7, { 4, 6, 10, 10 } }, { 0, 17, { 4, 6, 10, 8 } } } },
        { "overlap shares a column and a row", { 0, 0, 10, 10 }, { 0, 0, 19, 19 }, 0.f, 0.f, true,
            { { 0, 0, { 0, 0, 10, 10 } }, { 9, 0, { 0, 0, 10, 10 } }, { 0, 9, { 0, 0, 10, 10 } },
                { 9, 9, { 0, 0, 10, 10 } } } },
        { "empty destination", { 0, 0, 10, 10 }, { 5, 5, 0, 10 }, 0.5f, 0.5f, false, {} },
        { "empty source", { 0, 0, 0, 10 }, { 5, 5, 20, 10 }, 0.f, 0.f, false, {} },
        // Copies that could never advance must not hang the frame.
        { "one-pixel source with overlap lies side by side", { 2, 3, 1, 1 }, { 0, 0, 3, 2 }, 0.f,
            0.f, true,
            { { 0, 0, { 2, 3, 1, 1 } }, { 1, 0, { 2, 3, 1, 1 } }, { 2, 0, { 2, 3, 1, 1 } },
                { 0, 1, { 2, 3, 1, 1 } }, { 1, 1, { 2, 3, 1, 1 } }, { 2, 1, { 2, 3, 1, 1 } } } },
        { "copy cut to one pixel left of the origin ends the row", { 0, 0, 3, 10 },
            { -10, 0, 5, 10 }, 0.f, 0.5f, true,
            { { -10.5f, 0, { 0, 0, 3, 10 } }, { -8.5f, 0, { 0, 0, 3, 10 } },
                { -6.5f, 0, { 0, 0, 1, 10 } } } },
        { "negative offset over an empty source", { 0, 0, 0, 10 }, { 0, 0, 5, 10 }, 0.f, -3.f,
            false, { { 0, 0, { -3, 0, 3, 10 } } } },
        // A one-pixel first copy still shares its column with the next.
        { "one-pixel first copy with overlap", { 0, 0, 4, 1 }, { 0, 0, 6, 1 }, 0.f, 3.f, true,
            { { 0, 0, { 3, 0, 1, 1 } }, { 0, 0, { 0, 0, 4, 1 } }, { 3, 0, { 0, 0, 3, 1 } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch doesn't stop the loop, so the remaining cases still run.
        EXPECT_EQ(layout(c.source, c.destination, c.offsetY, c.offsetX, c.overlap), c.expected);
    }
}

// Two full rows of a scrolled picture: every pixel of the frame is covered exactly once.
TEST(TiledImage, ScrolledTilesCoverTheFrameOnce)
{
    // Neither side is a multiple of the 16 by 12 source: with these offsets the columns are 9, 16
    // and 12 wide, and the rows 7, 12 and 10 high.
    const aRect destination(3, 2, 37, 29);
    std::vector<int> covered(size_t(destination.width) * destination.height, 0);
    ForEachImageTile(aRect(0, 0, 16, 12), destination, 5.f, 7.f, false,
        [&](float x, float y, const aRect& part) {
            for (int py = 0; py < part.height; ++py)
                for (int px = 0; px < part.width; ++px) {
                    const int cx = int(x) + px - destination.x;
                    const int cy = int(y) + py - destination.y;
                    // Keeps the index inside the vector; pixels beyond the destination are not
                    // counted.
                    if (cx >= 0 && cy >= 0 && cx < destination.width && cy < destination.height)
                        ++covered[size_t(cy) * destination.width + cx];
                }
        });
    // A gap leaves a 0 and a double cover leaves a 2, and either lowers the number of ones.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), std::ptrdiff_t(covered.size()));
}

using TiledDraw = vexo_test::ImageTest;

TEST_F(TiledDraw, EachTileIsOneUnscaledDrawInTheColour)
{
    const aImage image(100, 50);
    DrawImageTiled(image, aRect(0, 0, 100, 50), aRect(0, 0, 100, 50), 0x80FFFFFF, 0.f, 10.5f, false);
    const auto& quads = recorder().quads;
    // Stops the test here on a wrong count, before the quads are indexed.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, -0.5f);
    EXPECT_FLOAT_EQ(quads[0].corners[2].x, 89.5f);
    EXPECT_FLOAT_EQ(quads[0].corners[0].u, 0.1f);
    EXPECT_FLOAT_EQ(quads[1].corners[0].x, 89.5f);
    EXPECT_FLOAT_EQ(quads[1].corners[2].x, 100.5f);
    // 11 of the image's 100 columns give 0.11, matching a quad 11 pixels wide, from 89.5 to 100.5,
    // so nothing is scaled.
    EXPECT_FLOAT_EQ(quads[1].corners[2].u, 0.11f);
    EXPECT_EQ(quads[1].corners[0].argb, 0x80FFFFFFu);
}

} // namespace
