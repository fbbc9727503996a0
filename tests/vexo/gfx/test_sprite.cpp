/*
 * Checks aSprite, an animation that steps through a list of frames, first by its counters and then
 * by the pixels it draws. The plain tests follow two kinds of state: the frame list, which copies
 * share, and the current frame with its remaining ticks, which belongs to one sprite. The
 * SpriteDrawTest fixture writes a small bitmap, cuts it into frames and keeps a scene open during
 * a test, so drawn pixels can be compared with the function that generated the picture.
 */
#include "gfx/a_sprite.h"

#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// Builds one imageless 1x1 frame per delay, with the frame's index as the x of its rectangle. The
// result stands on frame 0, because addFrame rewinds.
aSprite makeSprite(const std::vector<uint16_t>& delays)
{
    aSprite sprite;
    for (size_t i = 0; i < delays.size(); ++i)
        sprite.addFrame(delays[i], nullptr, aRect(static_cast<int16_t>(i), 0, 1, 1));
    return sprite;
}

TEST(Sprite, EmptySpriteAnswersZero)
{
    aSprite sprite;
    EXPECT_EQ(sprite.getFrameCount(), 0);
    EXPECT_FALSE(sprite.nextFrame());
    EXPECT_FALSE(sprite.prevFrame());
    // With no frames the sprite counts as being on the first frame but not on the last.
    EXPECT_FALSE(sprite.isLastFrame());
    EXPECT_TRUE(sprite.isFirstFrame());
    EXPECT_EQ(sprite.getFrameDelay(), 0);
    EXPECT_EQ(sprite.getFrameWidth(), 0);
    EXPECT_EQ(sprite.getFrameHeight(), 0);
    EXPECT_EQ(sprite.getPixel(0, 0), 0u);
    sprite.toLastFrame();
    sprite.setFrame(0, 3);
    EXPECT_EQ(sprite.getFrameTicks(), 0);
    sprite.draw(0.f, 0.f, 0xFFFFFFFF); // nothing to draw, no graphics server needed
}

TEST(Sprite, AddFrameRewindsToTheFirstFrame)
{
    aSprite sprite = makeSprite({ 4, 7 });
    sprite.setFrame(1, 0);
    sprite.addFrame(2, nullptr, aRect(5, 6, 7, 8));
    EXPECT_EQ(sprite.getFrame(), 0);
    EXPECT_EQ(sprite.getFrameTicks(), 4);
    sprite.toLastFrame();
    EXPECT_EQ(sprite.getFrameWidth(), 7);
    EXPECT_EQ(sprite.getFrameHeight(), 8);
    EXPECT_EQ(sprite.getFrameDelay(), 2);
}

TEST(Sprite, SetFrame)
{
    // Zero ticks select the frame's own delay: { 4, 0 } on delays 1, 9, 3, 4, 5 gives 5 ticks,
    // while { 2, 7 } keeps 7 over the delay of 3.
    const struct {
        uint16_t index;
        uint16_t ticks;
        uint16_t frame;
        uint16_t expectedTicks;
    } cases[] = {
        { 5, 0, 1, 9 }, // past the last frame: ignored
        { 4, 0, 4, 5 }, // the last frame with its own delay
        { 2, 7, 2, 7 },
        { 0, 0, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setFrame(" << c.index << ", " << c.ticks << ")");
        aSprite sprite = makeSprite({ 1, 9, 3, 4, 5 });
        // Starts from frame 1 with 9 ticks, so the ignored index 5, equal to the frame count, must
        // leave exactly that state.
        sprite.setFrame(1, 0);
        sprite.setFrame(c.index, c.ticks);
        EXPECT_EQ(sprite.getFrame(), c.frame);
        EXPECT_EQ(sprite.getFrameTicks(), c.expectedTicks);
    }
}

TEST(Sprite, StepsCountTicksAndWrap)
{
    aSprite sprite = makeSprite({ 2, 1, 1 });
    EXPECT_FALSE(sprite.nextFrame()); // 2 ticks -> 1
    EXPECT_TRUE(sprite.nextFrame());
    EXPECT_EQ(sprite.getFrame(), 1);
    EXPECT_TRUE(sprite.nextFrame());
    EXPECT_TRUE(sprite.isLastFrame());
    EXPECT_TRUE(sprite.nextFrame());
    EXPECT_EQ(sprite.getFrame(), 0);
    EXPECT_EQ(sprite.getFrameTicks(), 2);

    // One tick left makes prevFrame move at once: 0 wraps back to 2, whose delay of 1 lets the
    // next call move to 1.
    sprite.setFrame(0, 1);
    EXPECT_TRUE(sprite.prevFrame());
    EXPECT_EQ(sprite.getFrame(), 2);
    EXPECT_TRUE(sprite.prevFrame());
    EXPECT_EQ(sprite.getFrame(), 1);

    sprite.toFirstFrame();
    EXPECT_EQ(sprite.getFrameTicks(), 2);
    sprite.toLastFrame();
    EXPECT_EQ(sprite.getFrame(), 2);
}

TEST(Sprite, SharedFrameList)
{
    aSprite a = makeSprite({ 1, 1 });
    aSprite b(a);
    aSprite c;
    c = a;
    // Copy construction and assignment both share the list, so a frame added through b makes 2 + 1
    // = 3 for all.
    b.addFrame(1, nullptr, aRect());
    EXPECT_EQ(a.getFrameCount(), 3);
    EXPECT_EQ(c.getFrameCount(), 3);

    b.clearFrames();
    EXPECT_EQ(b.getFrameCount(), 0);
    EXPECT_EQ(a.getFrameCount(), 3);
    EXPECT_EQ(c.getFrameCount(), 3);

    // b has its own list now: adding to it leaves the others alone.
    b.addFrame(1, nullptr, aRect());
    EXPECT_EQ(a.getFrameCount(), 3);

    // The sole owner of a list empties it in place.
    aSprite sole = makeSprite({ 1, 1 });
    sole.clearFrames();
    EXPECT_EQ(sole.getFrameCount(), 0);
}

TEST(Sprite, AssignmentTakesThePosition)
{
    aSprite a = makeSprite({ 1, 6, 1 });
    a.setFrame(1, 2);
    aSprite b;
    b.assign(a);
    EXPECT_EQ(b.getFrame(), 1);
    EXPECT_EQ(b.getFrameTicks(), 2);
    // Takes b from 2 ticks to 1; a must stay at 2, because the position is not shared.
    b.nextFrame();
    EXPECT_EQ(a.getFrameTicks(), 2);
}

TEST(Sprite, CreateFromImageCutsRowsOfCells)
{
    aImage image;
    aSprite sprite = makeSprite({ 1 });
    const aRect area(10, 20, 100, 200);
    // A row of the 100-wide area holds 100 / 30 = 3 cells and leaves 10 pixels unused. Cell i lies
    // at x = 10 + 30 * (i % 3), y = 20 + 40 * (i / 3), so cell 6 starts at (10, 100). The old
    // frame is replaced, not kept as an eighth.
    sprite.createFromImage(&image, &area, 30, 40, 7);
    ASSERT_EQ(sprite.getFrameCount(), 7);
    const aRect expected[] = { { 10, 20, 30, 40 }, { 40, 20, 30, 40 }, { 70, 20, 30, 40 },
        { 10, 60, 30, 40 }, { 40, 60, 30, 40 }, { 70, 60, 30, 40 }, { 10, 100, 30, 40 } };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sprite.frames()[i].rect, expected[i]) << "cell " << i;
        EXPECT_EQ(sprite.frames()[i].delay, 1);
        EXPECT_TRUE(sprite.frames()[i].image.has_value());
    }
    EXPECT_EQ(sprite.getFrame(), 0);
    EXPECT_EQ(sprite.getFrameTicks(), 1);

    sprite.createFromImage(nullptr, &area, 30, 40, 7);
    EXPECT_EQ(sprite.getFrameCount(), 0);
}

TEST(Sprite, CreateFromImageRefusesCellsThatDoNotFit)
{
    const struct {
        uint16_t width;
        uint16_t height;
    } cases[] = { { 101, 10 }, { 0, 10 }, { 30, 51 } };
    // Against the 100x50 area the cells are one pixel too wide, without width, and one pixel too
    // tall. A refusal also drops the two old frames.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        vexo_test::LogCapture log;
        aImage image;
        aSprite sprite = makeSprite({ 1, 1 });
        const aRect area(0, 0, 100, 50);
        sprite.createFromImage(&image, &area, c.width, c.height, 3);
        EXPECT_EQ(sprite.getFrameCount(), 0);
        EXPECT_EQ(log.count("aSprite::createFromImage. Error, frame "), 1u);
    }
}

// An 8x8 picture cut into four 4x4 frames; in every frame the left half is red and the right
// half green, and the frames differ in blue (0, 0x40, 0x80, 0xC0 in reading order).
class SpriteDrawTest : public vexo_test::GraphServerTest {
protected:
    static uint32_t texel(uint32_t x, uint32_t y)
    {
        // Example: (5, 2) lies in cell 1 + 2 * 0 = 1, so blue is 0x40; 5 % 4 = 1 is in the left
        // half, giving 0xFFFF0040.
        const uint32_t blue = 0x40 * ((x / 4) + 2 * (y / 4));
        return ((x % 4) < 2 ? 0xFFFF0000u : 0xFF00FF00u) | blue;
    }

    void SetUp() override
    {
        GraphServerTest::SetUp();
        m_image = aImage(vexo_test::writeBmp(m_dir, "cells.bmp", 8, 8, texel),
            aImage::Format::A8R8G8B8, aImage::Format::A8R8G8B8);
        ASSERT_EQ(m_image.getWidth(), 8);
        m_sprite.createFromImage(&m_image, nullptr, 4, 4, 4);
        ASSERT_TRUE(server().beginScene());
        server().setTextureFilter(false);
    }
    void TearDown() override
    {
        server().endScene();
        // Fixture members outlive TearDown, so the sprite and image are emptied here, before the
        // base fixture's own TearDown runs.
        m_sprite.clearFrames();
        m_image = aImage();
        GraphServerTest::TearDown();
    }

    vexo_test::TempDir m_dir;
    aImage m_image;
    aSprite m_sprite;
};

TEST_F(SpriteDrawTest, FramesAreCutFromTheWholeWidth)
{
    const aRect expected[] = { { 0, 0, 4, 4 }, { 4, 0, 4, 4 }, { 0, 4, 4, 4 }, { 4, 4, 4, 4 } };
    ASSERT_EQ(m_sprite.getFrameCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_sprite.frames()[i].rect, expected[i]);
    m_sprite.setFrame(3, 0);
    EXPECT_EQ(m_sprite.getPixel(0, 0), texel(4, 4));
    // Coordinates are relative to the frame: (3, 1) in the frame at (4, 4) is (7, 5) in the
    // picture.
    EXPECT_EQ(m_sprite.getPixel(3, 1), texel(7, 5));
}

TEST_F(SpriteDrawTest, DrawsTheCurrentFrame)
{
    m_sprite.setFrame(1, 0);
    m_sprite.drawAt(10, 10, 0xFFFFFFFF);
    EXPECT_EQ(pixel(10, 10), texel(4, 0));
    EXPECT_EQ(pixel(13, 13), texel(7, 3));
    EXPECT_EQ(pixel(14, 10), 0xFF000000u);
    EXPECT_EQ(pixel(10, 14), 0xFF000000u);
    EXPECT_EQ(pixel(9, 10), 0xFF000000u);
}

TEST_F(SpriteDrawTest, ScaleAndRotationAboutTheCentre)
{
    m_sprite.setFrame(2, 0);
    const float scale[2] = { 2.f, 2.f };
    // Unrotated: 8x8 pixels at (20, 20), red on the left.
    m_sprite.draw(20.f, 20.f, 0xFFFFFFFF, scale);
    // At double size (21, 27) shows the frame's texel (0, 3). Comparing with texel(0, 4) works
    // because the colour depends on the half and the frame, not on the row.
    EXPECT_EQ(pixel(21, 27), texel(0, 4));
    EXPECT_EQ(pixel(26, 21), texel(3, 4));
    EXPECT_EQ(pixel(28, 24), 0xFF000000u);
    // A quarter turn (counter-clockwise on the screen) about the middle of the scaled frame
    // keeps its place; red goes to the bottom.
    m_sprite.draw(40.f, 20.f, 0xFFFFFFFF, scale, std::numbers::pi_v<float> / 2);
    EXPECT_EQ(pixel(41, 26), texel(0, 4));
    EXPECT_EQ(pixel(46, 26), texel(0, 4));
    EXPECT_EQ(pixel(41, 21), texel(3, 4));
    EXPECT_EQ(pixel(46, 21), texel(3, 4));
    EXPECT_EQ(pixel(48, 24), 0xFF000000u);
}

} // namespace
