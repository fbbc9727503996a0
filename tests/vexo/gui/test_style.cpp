/*
 * Checks how GUI::Style reads a style section and draws its picture as a frame of four corners,
 * four edges and an interior. The source picture gives each quarter of each cell its own colour,
 * so a single pixel read from the frame tells which cell was drawn there and whether it was tiled
 * or stretched. Tests load a section through loadStyle, then either ask the style for its
 * rectangles, types and minimum size or draw it and probe pixels. Wrong words and missing pictures
 * are checked through the captured log as well.
 */
#include "gui/a_style.h"

#include "guidraw_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using GUI::Style;
using vexo_test::LogCapture;

// The 96 x 48 frame picture: a 3 x 3 grid of 32 x 16 cells. Red tells the cell (row by row),
// green the cell's left or right half, blue its top or bottom half, so a probe shows which part
// of which cell was drawn there.
uint32_t cellTexel(int column, int row, int halfX, int halfY)
{
    // Nine cells give red values from 20 to 220 in steps of 25, which stay distinct and fit in a
    // byte. The interior, column 1 and row 1, is cell 4 and has red 120.
    return 0xFF000000u | uint32_t(20 + (column + 3 * row) * 25) << 16
        | uint32_t(halfX ? 0xC0 : 0x40) << 8 | uint32_t(halfY ? 0xC0 : 0x40);
}

// Texel (50, 20) lies in column 1, row 1. It is 18 into the cell's width of 32 and 4 into its
// height of 16, so it belongs to the right and top halves.
uint32_t frameTexel(uint32_t x, uint32_t y)
{
    return cellTexel(int(x / 32), int(y / 16), (x % 32) >= 16, (y % 16) >= 8);
}

class StyleTest : public vexo_test::GuiDrawTest {
protected:
    void SetUp() override
    {
        // The base has to be set up before addImage, which comes from it. If the ASSERT then
        // fails, gtest skips the test body, so tests can rely on the picture.
        GuiDrawTest::SetUp();
        ASSERT_NE(addImage("cells", 96, 48, frameTexel), nullptr);
    }

    // Loads one style section and answers the style.
    Style* loadStyle(const std::string& name, const std::string& lines)
    {
        // The name serves for the section and for the file, so styles loaded in one test need
        // different names. lines must end with a line break, or the closing brace would land on
        // its last line.
        load("style " + name + "\n{\n" + lines + "}\n", name + ".agui");
        return m_gui->GetStyle(name);
    }
};

// Tiling and stretching are told apart by the half that a probe hits. At x 72 the top edge is 20
// in: a tile of 32 shows its right half there, while a cell stretched over 136 shows its left
// half. At x 182 it is 130 in, which is 2 into the fifth tile and so the left half again. That
// tile is cropped to 8 pixels, as 136 is four times 32 plus 8.
TEST_F(StyleTest, NinePartsFillTheTargetByTheirTypes)
{
    // Probe points of a frame drawn into (20, 20, 200, 100): the top and bottom edges span
    // x 52..187, the side edges y 36..103, the interior is 136 x 68 at (52, 36).
    struct Part {
        int column, row, halfX, halfY;
    };
    using Expect = std::optional<Part>;
    // An empty value means that nothing is drawn at the point and the background stays black.
    const Expect none;
    const struct {
        const char* what;
        int x, y;
        Expect tiled;     // EdgeGlobal tile, FillType stretch
        Expect stretched; // EdgeGlobal stretch, FillType tile
        Expect leftOut;   // EdgeGlobal none, FillType none
    } probes[] = {
        { "top-left corner", 22, 22, Part { 0, 0, 0, 0 }, Part { 0, 0, 0, 0 }, Part { 0, 0, 0, 0 } },
        { "top-left corner, far half", 40, 30, Part { 0, 0, 1, 1 }, Part { 0, 0, 1, 1 },
            Part { 0, 0, 1, 1 } },
        { "top-right corner", 190, 22, Part { 2, 0, 0, 0 }, Part { 2, 0, 0, 0 },
            Part { 2, 0, 0, 0 } },
        { "bottom-left corner", 22, 106, Part { 0, 2, 0, 0 }, Part { 0, 2, 0, 0 },
            Part { 0, 2, 0, 0 } },
        { "bottom-right corner", 215, 115, Part { 2, 2, 1, 1 }, Part { 2, 2, 1, 1 },
            Part { 2, 2, 1, 1 } },
        { "top edge, 20 in", 72, 22, Part { 1, 0, 1, 0 }, Part { 1, 0, 0, 0 }, none },
        { "top edge, last cropped tile", 182, 30, Part { 1, 0, 0, 1 }, Part { 1, 0, 1, 1 }, none },
        { "bottom edge, 20 in", 72, 106, Part { 1, 2, 1, 0 }, Part { 1, 2, 0, 0 }, none },
        { "left edge, 10 down", 22, 46, Part { 0, 1, 0, 1 }, Part { 0, 1, 0, 0 }, none },
        { "right edge, 10 down", 215, 46, Part { 2, 1, 1, 1 }, Part { 2, 1, 1, 0 }, none },
        { "interior, near corner", 72, 46, Part { 1, 1, 0, 0 }, Part { 1, 1, 1, 1 }, none },
        { "interior, far", 152, 86, Part { 1, 1, 1, 1 }, Part { 1, 1, 0, 0 }, none },
        { "outside left", 18, 60, none, none, none },
        { "outside below", 60, 121, none, none, none },
    };
    const struct {
        const char* lines;
        // Picks the column of the probe table that belongs to the configuration. The lambdas
        // capture nothing, so they convert to plain function pointers.
        Expect (*pick)(const decltype(probes[0])&);
    } configs[] = {
        { "EdgeGlobal tile\nFillType stretch\n", [](const auto& p) { return p.tiled; } },
        { "EdgeGlobal stretch\nFillType tile\n", [](const auto& p) { return p.stretched; } },
        { "EdgeGlobal none\nFillType none\n", [](const auto& p) { return p.leftOut; } },
    };
    int index = 0;
    for (const auto& config : configs) {
        SCOPED_TRACE(config.lines);
        // A new name for each round, frame0 to frame2, so a configuration does not get the style
        // of the one before.
        const std::string name = "frame" + std::to_string(index++);
        Style* style = loadStyle(name, std::string("Image cells\nAutoSlice all\n") + config.lines);
        ASSERT_NE(style, nullptr);
        // Starts from black again. The last configuration expects black where the earlier ones
        // have drawn edges and an interior.
        newScene();
        style->Draw({ 20, 20, 200, 100 }, 0xFFFFFFFF);
        for (const auto& probe : probes) {
            SCOPED_TRACE(probe.what);
            const Expect part = config.pick(probe);
            const uint32_t expected = part
                ? cellTexel(part->column, part->row, part->halfX, part->halfY)
                : kBlack;
            EXPECT_EQ(pixel(probe.x, probe.y), expected);
        }
    }
}

TEST_F(StyleTest, NarrowTargetDropsTheEdgesAndOverlapsTheCorners)
{
    Style* style = loadStyle("frame", "Image cells\nAutoSlice all\nEdgeGlobal tile\nFillType stretch\n");
    ASSERT_NE(style, nullptr);
    // Two corners of 32 side by side, and below two of 16 one above the other. The target of 50 x
    // 40 is too narrow but high enough.
    EXPECT_EQ(style->GetMinWidth(), 64);
    EXPECT_EQ(style->GetMinHeight(), 32);
    // 50 x 40: no room for the top and bottom edges nor the interior; the side edges keep 8 rows.
    style->Draw({ 20, 20, 50, 40 }, 0xFFFFFFFF);
    // The right corner starts at 20 + 50 - 32 = 38 and the left one reaches to 51, so both cover x
    // 45. The probe is 7 into the right corner, in its left half.
    EXPECT_EQ(pixel(45, 22), cellTexel(2, 0, 0, 0)); // the right corner drawn over the left
    EXPECT_EQ(pixel(22, 22), cellTexel(0, 0, 0, 0));
    // Between the corners remain the rows y 36..43, so this probe is 2 into the edge and shows the
    // cell's top half.
    EXPECT_EQ(pixel(22, 38), cellTexel(0, 1, 0, 0)); // left edge
    EXPECT_EQ(pixel(68, 38), cellTexel(2, 1, 1, 0)); // right edge
    // Nothing of the too-small interior spills out of the target.
    for (int x = 71; x < kWidth; x += 7)
        EXPECT_EQ(pixel(x, 40), kBlack) << x;
}

TEST_F(StyleTest, TintAndAlphaZero)
{
    Style* style = loadStyle("frame", "Image cells\nAutoSlice all\nEdgeGlobal tile\nFillType tile\n");
    ASSERT_NE(style, nullptr);
    style->Draw({ 20, 20, 100, 60 }, 0x00FFFFFF);
    // The frame is still black after this draw, so the next one needs no new scene.
    EXPECT_TRUE(frameIsBlack());
    style->Draw({ 20, 20, 100, 60 }, 0xFF0000FF);
    // The tint multiplies each channel: red and green become 0 and blue stays, which is the same
    // as masking the texel.
    EXPECT_EQ(pixel(22, 22), cellTexel(0, 0, 0, 0) & 0xFF0000FF);
}

TEST_F(StyleTest, AutoSliceCutsAThreeByThreeGrid)
{
    Style* all = loadStyle("all", "Image cells\nAutoSlice ALL\n");
    ASSERT_NE(all, nullptr);
    // "ALL" in capitals is taken as well and cuts up the whole picture: 96 / 3 by 48 / 3 gives
    // cells of 32 x 16.
    EXPECT_EQ(all->GetRect(Style::kTopLeft), (aRect { 0, 0, 32, 16 }));
    EXPECT_EQ(all->GetRect(Style::kTopRight), (aRect { 64, 0, 32, 16 }));
    EXPECT_EQ(all->GetRect(Style::kInterior), (aRect { 32, 16, 32, 16 }));
    EXPECT_EQ(all->GetRect(Style::kBottomLeft), (aRect { 0, 32, 32, 16 }));
    EXPECT_EQ(all->GetRect(Style::kRight), (aRect { 64, 16, 32, 16 }));

    // An area of 31 x 14 gives 10 x 4 cells (integer division).
    Style* area = loadStyle("area", "Image cells\nAutoSlice 10 4 31 14\n");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetRect(Style::kTopLeft), (aRect { 10, 4, 10, 4 }));
    EXPECT_EQ(area->GetRect(Style::kInterior), (aRect { 20, 8, 10, 4 }));
    // The last cell starts two cells in, at 10 + 20 and 4 + 8, and ends at x 40 and y 16. The
    // column and the two rows lost in the division belong to no cell.
    EXPECT_EQ(area->GetRect(Style::kBottomRight), (aRect { 30, 12, 10, 4 }));
}

// Rectangles given by hand, with each edge typed on its own. An edge or interior of type none
// ignores its rectangle even when the section has one, and a rectangle with three numbers gets 0
// for the height.
TEST_F(StyleTest, RectanglesOfPartsThatAreNeverDrawnAreNotRead)
{
    Style* style = loadStyle("frame", R"(Image cells
EdgeLeft stretch
EdgeTop none
EdgeRight tile
EdgeBottom Stretch
FillType none
TopLeft 1 2 10 5
TopRight 3 4 20 6
BottomLeft 5 6 12 7
BottomRight 7 8 8 9
Left 0 16 4
Top 9 9 9 9
Bottom 32 32 32
Interior 1 1 1 1
)");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetEdgeType(Style::kEdgeLeft), GUI::kFillStretch);
    EXPECT_EQ(style->GetEdgeType(Style::kEdgeTop), GUI::kFillNone);
    EXPECT_EQ(style->GetEdgeType(Style::kEdgeRight), GUI::kFillTile);
    EXPECT_EQ(style->GetEdgeType(Style::kEdgeBottom), GUI::kFillStretch);
    EXPECT_EQ(style->GetFillType(), GUI::kFillNone);
    EXPECT_EQ(style->GetRect(Style::kTopLeft), (aRect { 1, 2, 10, 5 }));
    EXPECT_EQ(style->GetRect(Style::kLeft), (aRect { 0, 16, 4, 0 }));
    EXPECT_EQ(style->GetRect(Style::kBottom), (aRect { 32, 32, 32, 0 }));
    EXPECT_EQ(style->GetRect(Style::kRight), aRect {}); // not given: 0
    EXPECT_EQ(style->GetRect(Style::kTop), aRect {});   // edge none: not read
    EXPECT_EQ(style->GetRect(Style::kInterior), aRect {});
    // The larger of the two corner pairs counts: 10 + 20 at the top against 12 + 8 at the bottom.
    EXPECT_EQ(style->GetMinWidth(), 30);
    // Again the larger pair: 6 + 9 on the right against 5 + 7 on the left.
    EXPECT_EQ(style->GetMinHeight(), 15);
}

TEST_F(StyleTest, InvalidTypeWordsAreLoggedAndKeepTheDefaults)
{
    LogCapture log;
    // Only the top edge has a type. The other words are missing, are read as empty and are logged,
    // but the style is still made.
    Style* bare = loadStyle("bare", "Image cells\nEdgeTop tile\n");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(log.contains("Style::MakeFromScript - invalid EdgeLeft = ''"));
    EXPECT_FALSE(log.contains("invalid EdgeTop"));
    EXPECT_TRUE(log.contains("Style::MakeFromScript - invalid EdgeRight = ''"));
    EXPECT_TRUE(log.contains("Style::MakeFromScript - invalid EdgeBottom = ''"));
    EXPECT_TRUE(log.contains("Style::MakeFromScript - invalid FillType = ''"));
    EXPECT_EQ(bare->GetEdgeType(Style::kEdgeTop), GUI::kFillTile);
    EXPECT_EQ(bare->GetEdgeType(Style::kEdgeLeft), GUI::kFillNone);
    EXPECT_EQ(bare->GetFillType(), GUI::kFillNone);

    Style* global = loadStyle("global", "Image cells\nEdgeGlobal ribbon\nFillType tiles\n");
    ASSERT_NE(global, nullptr);
    // The message says EdgeType although the section's key is EdgeGlobal.
    EXPECT_TRUE(log.contains("Style::MakeFromScript - invalid EdgeType = 'ribbon'"));
    EXPECT_TRUE(log.contains("Style::MakeFromScript - invalid FillType = 'tiles'"));
    // EdgeGlobal given (even invalid) means the single edges are not read.
    EXPECT_EQ(log.count("Style::MakeFromScript - invalid EdgeLeft"), 1u);
    // The invalid global word leaves the edges at none, the same result as a missing one.
    EXPECT_EQ(global->GetEdgeType(Style::kEdgeBottom), GUI::kFillNone);
}

// A style without a picture is still created, so loadStyle answers a valid pointer and Draw has to
// cope with the null image.
TEST_F(StyleTest, MissingImageIsLoggedAndDrawsNothing)
{
    LogCapture log;
    Style* unnamed = loadStyle("unnamed", "AutoSlice all\nEdgeGlobal tile\nFillType tile\n");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(log.contains("GUI::Server::GetImage - image \"\" not found!"));
    Style* unknown = loadStyle("unknown", "Image nothing\nAutoSlice all\n");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(log.contains("GUI::Server::GetImage - image \"nothing\" not found!"));
    EXPECT_EQ(unknown->GetImage(), nullptr);
    // The grid is cut from the size of the picture, so without one AutoSlice leaves the rectangles
    // at 0.
    EXPECT_EQ(unknown->GetRect(Style::kInterior), aRect {});
    // This style has its edges and fill set to tile, so the black frame comes from the missing
    // picture and not from parts switched off.
    unnamed->Draw({ 0, 0, 100, 100 }, 0xFFFFFFFF);
    unknown->Draw({ 0, 0, 100, 100 }, 0xFFFFFFFF);
    EXPECT_TRUE(frameIsBlack());
}

} // namespace
