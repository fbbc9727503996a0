/*
 * Checks the debug font in two ways: measure() on its own, and draw() or drawInRect() through the
 * fixture's renderer with the pixels read back. The GL tests share a 256 by 64 target made in
 * SetUp(), and lit() reduces what was drawn to a bounding box that can be held against measure().
 * A test that draws more than once clears the target to black in between, because lit() takes in
 * whatever is not black.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/debug_font.h"

namespace font = platform::debug_font;

namespace {

// Starts inside out, so the first lit pixel sets all four edges through min and max. With no lit
// pixel, right and bottom stay -1, which the tests use to tell that nothing was drawn.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right, bottom inclusive
};

class DebugFontGL : public vexo_test::GLTest {
protected:
    void SetUp() override { makeRenderer(256, 64); }

    // Bounding box of the pixels that are not black.
    Box lit()
    {
        const std::vector<uint32_t> pixels = read({0, 0, 256, 64});
        Box box;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 256; ++x) {
                // The mask drops the top byte, so opaque black, 0xFF000000, counts as unlit.
                if ((pixels[static_cast<size_t>(y * 256 + x)] & 0xFFFFFF) == 0)
                    continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }
};

TEST(DebugFont, MeasuresLinesAndColumns)
{
    EXPECT_EQ(font::measure(""), (platform::Size{0, 0}));
    const platform::Size one = font::measure("A");
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(one.height, font::lineHeight());
    EXPECT_GT(font::measure("AB").width, one.width);
    const platform::Size two = font::measure("LOADING\nA");
    EXPECT_EQ(two.height, 2 * font::lineHeight());
    // The width is that of the widest line, not of the last one or of all lines together.
    EXPECT_EQ(two.width, font::measure("LOADING").width);
    // Bytes outside printable ASCII take a blank's room and are never looked up in the face.
    EXPECT_EQ(font::measure("\xff\x01").width, font::measure("  ").width);
}

TEST_F(DebugFontGL, DrawsInsideTheMeasuredBoxInOneCall)
{
    const uint64_t calls = renderer->stats().drawCalls;
    font::draw(*renderer, 10, 5, "fps: 60.0", 0xFFFFFFFF);
    EXPECT_EQ(renderer->stats().drawCalls, calls + 1);
    const platform::Size size = font::measure("fps: 60.0");
    const Box box = lit();
    ASSERT_GE(box.right, 0) << "nothing drawn";
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 5);
    // box.right is the last lit column itself, so it must stay strictly below the first column
    // past the measured width.
    EXPECT_LT(box.right, 10 + size.width);
    EXPECT_LT(box.bottom, 5 + size.height);
    EXPECT_EQ(pixel(box.left, box.top) & 0xFFFFFF, 0u) << "'f' has no stroke at its box corner";
}

TEST_F(DebugFontGL, CentredTextSitsInTheMiddleOfTheRectangle)
{
    const platform::PixelRect rect{0, 20, 255, 20};
    font::drawInRect(*renderer, rect, "LOADING", 0xFFFF0000, true);
    const Box box = lit();
    ASSERT_GE(box.right, 0);
    const int leftGap = box.left - rect.x;
    // The last column inside the rectangle is 0 + 255 - 1 = 254; a stroke there gives a gap of 0,
    // just as a stroke at column 0 does on the left.
    const int rightGap = rect.x + rect.width - 1 - box.right;
    // The measured width ends with the last letter's advance, a few pixels past its strokes.
    EXPECT_LE(std::abs(leftGap - rightGap), 6) << leftGap << " vs " << rightGap;
    EXPECT_GE(box.top, rect.y);
    EXPECT_EQ(pixel(box.left, (box.top + box.bottom) / 2) | 0xFF000000u, 0xFFFF0000u) << "'L' has a stem on the left";

    renderer->clear(0xFF000000);
    font::drawInRect(*renderer, rect, "LOADING", 0xFFFF0000, false);
    EXPECT_EQ(lit().left, 0);
}

TEST_F(DebugFontGL, TextOfTheBusiestCharactersIsDrawnToItsLastCharacter)
{
    // These characters take more strokes than the face's average; a line of them must not be
    // cut short.
    const char* const texts[] = {"XXXXXXXX", "&&&&&&&&", "%%%%8888", "xxxxxxxx"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        renderer->clear(0xFF000000);
        const std::string all(text);
        font::draw(*renderer, 0, 0, all, 0xFFFFFFFF);
        // The last character's cell begins where the text without it ends. Only that strip is read
        // back, so strokes of the earlier characters cannot hide a missing last one.
        const int lastStart = font::measure(all.substr(0, all.size() - 1)).width;
        const int end = font::measure(all).width;
        const std::vector<uint32_t> pixels = read({lastStart, 0, end - lastStart, 64});
        const bool drawn = std::any_of(
            pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
        EXPECT_TRUE(drawn) << "the last character is missing";
    }
}

TEST_F(DebugFontGL, NonAsciiDrawsNothing)
{
    font::draw(*renderer, 0, 0, "\x80\xff\x7f\x1b", 0xFFFFFFFF);
    EXPECT_LT(lit().right, 0);
}

} // namespace
