#include "gui/a_guidraw.h"

#include "gfx/a_image.h"
#include "gfx/a_sprite.h"
#include "guidraw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace {

// Every texel tells where it came from: red from x, green from y.
uint32_t texel(uint32_t x, uint32_t y)
{
    return 0xFF000080u | (x * 16 + 8) << 16 | (y * 16 + 8) << 8;
}

class GuiDraw : public vexo_test::GuiDrawTest {
protected:
    void SetUp() override
    {
        GuiDrawTest::SetUp();
        m_image = addImage("grid", 16, 12, texel);
        ASSERT_NE(m_image, nullptr);
    }

    aImage* m_image = nullptr;
};

TEST_F(GuiDraw, TilingCoversTheDestinationWithCroppedCopies)
{
    const struct {
        const char* what;
        aRect source;
        aRect dest;
    } cases[] = {
        { "one tile", { 0, 0, 8, 4 }, { 10, 10, 8, 4 } },
        { "two and a half widths", { 0, 0, 8, 4 }, { 10, 10, 20, 4 } },
        { "source larger than the destination", { 0, 0, 16, 12 }, { 10, 10, 5, 3 } },
        { "offset source, partial last row and column", { 4, 2, 6, 5 }, { 3, 20, 15, 12 } },
        { "empty source", { 4, 2, 0, 5 }, { 3, 20, 15, 12 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newScene();
        GUI::TileImage(m_image, c.source, c.dest, 0xFFFFFFFF);
        const std::vector<uint32_t> pixels = frame();
        const int tileWidth = std::min(c.source.width, c.dest.width);
        const int tileHeight = std::min(c.source.height, c.dest.height);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int dx = x - c.dest.x;
                const int dy = y - c.dest.y;
                const bool inside = tileWidth > 0 && dx >= 0 && dy >= 0 && dx < c.dest.width
                    && dy < c.dest.height;
                const uint32_t expected = inside
                    ? texel(c.source.x + dx % tileWidth, c.source.y + dy % tileHeight)
                    : kBlack;
                if (pixels[size_t(y) * kWidth + x] != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                  << pixels[size_t(y) * kWidth + x] << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
    // The half column of the 2.5-width case, spelled out: the source's left half.
    newScene();
    GUI::TileImage(m_image, { 0, 0, 8, 4 }, { 10, 10, 20, 4 }, 0xFFFFFFFF);
    EXPECT_EQ(pixel(26, 10), texel(0, 0));
    EXPECT_EQ(pixel(29, 13), texel(3, 3));
    EXPECT_EQ(pixel(30, 10), kBlack);
}

TEST_F(GuiDraw, AlphaZeroAndMissingPicturesDrawNothing)
{
    aSprite sprite;
    sprite.createFromImage(m_image, nullptr, 8, 6, 4);
    const aRect all { 0, 0, 16, 12 };
    const aRect dest { 5, 5, 40, 30 };
    for (const uint32_t color : { 0x00FFFFFFu, 0x0000FF00u }) {
        GUI::DrawImageRect(m_image, all, dest, color);
        GUI::TileImage(m_image, all, dest, color);
        GUI::DrawSpriteStretched(&sprite, dest, color);
    }
    GUI::DrawImageRect(nullptr, all, dest, 0xFFFFFFFF);
    GUI::TileImage(nullptr, all, dest, 0xFFFFFFFF);
    GUI::DrawSpriteStretched(nullptr, dest, 0xFFFFFFFF);
    GUI::DrawImageRect(m_image, { 0, 0, 0, 12 }, dest, 0xFFFFFFFF);
    EXPECT_TRUE(frameIsBlack());
    // A faint alpha still draws.
    GUI::DrawImageRect(m_image, all, dest, 0x01FFFFFF);
    EXPECT_FALSE(frameIsBlack());
}

TEST_F(GuiDraw, ImageRectStretchesTintsAndRotates)
{
    // The right half of the grid's top rows (8 x 6) four times larger.
    const aRect source { 8, 0, 8, 6 };
    GUI::DrawImageRect(m_image, source, { 20, 20, 32, 24 }, 0xFFFFFFFF);
    EXPECT_EQ(pixel(20, 20), texel(8, 0));
    EXPECT_EQ(pixel(23, 23), texel(8, 0));
    EXPECT_EQ(pixel(24 + 1, 28 + 1), texel(9, 2));
    EXPECT_EQ(pixel(51, 43), texel(15, 5));
    EXPECT_EQ(pixel(52, 20), kBlack);
    EXPECT_EQ(pixel(20, 44), kBlack);

    // Tinted green: only the green byte survives.
    GUI::DrawImageRect(m_image, source, { 100, 20, 8, 6 }, 0xFF00FF00);
    EXPECT_EQ(pixel(101, 22), texel(9, 2) & 0xFF00FF00);

    // Half a turn about the default centre: the source's first texel lands bottom right.
    GUI::DrawImageRect(m_image, source, { 20, 80, 32, 24 }, 0xFFFFFFFF, std::numbers::pi_v<float>);
    EXPECT_EQ(pixel(50, 102), texel(8, 0));
    EXPECT_EQ(pixel(21, 81), texel(15, 5));

    // Half a turn about the top-left corner: the picture lies up and left of the position.
    const float corner[2] = { 0.f, 0.f };
    GUI::DrawImageRect(
        m_image, source, { 150, 130, 32, 24 }, 0xFFFFFFFF, std::numbers::pi_v<float>, corner);
    EXPECT_EQ(pixel(148, 128), texel(8, 0));
    EXPECT_EQ(pixel(119, 107), texel(15, 5));
    EXPECT_EQ(pixel(151, 131), kBlack);
}

TEST_F(GuiDraw, SpriteFrameIsStretchedIntoTheRectangle)
{
    aSprite sprite;
    sprite.createFromImage(m_image, nullptr, 8, 6, 4);
    sprite.setFrame(3, 0);
    GUI::DrawSpriteStretched(&sprite, { 30, 30, 16, 12 }, 0xFFFFFFFF);
    EXPECT_EQ(pixel(30, 30), texel(8, 6));
    EXPECT_EQ(pixel(31, 31), texel(8, 6));
    EXPECT_EQ(pixel(45, 41), texel(15, 11));
    EXPECT_EQ(pixel(46, 30), kBlack);
    EXPECT_EQ(pixel(30, 42), kBlack);
    sprite.clearFrames();
}

TEST_F(GuiDraw, AssignImageKeepsASharedCopyAndItsRectangle)
{
    std::unique_ptr<aImage> slot;
    aRect rect { 3, 4, 5, 6 };

    // Nothing at all: the slot stays empty, the size stays.
    GUI::AssignImage(nullptr, nullptr, &slot, &rect);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(rect, (aRect { 0, 0, 5, 6 }));

    // The whole picture.
    GUI::AssignImage(m_image, nullptr, &slot, &rect);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot.get(), m_image);
    EXPECT_EQ(rect, (aRect { 0, 0, 16, 12 }));
    EXPECT_EQ(slot->getPixel(9, 2), texel(9, 2));

    // A part of it; the copy is replaced.
    const aRect part { 8, 0, 8, 6 };
    GUI::AssignImage(m_image, &part, &slot, &rect);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(rect, part);

    // A null source empties the slot and still takes the rectangle.
    GUI::AssignImage(nullptr, &part, &slot, &rect);
    EXPECT_EQ(slot, nullptr);

    // Without somewhere to put the result nothing changes.
    rect = aRect { 1, 2, 3, 4 };
    GUI::AssignImage(m_image, nullptr, &slot, nullptr);
    GUI::AssignImage(m_image, nullptr, nullptr, &rect);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(rect, (aRect { 1, 2, 3, 4 }));

    // The copy outlives the manager's handle: it shares the pixels, not the handle.
    GUI::AssignImage(m_image, nullptr, &slot, &rect);
    m_images.reset();
    EXPECT_EQ(slot->getPixel(15, 11), texel(15, 11));
}

TEST(GuiDrawColor, ByteFromUnitValue)
{
    const struct {
        float value;
        int byte;
    } cases[] = { { -0.5f, 0 }, { 0.f, 0 }, { 0.5f, 128 }, { 0.499f, 127 }, { 0.999f, 255 },
        { 1.f, 255 }, { 3.f, 255 } };
    for (const auto& c : cases)
        EXPECT_EQ(GUI::ColorByte(c.value), c.byte) << c.value;
}

} // namespace
