/*
 * Exercises the image button and the state, colour and caption handling it shares with its base. A
 * test registers its pictures in a ControlHarness, loads layout text naming them, drives the mouse
 * and then compares getters or rendered pixels with worked-out values. Pictures have to be
 * registered before the layout that refers to them is loaded. Pixel tests first park the cursor
 * outside the button, so that the normal state is the starting point, and litBox reduces a
 * rendered block to the rectangle that was drawn on.
 */
#include "gui/a_button.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vexo_test::ControlHarness;
using vexo_test::EventCounter;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kYellow = 0xFFFFFF00;

// The smallest rectangle holding every pixel that is not black; width 0 when there is none.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Takes the pixels row by row, `width` to a row, and adds the origin to the result, so a block
// rendered from (90, 90) gives a box in the same coordinates as the layout.
Box litBox(const std::vector<uint32_t>& pixels, int width, int originX, int originY)
{
    // The starting values lie outside the range on the far side, so the first lit pixel replaces
    // all four and a single pixel gives a 1 x 1 box.
    int left = width, top = 1 << 30, right = -1, bottom = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The whole ARGB word is compared, so a pixel with black colour bytes but another alpha
        // counts as lit.
        if (pixels[i] == kBlack)
            continue;
        const int x = int(i % size_t(width));
        const int y = int(i / size_t(width));
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // `right` is still -1 only when no pixel was lit; the early return keeps the starting values
    // out of the subtraction below.
    if (right < 0)
        return {};
    // Both edges are inclusive, hence the + 1: columns 10 to 25 give a width of 16.
    return { originX + left, originY + top, right - left + 1, bottom - top + 1 };
}

// Compares the four bytes one by one, alpha included, so a small rounding difference in one
// component cannot carry into the next. The bytes are made signed before subtracting, so the
// difference may be negative.
bool near(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

// A vertical strip of four 8 x 8 glyphs in the strip's order: normal, pushed, hover, disabled.
void addStrip(ControlHarness& h)
{
    h.addBands("strip", 8, 8, { kRed, kGreen, kBlue, kYellow });
}

TEST(ImageButtonDraw, EachStateShowsItsGlyphStretchedToTheWidget)
{
    ControlHarness h(true);
    addStrip(h);
    h.load("imagebutton btn\n{\n AreaRect 10 10 16 16\n Image strip\n}\n");
    auto* btn = h.find<GUI::ImageButton>("btn");
    ASSERT_NE(btn, nullptr);
    // Far outside the button's 10..25, so the first picture is the normal one and not hover.
    h.moveTo(300, 300);

    // Stretched twice: the glyph covers 10..25 on both axes and nothing beyond.
    const Box normal = litBox(h.render(0, 0, 40, 40), 40, 0, 0);
    EXPECT_EQ(normal.x, 10);
    EXPECT_EQ(normal.y, 10);
    EXPECT_EQ(normal.width, 16);
    EXPECT_EQ(normal.height, 16);
    EXPECT_EQ(h.renderPixel(17, 17), kRed);

    // The layout sets no FadeInTime and no time is stepped here, so the hover glyph is expected at
    // full strength at once.
    h.moveTo(17, 17);
    EXPECT_EQ(h.renderPixel(17, 17), kBlue) << "hover";
    h.press(17, 17);
    EXPECT_EQ(h.renderPixel(17, 17), kGreen) << "pushed";
    // The cursor has not moved, so letting go leads back to hover and not to normal.
    h.release();
    EXPECT_EQ(h.renderPixel(17, 17), kBlue) << "released over the button";
    h.press(17, 17, 2); // the right button does not push
    EXPECT_FALSE(btn->IsPushed());
    EXPECT_EQ(h.renderPixel(17, 17), kBlue);
    h.release();

    // The cursor is still over the button, so this also shows that disabled goes before hover.
    btn->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(17, 17), kYellow) << "disabled";
    // Disabled through an ancestor counts the same.
    btn->SetEnabled(true);
    // The button itself is enabled again at this point; only the root above it is disabled.
    h.server->GetRoot()->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(17, 17), kYellow);
}

TEST(ImageButtonDraw, HoverImageFadesInOverTheNormalOneWithAFadeTime)
{
    ControlHarness h(true);
    addStrip(h);
    h.load("imagebutton btn\n{\n AreaRect 10 10 8 8\n Image strip\n FadeInTime 1\n}\n");
    h.moveTo(300, 300);
    h.moveTo(12, 12);
    h.step(0.48f); // hover level 0.5
    const uint32_t mixed = h.renderPixel(12, 12);
    // Half of opaque blue over opaque red leaves 127.5 in both components; the tolerance accepts
    // either rounding, 7F or 80.
    EXPECT_TRUE(near(mixed, 0xFF7F0080)) << std::hex << mixed;
}

TEST(ImageButtonDraw, ZeroSizeTakesTheNormalRectangle)
{
    ControlHarness h;
    addStrip(h);
    h.load("imagebutton fit\n{\n AreaRect 0 0 0 0\n Image strip\n}\n"
           "imagebutton wide\n{\n AreaRect 0 0 30 0\n Image strip\n}\n");
    EXPECT_EQ(h.find("fit")->GetWidth(), 8);
    EXPECT_EQ(h.find("fit")->GetHeight(), 8);
    // Each axis is decided separately: the given width 30 stays, and only the zero height is taken
    // from the 8 x 8 normal rectangle.
    EXPECT_EQ(h.find("wide")->GetWidth(), 30);
    EXPECT_EQ(h.find("wide")->GetHeight(), 8);
}

TEST(ImageButtonProperties, GlyphStripsAreCutByLayoutAndCount)
{
    struct Case {
        // Property lines pasted into the button's section after its AreaRect.
        const char* lines;
        // Expected x, y, width, height of normal, pushed, hover and disabled; a width of -1
        // means the slot stays empty.
        int rects[4][4];
        // Whether the invalid layout message is expected. It is compared in both directions, so a
        // valid case that logs it fails too.
        bool logsLayout;
    };
    // The strip picture is 8 x 32, and the count divides the chosen rectangle along the layout's
    // direction. Vertically, ImageRect 0 8 8 16 with two glyphs gives heights of 16 / 2 = 8
    // starting at y 8 and 16; horizontally, four glyphs are 8 / 4 = 2 wide and the full 32 high.
    // An unknown layout word still leaves the single glyph with the whole picture, as does a state
    // image given without a rectangle.
    const Case cases[] = {
        { "Image strip", { { 0, 0, 8, 8 }, { 0, 8, 8, 8 }, { 0, 16, 8, 8 }, { 0, 24, 8, 8 } }, false },
        // Two glyphs in the 32-pixel strip: normal gets the top half, pushed the bottom half.
        { "Image strip\n GlyphCount 2",
            { { 0, 0, 8, 16 }, { 0, 16, 8, 16 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 } }, false },
        { "Image strip\n ImageRect 0 8 8 16\n GlyphCount 2",
            { { 0, 8, 8, 8 }, { 0, 16, 8, 8 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 } }, false },
        { "Image strip\n Layout HORIZONTAL\n GlyphCount 4",
            { { 0, 0, 2, 32 }, { 2, 0, 2, 32 }, { 4, 0, 2, 32 }, { 6, 0, 2, 32 } }, false },
        { "Image strip\n Layout diagonal\n GlyphCount 1",
            { { 0, 0, 8, 32 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 } }, true },
        { "Image strip\n GlyphCount 0",
            { { 0, 0, -1, 0 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 } }, false },
        // A single state image replaces what the strip gave, with its own rectangle.
        { "Image strip\n HoverImage strip\n HoverRect 1 2 3 4",
            { { 0, 0, 8, 8 }, { 0, 8, 8, 8 }, { 1, 2, 3, 4 }, { 0, 24, 8, 8 } }, false },
        { "PushedImage strip",
            { { 0, 0, -1, 0 }, { 0, 0, 8, 32 }, { 0, 0, -1, 0 }, { 0, 0, -1, 0 } }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ControlHarness h;
        addStrip(h);
        // Has to exist before the layout is loaded, because the message is logged during the load.
        vexo_test::LogCapture log;
        h.load(std::string("imagebutton btn\n{\n AreaRect 0 0 8 8\n ") + c.lines + "\n}\n");
        auto* btn = h.find<GUI::ImageButton>("btn");
        ASSERT_NE(btn, nullptr);
        const aImage* images[4]
            = { btn->GetNormalImage(), btn->GetPushedImage(), btn->GetHoverImage(), btn->GetDisabledImage() };
        const aRect rects[4]
            = { btn->GetNormalRect(), btn->GetPushedRect(), btn->GetHoverRect(), btn->GetDisabledRect() };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // For an empty slot only the missing image is checked; its rectangle is left open.
            if (c.rects[i][2] < 0) {
                EXPECT_EQ(images[i], nullptr);
                continue;
            }
            // A failure here ends the whole test, not just this case, since the rectangles mean
            // nothing without an image.
            ASSERT_NE(images[i], nullptr);
            EXPECT_EQ(rects[i].x, c.rects[i][0]);
            EXPECT_EQ(rects[i].y, c.rects[i][1]);
            EXPECT_EQ(rects[i].width, c.rects[i][2]);
            EXPECT_EQ(rects[i].height, c.rects[i][3]);
        }
        EXPECT_EQ(log.contains("ImageButton::EndFillProperties - invalid layout type 'diagonal'"),
            c.logsLayout);
    }
}

TEST(ImageButtonProperties, MissingStateImagesDrawTheNormalOne)
{
    ControlHarness h(true);
    // Only two bands, cut into normal and pushed, so the hover and disabled slots stay empty and
    // both states must fall back to red.
    h.addBands("two", 8, 8, { kRed, kGreen });
    vexo_test::LogCapture log;
    h.load("imagebutton btn\n{\n AreaRect 10 10 8 8\n Image two\n GlyphCount 2\n}\n"
           "imagebutton ghost\n{\n AreaRect 30 10 8 8\n NormalImage nothing\n}\n");
    // An unknown picture name is logged and the button still loads; it then draws nothing, as the
    // last check of this test shows.
    EXPECT_TRUE(log.contains("GUI::Server::GetImage - image \"nothing\" not found!"));
    h.moveTo(12, 12);
    EXPECT_EQ(h.renderPixel(12, 12), kRed) << "hover without a hover image";
    h.find("btn")->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(12, 12), kRed) << "disabled without a disabled image";
    EXPECT_EQ(h.renderPixel(32, 12), kBlack) << "no image at all";
}

// A picture 8 x 4: columns 4-5 are transparent, every other pixel opaque. The buttons show the
// source rectangle (4, 0, 4, 4) stretched twice, so the left half of each is see-through.
class ImageButtonHitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint32_t> argb(8 * 4, kRed);
        for (int y = 0; y < 4; ++y)
            argb[size_t(y) * 8 + 4] = argb[size_t(y) * 8 + 5] = 0x00000000;
        h.addImage("holes", 8, 4, argb);
    }
    GUI::ImageButton* load(const std::string& extra)
    {
        // Both widgets cover the button's area, so a hit that reaches `under` there proves the
        // button let it through. `extra` goes directly before the closing brace and must therefore
        // end with a line break.
        h.load("widget under\n{\n AreaRect 0 0 100 100\n}\n"
               "imagebutton btn\n{\n AreaRect 20 20 8 8\n NormalImage holes\n"
               " NormalRect 4 0 4 4\n TransparentAlpha 128\n"
            + extra + "}\n");
        return h.find<GUI::ImageButton>("btn");
    }
    ControlHarness h;
};

TEST_F(ImageButtonHitTest, PointsMapThroughTheSourceRectangleAndTheStretch)
{
    GUI::ImageButton* btn = load("");
    ASSERT_NE(btn, nullptr);
    // (x, y) widget-relative → source pixel (4 + x / 2, y / 2).
    EXPECT_TRUE(btn->IsTransparentAt(0, 0));
    // (3, 7) maps to source pixel (5, 3), the last transparent column; one step right, x = 4 maps
    // to column 6, which is opaque.
    EXPECT_TRUE(btn->IsTransparentAt(3, 7));
    EXPECT_FALSE(btn->IsTransparentAt(4, 0));
    EXPECT_FALSE(btn->IsTransparentAt(7, 7));

    // The GUI's hit search passes through the transparent half to the widget beneath.
    GUI::Widget* root = h.server->GetRoot();
    // (21, 21) is (1, 1) within the button and maps to source pixel (4, 0), a hole; (26, 26) is
    // (6, 6) and maps to the opaque (7, 3).
    EXPECT_EQ(root->FindWidgetAt(21, 21, true, true), h.find("under"));
    EXPECT_EQ(root->FindWidgetAt(26, 26, true, true), btn);
}

TEST_F(ImageButtonHitTest, WidgetAlphaScalesThePixelAlpha)
{
    GUI::ImageButton* btn = load(" Alpha 0.4\n");
    ASSERT_NE(btn, nullptr);
    // 255 x 0.4 = 102, below 128.
    EXPECT_TRUE(btn->IsTransparentAt(7, 7));
    // 255 x 0.6 = 153, which reaches the threshold of 128, so the same point is solid again.
    btn->SetAlpha(0.6f);
    EXPECT_FALSE(btn->IsTransparentAt(7, 7));
}

TEST_F(ImageButtonHitTest, RotatedOrImagelessButtonsAreNeverTransparent)
{
    GUI::ImageButton* rotated = load(" RotAngle 90\n");
    ASSERT_NE(rotated, nullptr);
    // The same point is transparent without the rotation, as the first test of this fixture shows.
    EXPECT_FALSE(rotated->IsTransparentAt(0, 0));

    GUI::ImageButton bare("bare");
    EXPECT_FALSE(bare.IsTransparentAt(0, 0));
}

TEST(ButtonBaseColors, TextColorReadsFourWordsAndSingleColoursOverrideIt)
{
    ControlHarness h;
    h.load("imagebutton two\n{\n TextColor ff000000 ffff0000\n}\n"
           "imagebutton mixed\n{\n TextColor ff000000 ffff0000 ff00ff00 ff0000ff\n"
           " TextPushedColor 80123456\n}\n");
    auto* two = h.find<GUI::ImageButton>("two");
    auto* mixed = h.find<GUI::ImageButton>("mixed");
    ASSERT_NE(two, nullptr);
    ASSERT_NE(mixed, nullptr);

    EXPECT_EQ(two->GetTextColor(), 0xFF000000u);
    two->SetEnabled(false);
    // The disabled colour is the fourth word, which this layout leaves out.
    EXPECT_EQ(two->GetTextColor(), 0x00000000u) << "missing words read as 0";

    // No button is set on the arguments; the pushed colour below shows that the default counts as
    // the left one.
    GUI::MouseEventArgs left(mixed);
    mixed->OnMouseDown(left);
    EXPECT_EQ(mixed->GetTextColor(), 0x80123456u);
    mixed->OnMouseUp(left);
    mixed->SetEnabled(false);
    EXPECT_EQ(mixed->GetTextColor(), 0xFF0000FFu) << "disabled wins";
}

TEST(ButtonBaseColors, HoverLevelBlendsNormalTowardsHover)
{
    ControlHarness h;
    h.load("imagebutton btn\n{\n AreaRect 0 0 20 20\n FadeInTime 1\n"
           " TextNormalColor ff000000\n TextHoverColor 00ff0000\n}\n");
    auto* btn = h.find<GUI::ImageButton>("btn");
    ASSERT_NE(btn, nullptr);
    h.moveTo(300, 300);
    h.moveTo(5, 5);
    h.step(0.48f);
    // Checked first, because the exact colour below depends on this level.
    ASSERT_NEAR(btn->GetHoverLevel(), 0.5f, 1e-4f);
    // Each component: normal + (hover − normal) × 0.5, rounded.
    EXPECT_EQ(btn->GetTextColor(), 0x80800000u);
}

TEST(ButtonBasePush, LeftButtonPushesUntilReleasedWherever)
{
    ControlHarness h;
    h.load("imagebutton btn\n{\n AreaRect 0 0 20 20\n}\n");
    auto* btn = h.find<GUI::ImageButton>("btn");
    ASSERT_NE(btn, nullptr);
    EventCounter clicks(*btn, "Click");

    h.press(5, 5);
    EXPECT_TRUE(btn->IsPushed());
    h.moveTo(200, 200); // leaving with the button held keeps it pushed
    EXPECT_TRUE(btn->IsPushed());
    // Letting go outside ends the push but raises no Click; that takes both press and release over
    // the button, as in the click that follows.
    h.release();
    EXPECT_FALSE(btn->IsPushed());
    EXPECT_EQ(clicks.count, 0) << "released outside";

    h.click(5, 5);
    EXPECT_EQ(clicks.count, 1);
}

// The caption of a button 40 x 40 at (100, 100) with the one-glyph font (4 x 10 cells).
class ButtonCaption : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = h.makeFont(10);
        h.load("imagebutton btn\n{\n AreaRect 100 100 40 40\n TextNormalColor ffff0000\n"
               " TextPushedColor ff00ff00\n TextPushOffset 2 3\n}\n");
        btn = h.find<GUI::ImageButton>("btn");
        ASSERT_NE(btn, nullptr);
        // The button gets a bare pointer while the fixture owns the font, so the font must stay
        // alive as long as captions are drawn.
        btn->SetFont(font.get());
        h.moveTo(500, 500);
    }
    // The block reaches 10 pixels past the button on every side, so a misplaced caption is still
    // caught. The button has no image, which leaves the caption as the only thing lit.
    Box caption() { return litBox(h.render(90, 90, 60, 60), 60, 90, 90); }

    ControlHarness h{ true };
    std::unique_ptr<aFont> font;
    GUI::ImageButton* btn = nullptr;
};

TEST_F(ButtonCaption, TwoCentredLinesStartAtTheMiddleLessHalfTheirHeight)
{
    btn->SetText(L"A\nA");
    const Box box = caption();
    EXPECT_EQ(box.x, 118); // (40 − 4) / 2
    EXPECT_EQ(box.y, 110); // (40 − 2 × 10) / 2
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 20);
    EXPECT_EQ(h.renderPixel(119, 115), kRed);

    // Pushed: moved by the push offset and drawn in the pushed colour.
    h.press(119, 115);
    const Box pushed = caption();
    // 118 + 2 and 110 + 3, the push offset added to the position above.
    EXPECT_EQ(pushed.x, 120);
    EXPECT_EQ(pushed.y, 113);
    EXPECT_EQ(h.renderPixel(121, 118), kGreen);
    h.release();
}

TEST_F(ButtonCaption, AlignmentsExtentAndLineSpacing)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> properties;
        int x, y, height;
    };
    // The text block is 4 x 20 in a button covering 100..139. Left and top give 100 + 3 and 100 +
    // 5; right and bottom give 140 - 3 - 4 = 133 and 140 - 5 - 20 = 115. With spacing 4 each line
    // takes 14, so the block starts at 100 + (40 - 28) / 2 = 106, but only 10 + 4 + 10 = 24 rows
    // lie between the first and last lit one, as the space after the second line stays black.
    const Case cases[] = {
        { { { "TextHorzAlign", "left" }, { "TextVertAlign", "top" }, { "TextExtent", "3 5" } },
            103, 105, 20 },
        { { { "TextHorzAlign", "RIGHT" }, { "TextVertAlign", "bottom" }, { "TextExtent", "3 5" } },
            133, 115, 20 },
        // Unknown words mean left and top.
        { { { "TextHorzAlign", "middle" }, { "TextVertAlign", "middle" }, { "TextExtent", "3 5" } },
            103, 105, 20 },
        // The extent is ignored when centred; spacing adds to every line's height (block 28).
        { { { "TextHorzAlign", "center" }, { "TextVertAlign", "center" }, { "TextExtent", "7 7" },
              { "LineSpacing", "4" } },
            118, 106, 24 },
    };
    btn->SetText(L"A\nA");
    // One button runs through the cases in order, so each sets both alignments and the extent
    // itself. LineSpacing comes only in the last case, which keeps it out of the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties.front().second);
        btn->BeginFillProperties();
        for (const auto& [key, value] : c.properties)
            btn->Set(key, value);
        btn->EndFillProperties();
        const Box box = caption();
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.height, c.height);
    }
}

TEST_F(ButtonCaption, NoFontOrNoTextDrawsNothing)
{
    EXPECT_EQ(caption().width, 0) << "empty text";
    btn->SetText(L"A");
    // The text stays set, so the missing font alone must keep the caption from being drawn.
    btn->SetFont(nullptr);
    EXPECT_EQ(caption().width, 0) << "no font";
}

TEST(ButtonClasses, NamesAndKinds)
{
    GUI::ImageButton btn("b");
    EXPECT_EQ(btn.GetClassName(), "ImageButton");
    EXPECT_TRUE(btn.IsKindOf("ImageButton"));
    EXPECT_TRUE(btn.IsKindOf("ButtonBase"));
    EXPECT_FALSE(btn.IsKindOf("imagebutton")) << "kinds compare with case";
    // The button is used as a GUI::Widget in the hit tests, yet the kind check does not answer to
    // that name.
    EXPECT_FALSE(btn.IsKindOf("Widget"));
}

} // namespace
