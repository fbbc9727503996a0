/*
 * Checks the still picture widget, which draws a chosen part of an image stretched to its area,
 * with tint, transparency, rotation and a separate picture for the disabled state. Most tests load
 * a one-widget layout and compare single pixels with the colour computed for the matching place in
 * a block-patterned source image. The last one builds the widget by hand and changes its picture
 * at run time.
 */
#include "gui/a_staticimage.h"

#include "gfx/a_image.h"
#include "gui/a_widgetfactory.h"
#include "guidraw_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vexo_test::LogCapture;

// 64 x 64 picture of 8 x 8 blocks: red from the block column, green from the block row.
uint32_t blockTexel(uint32_t x, uint32_t y)
{
    // Whole-number division makes each block one flat colour: texel (8, 8) is in column 1 and row
    // 1, giving 1 × 32 + 16 = 48 in red and green. The highest value is 7 × 32 + 16 = 240, so no
    // channel spills into the next.
    return 0xFF000080u | ((x / 8) * 32 + 16) << 16 | ((y / 8) * 32 + 16) << 8;
}

class StaticImageTest : public vexo_test::GuiDrawTest {
protected:
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr uint32_t kGreen = 0xFF00FF00;

    void SetUp() override
    {
        GuiDrawTest::SetUp();
        GUI::WidgetFactory::Get().Register(
            "staticimage", &GUI::WidgetFactory::Create<GUI::StaticImage>);
        // The pointer is kept for the tests that hand the image to the widget directly or compare
        // handles.
        m_blocks = addImage("blocks", 64, 64, blockTexel);
        addSolidImage("white", 4, 4, kWhite);
        addSolidImage("green", 4, 4, kGreen);
    }

    GUI::StaticImage* loadImage(const std::string& name, const std::string& lines)
    {
        return loadWidget<GUI::StaticImage>("staticimage", name, lines);
    }

    aImage* m_blocks = nullptr;
};

// AreaRect with two numbers gives just the place, and the size comes from the picture: 64 pixels
// from (10, 20) end at (73, 83). IsKindOf is case-sensitive, so the lower-case layout word does
// not match.
TEST_F(StaticImageTest, LayoutWithoutSizeTakesThePicturesSize)
{
    GUI::StaticImage* pic = loadImage("Pic", "AreaRect 10 20\nNormalImage blocks\n");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->GetClassName(), "StaticImage");
    EXPECT_TRUE(pic->IsKindOf("StaticImage"));
    EXPECT_FALSE(pic->IsKindOf("staticimage"));
    EXPECT_EQ(pic->GetArea(), (aRect { 10, 20, 64, 64 }));
    EXPECT_EQ(pic->GetImageRect(), (aRect { 0, 0, 64, 64 }));
    ASSERT_NE(pic->GetImage(), nullptr);
    EXPECT_NE(pic->GetImage(), m_blocks); // its own handle
    EXPECT_EQ(drawn(10, 20), blockTexel(0, 0));
    EXPECT_EQ(drawn(73, 83), blockTexel(63, 63));
    EXPECT_EQ(drawn(74, 83), kBlack);

    // A size given in the layout is kept.
    GUI::StaticImage* sized = loadImage("Sized", "AreaRect 0 0 5 6\nNormalImage blocks\n");
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->GetArea(), (aRect { 0, 0, 5, 6 }));
}

// Pixels 15 and 16 lie on either side of a block edge in the doubled picture. Their exact colours
// hold only while neighbouring texels are not blended.
TEST_F(StaticImageTest, NormalRectIsStretchedToTheWidget)
{
    GUI::StaticImage* pic = loadImage("Pic",
        "AreaRect 20 20 64 64\nNormalImage blocks\nNormalRect 0 0 32 32\n");
    ASSERT_NE(pic, nullptr);
    // The top-left quarter at twice its size: every 8 x 8 block becomes 16 x 16.
    EXPECT_EQ(drawn(20, 20), blockTexel(0, 0));
    EXPECT_EQ(pixel(20 + 15, 20 + 15), blockTexel(0, 0));
    EXPECT_EQ(pixel(20 + 16, 20 + 16), blockTexel(8, 8));
    EXPECT_EQ(pixel(20 + 63, 20 + 63), blockTexel(31, 31));
    EXPECT_EQ(pixel(84, 40), kBlack);
}

// GetColor returns the value as written, alpha byte included, while drawing uses its three colour
// channels and takes transparency from SetAlpha.
TEST_F(StaticImageTest, ColourTintsAndAlphaSetsTheTransparency)
{
    // The colour's own alpha byte (0x80) is not used.
    GUI::StaticImage* pic = loadImage("Pic", "AreaRect 0 0 20 20\nNormalImage white\nColor 80FF0000\n");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->GetColor(), 0x80FF0000u);
    EXPECT_EQ(drawn(10, 10), 0xFFFF0000u);
    pic->SetAlpha(0.5f);
    EXPECT_PRED2(vexo_test::nearColor, drawn(10, 10), 0xFF800000u);
    pic->SetAlpha(0.f);
    EXPECT_EQ(drawn(10, 10), kBlack);
}

// The disabled look needs a disabled picture of its own; otherwise the normal one is drawn as
// before.
TEST_F(StaticImageTest, DisabledPicture)
{
    GUI::StaticImage* both = loadImage("Both",
        "AreaRect 0 0 16 16\nNormalImage blocks\nDisabledImage green\nDisabledRect 0 0 2 2\n"
        "Color FF0000FF\n");
    GUI::StaticImage* normalOnly = loadImage("NormalOnly",
        "AreaRect 100 0 16 16\nNormalImage white\nColor FF0000FF\n");
    ASSERT_TRUE(both && normalOnly);
    EXPECT_EQ(both->GetDisabledRect(), (aRect { 0, 0, 2, 2 }));
    // A pure blue tint removes red and green, and blue is 80 in each block, so the expected colour
    // is the same whichever block the shrunken picture puts at this pixel.
    EXPECT_EQ(drawn(8, 8), blockTexel(8, 8) & 0xFF0000FF);
    both->SetEnabled(false);
    normalOnly->SetEnabled(false);
    // The disabled picture is drawn untinted; without one the normal picture keeps its tint.
    EXPECT_EQ(drawn(8, 8), kGreen);
    EXPECT_EQ(pixel(108, 8), 0xFF0000FFu);

    // A disabled parent counts as well.
    both->SetEnabled(true);
    EXPECT_EQ(drawnUnderDisabledParent(*both, 8, 8), kGreen);
}

// Without RotCenter the pointer is null and the picture turns about its middle; a centre of 0 0 is
// a real value and must not be taken for a missing one. The sampled points lie at least a pixel
// inside the edges, so rounding in the rotation does not matter.
TEST_F(StaticImageTest, Rotation)
{
    // Half a turn about the middle: the picture's last block comes to the top-left corner.
    GUI::StaticImage* pic = loadImage("Pic", "AreaRect 20 20 64 64\nNormalImage blocks\nRotAngle 180\n");
    ASSERT_NE(pic, nullptr);
    EXPECT_FLOAT_EQ(pic->GetRotAngle(), 180.f);
    EXPECT_EQ(pic->GetRotCenter(), nullptr);
    EXPECT_EQ(drawn(21, 21), blockTexel(63, 63));
    EXPECT_EQ(pixel(82, 82), blockTexel(0, 0));

    // About the top-left corner: the picture swings up and left of the widget.
    GUI::StaticImage* corner = loadImage("Corner",
        "AreaRect 200 100 32 32\nNormalImage blocks\nNormalRect 0 0 32 32\nRotAngle 180\n"
        "RotCenter 0 0\n");
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(corner->GetRotCenter(), nullptr);
    pic->SetVisible(false);
    // Turned about (200, 100), the 32-pixel picture covers 168 to 199 across and 68 to 99 down,
    // which leaves the widget's own rectangle empty.
    EXPECT_EQ(drawn(198, 98), blockTexel(0, 0));
    EXPECT_EQ(pixel(169, 69), blockTexel(31, 31));
    EXPECT_EQ(pixel(201, 101), kBlack);
}

// A picture that cannot be found leaves the image null and draws nothing. A DisabledRect without a
// DisabledImage is dropped, so the getter returns an empty rectangle and not the 1 2 3 4 of the
// layout.
TEST_F(StaticImageTest, MissingPicturesAndRectanglesWithoutTheirPicture)
{
    LogCapture log;
    GUI::StaticImage* pic = loadImage("Pic",
        "AreaRect 0 0 20 20\nNormalImage nowhere\nDisabledRect 1 2 3 4\n");
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(log.contains("GUI::Server::GetImage - image \"nowhere\" not found!"));
    EXPECT_EQ(pic->GetImage(), nullptr);
    EXPECT_EQ(pic->GetDisabledRect(), aRect {});
    EXPECT_EQ(drawn(10, 10), kBlack);
}

// The widget is not part of the GUI tree, so the test calls its Render itself. Setting a picture
// without a rectangle selects the whole of it, replacing the earlier part.
TEST_F(StaticImageTest, SetImageAtRunTime)
{
    GUI::StaticImage pic("runtime");
    pic.SetArea({ 0, 0, 16, 16 });
    const aRect part { 8, 8, 8, 8 };
    pic.SetImage(m_blocks, &part);
    EXPECT_EQ(pic.GetImageRect(), part);
    pic.Render();
    EXPECT_EQ(pixel(0, 0), blockTexel(8, 8));

    pic.SetImage(m_blocks);
    EXPECT_EQ(pic.GetImageRect(), (aRect { 0, 0, 64, 64 }));

    pic.SetImage(nullptr);
    EXPECT_EQ(pic.GetImage(), nullptr);
    // Clearing the picture leaves the last rectangle in place, so a rectangle alone does not mean
    // that there is something to draw.
    EXPECT_EQ(pic.GetImageRect(), (aRect { 0, 0, 64, 64 }));
    // The scene has to be started afresh, or the pixels of the first Render would still be there
    // and the black check would fail.
    newScene();
    pic.Render();
    EXPECT_TRUE(frameIsBlack());
}

} // namespace
