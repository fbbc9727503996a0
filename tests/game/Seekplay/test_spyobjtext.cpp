/*
 * Pins down how CSpyObjStrLine, a single anchored text line, and CSpyObjText, a block that draws
 * through a GUI::StaticText, measure, draw, copy and save themselves. Each test builds an object
 * from "Key = value" lines, calls Reset, changes zoom, text or colour, and then reads getters,
 * recorded quads, log lines or payload bytes. Reset comes before those changes because it fetches
 * the text from the string tables again and applies the default zoom. Drawing checks sit between
 * beginScene and endScene, with the recorder emptied just before the call under test.
 */
#include "Seekplay/SpyObjStrLine.h"
#include "Seekplay/SpyObjText.h"

#include "game/Seekplay/spyobj_fixture.h"
#include "gfx/a_font.h"
#include "gui/a_statictext.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using spyobj_test::DrawnQuad;

// Runs SaveSelf into a temporary writer and copies the bytes out, because the writer's buffer ends
// with this function. The result is the object's own record alone, so it can be compared byte for
// byte or cut short at will.
std::vector<uint8_t> payloadOf(CSpyObject& object)
{
    SaveLoadSystem system;
    aByteWriter out;
    object.SaveSelf(system, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The 38 base bytes of an object at (1, 2), zoom 1, colour FFFFFFFF, alpha 1, angle 0, pivot
// (30, 10), not in the inventory, not paused.
const std::vector<uint8_t> kBase = {
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, // position 1, 2
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, // zoom 1, 1
    0xFF, 0xFF, 0xFF, 0xFF, // colour
    0x00, 0x00, 0x80, 0x3F, // alpha 1
    0x00, 0x00, 0x00, 0x00, // angle 0
    0x00, 0x00, 0xF0, 0x41, 0x00, 0x00, 0x20, 0x41, // pivot 30, 10
    0x00, 0x00, // in inventory, paused
};

// The first argument is taken by value so that appending works on a copy and the constant kBase
// stays intact for the next comparison. Calls can be nested to add text units first and colour
// after them.
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds the font "Main" to the base fixture and offers factories for both object kinds. The
// unique_ptr results belong to the test, while m_font is a borrowed pointer to the font the GUI
// hands out, the same one the objects find by name.
class SpyObjTextTest : public spyobj_test::SpyObjTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since addFont and m_gui come from it, and the font must
        // be added before it can be looked up. A failed ASSERT here makes gtest skip the test
        // body, so no test runs with a null m_font.
        SpyObjTest::SetUp();
        addFont();
        m_font = m_gui->GetFont("Main");
        ASSERT_NE(m_font, nullptr);
    }

    std::unique_ptr<CSpyObjStrLine> line(const std::string& keys)
    {
        return create<CSpyObjStrLine>("strline", "line", keys);
    }
    std::unique_ptr<CSpyObjText> text(const std::string& keys, const std::string& name = "block")
    {
        return create<CSpyObjText>("text", name, keys);
    }

    // Picks glyphs out of all recorded quads by the texture they were drawn with. The font's
    // texture is asked for on each call, and the list reflects what was drawn since the last
    // forget().
    std::vector<DrawnQuad> glyphs() const
    {
        return quadsOf(m_font->getData()->getTexture()->getTexture());
    }
    // What remains after the glyphs are taken away, such as the box behind a line. Untextured
    // shapes recorded as primitives are not counted here.
    size_t otherQuads() const { return recorder().quads.size() - glyphs().size(); }

    aFont* m_font = nullptr;
};

// --- The text line ------------------------------------------------------------------------------

TEST_F(SpyObjTextTest, StrLineAnchorsTheTextInsideTheBorders)
{
    // At FontSize 0.9 the font is drawn at scale (zoom x + zoom y) x 5/9 x 0.9 = zoom, so "AB"
    // is 8 x 8 pixels times the zoom.
    struct Case {
        const char* horz;
        const char* vert;
        float zoom;
        float left; // of the first glyph
        float top;
    };
    // Expected edges are written as position, then area, border and text size, each times the
    // zoom. For right at zoom 2 that is 20 + 120 - 10 - 16 = 114: the area 60, border 5 and text
    // width 8 are all doubled, while the position 20 is not. Empty format words behave as left and
    // top.
    const Case cases[] = {
        { "left", "top", 1.f, 20 + 5, 30 + 3 },
        { "center", "center", 1.f, 20 + 30 - 4, 30 + 10 - 4 },
        { "right", "bottom", 1.f, 20 + 60 - 5 - 8, 30 + 20 - 3 - 8 },
        { "", "", 1.f, 20 + 5, 30 + 3 },
        { "left", "bottom", 2.f, 20 + 10, 30 + 40 - 6 - 16 },
        { "center", "top", 2.f, 20 + 60 - 8, 30 + 6 },
        { "right", "center", 2.f, 20 + 120 - 10 - 16, 30 + 20 - 8 },
    };
    for (const Case& c : cases) {
        auto object = line(std::string("X = 20\nY = 30\nWidth = 60\nHeight = 20\nColor = 0\n")
            + "Font = Main\nFontSize = 0.9\nHorzBorders = 5\nVertBorders = 3\nHorzFormat = "
            + c.horz + "\nVertFormat = " + c.vert + "\n");
        // Reset goes first because it would replace both the zoom and the text set below. The
        // third argument of SetZoom is false so that the position stays at (20, 30) rather than
        // shifting to keep the centre.
        object->Reset();
        object->SetZoom(c.zoom, c.zoom, false);
        object->SetText(L"AB");
        ASSERT_TRUE(graph().beginScene());
        recorder().forget();
        object->RenderText();
        const auto drawn = glyphs();
        ASSERT_EQ(drawn.size(), 2u) << c.horz << " " << c.vert;
        EXPECT_NEAR(drawn[0].left(), c.left, 1e-3) << c.horz << " " << c.vert << " zoom " << c.zoom;
        EXPECT_NEAR(drawn[0].top(), c.top, 1e-3) << c.horz << " " << c.vert << " zoom " << c.zoom;
        EXPECT_NEAR(drawn[0].height(), 8.f * c.zoom, 1e-3);
        graph().endScene();
    }
}

// Uneven zoom takes the mean of the two axes: for 2 and 1 the size is (2 + 1) x 5/9 x 0.9 = 1.5,
// which makes the 8 pixel glyph 12 high. A size taken from one axis alone would give 16 or 8.
TEST_F(SpyObjTextTest, StrLineFontSizeFollowsBothZoomAxes)
{
    auto object = line("X = 0\nY = 0\nWidth = 100\nHeight = 40\nColor = 0\nFont = Main\n"
                       "FontSize = 0.9\n");
    object->Reset();
    object->SetText(L"A");
    ASSERT_TRUE(graph().beginScene());
    const struct {
        float zoomX, zoomY, height;
    } cases[] = { { 1.f, 1.f, 8.f }, { 2.f, 1.f, 12.f }, { 0.5f, 0.5f, 4.f } };
    for (const auto& c : cases) {
        object->SetZoom(c.zoomX, c.zoomY, false);
        recorder().forget();
        object->RenderText();
        ASSERT_EQ(glyphs().size(), 1u);
        EXPECT_NEAR(glyphs()[0].height(), c.height, 1e-3) << c.zoomX << " " << c.zoomY;
        // The shared font is left at the size the line set.
        EXPECT_NEAR(m_font->getSize(), c.height / 8.f, 1e-5);
    }
    graph().endScene();
}

// The warning belongs to each SetText call, not to a change of text, so setting the same long text
// twice counts twice. Four letters need 4 x 4 = 16 pixels and just fit; five need 20 and do not.
// An oversized text is still stored.
TEST_F(SpyObjTextTest, StrLineWarnsOncePerSetTextThatDoesNotFit)
{
    // 20 x 10 less the borders leaves 16 x 10 for 4 x 8 glyphs.
    auto object = line("X = 0\nY = 0\nWidth = 20\nHeight = 10\nFont = Main\nHorzBorders = 2\n");
    object->Reset();
    // Compares whole log lines, object name included, and counts from the start of the capture, so
    // the expected numbers below accumulate. The second object is also called "line" and therefore
    // adds to the same count.
    auto countWarnings = [](const vexo_test::LogCapture& log) {
        const auto lines = log.lines();
        return std::count(lines.begin(), lines.end(),
            "CSpyObjStrLine::SetText(). Warning, set text for object 'line' is too big!");
    };
    vexo_test::LogCapture log;
    object->SetText(L"ABCD"); // 16 wide: fits
    EXPECT_EQ(countWarnings(log), 0);
    object->SetText(L"ABCDE");
    EXPECT_EQ(countWarnings(log), 1);
    EXPECT_EQ(object->GetText(), L"ABCDE"); // kept all the same
    object->SetText(L"ABCDE");
    EXPECT_EQ(countWarnings(log), 2);
    object->SetText(L"");
    EXPECT_EQ(countWarnings(log), 2);
    // The measure is unzoomed, the area is not: at zoom 2 five letters fit.
    object->SetZoom(2.f, 2.f, false);
    // At zoom 2 the area is 40 wide before borders, while the five letters are still measured as
    // 20. The count thus stays at 2, although the same text warned at zoom 1.
    object->SetText(L"ABCDE");
    EXPECT_EQ(countWarnings(log), 2);

    // Too low: the line height is 8 whatever the text, so even the empty text of Reset
    // warns.
    auto low = line("X = 0\nY = 0\nWidth = 100\nHeight = 7\nFont = Main\n");
    low->Reset();
    EXPECT_EQ(countWarnings(log), 3);
    low->SetText(L"A");
    EXPECT_EQ(countWarnings(log), 4);
}

// Leaving Color out gives an opaque white box, and Color = 0 suppresses the box quad altogether.
// The text is drawn by RenderText in either case, independently of what Render did.
TEST_F(SpyObjTextTest, StrLineColourZeroDrawsOnlyTheText)
{
    const std::string keys
        = "X = 10\nY = 10\nWidth = 40\nHeight = 20\nFont = Main\nFontSize = 0.9\n";
    auto boxed = line(keys);
    auto bare = line(keys + "Color = 0\n");
    for (auto* object : { boxed.get(), bare.get() }) {
        object->Reset();
        object->SetText(L"A");
    }
    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    boxed->Render();
    boxed->RenderText();
    EXPECT_EQ(otherQuads(), 1u);
    EXPECT_EQ(glyphs().size(), 1u);
    EXPECT_EQ(pixel(40, 25), 0xFFFFFFFFu); // the white box, away from the glyph
    // The box covers x 10 to 49 and y 10 to 29, so (50, 30) is the first pixel past its corner. It
    // has to stay black, which shows that the right and bottom edges are exclusive.
    EXPECT_EQ(pixel(50, 30), 0xFF000000u);
    graph().endScene();

    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    bare->Render();
    bare->RenderText();
    EXPECT_EQ(otherQuads(), 0u);
    EXPECT_EQ(glyphs().size(), 1u);
    EXPECT_EQ(pixel(40, 25), 0xFF000000u);
    EXPECT_EQ(pixel(12, 12), 0xFFFFFFFFu); // the glyph
    graph().endScene();
}

// Object alpha multiplies the alpha byte of TextColor and leaves the colour channels alone. With
// 0x80 = 128, alpha 0.25 gives 32 = 0x20 and 1.5 gives 192 = 0xC0. Alpha 2.5 would give 320 and is
// held at 255 instead of wrapping round in the byte.
TEST_F(SpyObjTextTest, StrLineTextColourIsScaledByTheObjectAlpha)
{
    auto object = line("X = 0\nY = 0\nWidth = 40\nHeight = 20\nColor = 0\nFont = Main\n"
                       "TextColor = 80FF0000\n");
    object->Reset();
    EXPECT_EQ(object->GetTextColor(), 0x80FF0000u);
    object->SetText(L"A");
    ASSERT_TRUE(graph().beginScene());
    const struct {
        float alpha;
        uint32_t argb;
    } cases[] = { { 1.f, 0x80FF0000 }, { 0.25f, 0x20FF0000 }, { 1.5f, 0xC0FF0000 },
        { 2.5f, 0xFFFF0000 } };
    for (const auto& c : cases) {
        object->SetAlpha(c.alpha);
        recorder().forget();
        object->RenderText();
        ASSERT_EQ(glyphs().size(), 1u);
        EXPECT_EQ(glyphs()[0].v[0].argb, c.argb) << c.alpha;
    }
    graph().endScene();
}

// An unknown font is reported at Init and leaves a null font. SetText then has nothing to measure
// with, so even a text far wider than the 4 pixel area is stored without the size warning, and
// RenderText draws nothing.
TEST_F(SpyObjTextTest, StrLineWithoutFontLogsAndOnlyStoresText)
{
    vexo_test::LogCapture log;
    auto object = line("X = 0\nY = 0\nWidth = 4\nHeight = 4\nFont = Nope\n");
    EXPECT_TRUE(log.contains("CSpyObjStrLine::Init(). Font 'Nope' not exist!"));
    EXPECT_EQ(object->GetFont(), nullptr);
    object->Reset();
    object->SetText(L"far too long for four pixels");
    EXPECT_EQ(object->GetText(), L"far too long for four pixels");
    EXPECT_FALSE(log.contains("is too big"));
    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    object->RenderText();
    EXPECT_TRUE(recorder().quads.empty());
    graph().endScene();
}

TEST_F(SpyObjTextTest, CopiedStrLineKeepsItsFontAndText)
{
    auto source = line("X = 5\nY = 6\nWidth = 40\nHeight = 20\nColor = 0\nFont = Main\n"
                       "TextColor = FF00FF00\nHorzFormat = right\n");
    source->Reset();
    source->SetText(L"AB");
    // The target starts with another position, a 1 x 1 area and no font, so whatever matches
    // afterwards must have come through CopyFrom. Right alignment makes the first glyph's left
    // edge depend on position, width and format together, which is why one edge is enough to
    // compare.
    auto copy = line("X = 0\nY = 0\nWidth = 1\nHeight = 1\nFont = Nope\n");
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetFont(), m_font);
    EXPECT_EQ(copy->GetText(), L"AB");
    EXPECT_EQ(copy->GetTextColor(), 0xFF00FF00u);
    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    source->RenderText();
    const auto expected = glyphs();
    recorder().forget();
    copy->RenderText();
    ASSERT_EQ(glyphs().size(), expected.size());
    EXPECT_FLOAT_EQ(glyphs()[0].left(), expected[0].left());
    graph().endScene();
}

// --- The text block -----------------------------------------------------------------------------

TEST_F(SpyObjTextTest, TextFormatCodesAndWordWrap)
{
    struct Case {
        const char* keys;
        int horz, vert, horzBorder, vertBorder;
        bool wrap;
    };
    // The codes run across both axes: center is 0 for either, left 1, right 2, top 3, bottom 4 and
    // width 5. Words that are not known, such as middle or lower, fall back to left and top
    // without failing. WordWrap is on by default, off for 0 and on for a nonzero number like 7.
    const Case cases[] = {
        { "", 1, 3, 0, 0, true },
        { "HorzFormat = width\n", 5, 3, 0, 0, true },
        { "HorzFormat = center\nVertFormat = center\n", 0, 0, 0, 0, true },
        { "HorzFormat = right\nVertFormat = bottom\n", 2, 4, 0, 0, true },
        { "HorzFormat = left\nVertFormat = top\n", 1, 3, 0, 0, true },
        { "HorzFormat = middle\nVertFormat = lower\n", 1, 3, 0, 0, true },
        { "HorzBorders = 4\nVertBorders = 2\nWordWrap = 0\n", 1, 3, 4, 2, false },
        { "WordWrap = 7\n", 1, 3, 0, 0, true },
    };
    for (const Case& c : cases) {
        auto object
            = text(std::string("X = 0\nY = 0\nWidth = 50\nHeight = 20\nFont = Main\n") + c.keys);
        object->Reset();
        // Starting at -1, which no expected value uses, makes an output that GetFormat leaves
        // unwritten show up as a failure.
        int32_t horz = -1, vert = -1, horzBorder = -1, vertBorder = -1;
        object->GetFormat(horz, vert, horzBorder, vertBorder);
        EXPECT_EQ(horz, c.horz) << c.keys;
        EXPECT_EQ(vert, c.vert) << c.keys;
        EXPECT_EQ(horzBorder, c.horzBorder) << c.keys;
        EXPECT_EQ(vertBorder, c.vertBorder) << c.keys;
        ASSERT_NE(object->GetWidget(), nullptr);
        EXPECT_EQ(object->GetWidget()->GetHorzFormatting(), c.horz) << c.keys;
        EXPECT_EQ(object->GetWidget()->GetVertFormatting(), c.vert) << c.keys;
        EXPECT_EQ(object->GetWidget()->GetWordWrap(), c.wrap) << c.keys;
        EXPECT_EQ(object->GetWidget()->GetName(), "block");
        EXPECT_EQ(object->GetWidget()->GetParent(), nullptr);
    }
}

// One factor, (zoom x + zoom y) x 5/9, scales font size and line spacing: 10/9 at zoom 1 and 20/9
// at zoom 2. Area and borders scale by the plain zoom instead, so the two kinds of expected value
// differ.
TEST_F(SpyObjTextTest, TextZoomScalesAreaFontAndWidget)
{
    auto object = text("X = 10\nY = 20\nWidth = 60\nHeight = 30\nFont = Main\nFontSize = 1.5\n"
                       "LineSpacing = 3\nHorzBorders = 4\nVertBorders = 2\n");
    object->Reset();
    // The reference is held through all the zoom changes below, so SetZoom has to update this
    // widget in place. Replacing the widget would leave the reference dangling.
    const GUI::StaticText& widget = *object->GetWidget();
    EXPECT_FLOAT_EQ(object->GetWidth(), 60.f);
    EXPECT_FLOAT_EQ(object->GetHeight(), 30.f);
    EXPECT_NEAR(object->GetFontSize(), 1.5f * 10.f / 9.f, 1e-5);
    EXPECT_EQ(object->GetFont(), m_font);
    // The widget is the area less a border on both sides: x 10 + 4 = 14, y 20 + 2 = 22, width 60 -
    // 8 = 52, height 30 - 4 = 26. At zoom 2 the borders become 8 and 4, giving 18, 24, 104 and 52.
    EXPECT_EQ(widget.GetArea(), aRect(14, 22, 52, 26));

    object->SetZoom(2.f, 2.f, false);
    EXPECT_FLOAT_EQ(object->GetWidth(), 120.f);
    EXPECT_FLOAT_EQ(object->GetHeight(), 60.f);
    EXPECT_NEAR(object->GetFontSize(), 1.5f * 2.2222222f, 1e-5);
    EXPECT_NEAR(widget.GetLineSpacing(), 3.f * 2.2222222f, 1e-5);
    // The position stays; the widget moves in by the zoomed borders.
    EXPECT_EQ(object->GetPosition(), (aVector2 { 10.f, 20.f }));
    EXPECT_EQ(widget.GetArea(), aRect(18, 24, 104, 52));

    // Keeping the centre moves the position by half the change of the area.
    object->SetZoom(1.f, 1.f, true);
    EXPECT_EQ(object->GetPosition(), (aVector2 { 40.f, 35.f }));
    EXPECT_EQ(widget.GetArea(), aRect(44, 37, 52, 26));

    // Borders wider than the area leave an empty widget.
    object->SetZoom(0.f, 0.f, false);
    EXPECT_EQ(widget.GetArea().width, 0);
    EXPECT_EQ(widget.GetArea().height, 0);

    // Reset at a default zoom of 2 ends with the zoomed area, pivot at its middle (unscaled).
    auto zoomed = text("X = 10\nY = 20\nWidth = 60\nHeight = 30\nFont = Main\nZoomX = 2\n"
                       "ZoomY = 2\n");
    zoomed->Reset();
    EXPECT_FLOAT_EQ(zoomed->GetWidth(), 120.f);
    EXPECT_NEAR(zoomed->GetFontSize(), 2.2222222f, 1e-5);
    EXPECT_EQ(zoomed->GetPivot(), (aVector2 { 60.f, 30.f }));
    // A second Reset must start again from the unzoomed 60 pixels. If it scaled the already zoomed
    // width, the result would be 240.
    zoomed->Reset();
    EXPECT_FLOAT_EQ(zoomed->GetWidth(), 120.f);
}

// A number must be valid as a whole: "big", the decimal comma in "1,5" and the trailing letter in
// "2x" are all reported. The object is still created, with font size 1, seen here as 10/9 after
// the zoom factor, and line spacing 0.
TEST_F(SpyObjTextTest, NonNumericFontSizeAndLineSpacingKeepTheirDefaults)
{
    vexo_test::LogCapture log;
    auto object = text("X = 0\nY = 0\nWidth = 50\nHeight = 20\nFont = Main\nFontSize = big\n"
                       "LineSpacing = 1,5\n");
    EXPECT_TRUE(log.contains("'FontSize'"));
    EXPECT_TRUE(log.contains("'LineSpacing'"));
    object->Reset();
    EXPECT_NEAR(object->GetFontSize(), 10.f / 9.f, 1e-5);
    EXPECT_FLOAT_EQ(object->GetWidget()->GetLineSpacing(), 0.f);

    auto strline = line("X = 0\nY = 0\nWidth = 50\nHeight = 20\nFont = Main\nFontSize = 2x\n");
    EXPECT_TRUE(log.contains("'2x'"));
}

// The block's background is recorded as a primitive, unlike the line's box, which is a quad.
// Object alpha 0.5 turns 0xFF into 127 = 0x7F, rounding down. The angle of 0.7 is set only to show
// that it leaves this rectangle alone.
TEST_F(SpyObjTextTest, TextBackgroundIsAnUnrotatedRectangle)
{
    const std::string keys = "X = 10\nY = 10\nWidth = 30\nHeight = 20\nFont = Main\n";
    auto boxed = text(keys + "Color = FF00FF00\n");
    auto bare = text(keys + "Color = 0\n");
    boxed->Reset();
    bare->Reset();
    boxed->SetAngle(0.7f);
    boxed->SetAlpha(0.5f);
    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    boxed->Render();
    ASSERT_EQ(recorder().primitives.size(), 1u);
    // The extremes over all vertices are taken so that the check does not depend on vertex order
    // or on how the rectangle is split up. A rotated rectangle would not keep all four bounds at
    // 10, 40, 10 and 30.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const platform::ColorVertex& v : recorder().primitives[0]) {
        EXPECT_EQ(v.argb, 0x7F00FF00u);
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    EXPECT_FLOAT_EQ(left, 10.f);
    EXPECT_FLOAT_EQ(right, 40.f);
    EXPECT_FLOAT_EQ(top, 10.f);
    EXPECT_FLOAT_EQ(bottom, 30.f);
    graph().endScene();

    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    bare->Render();
    EXPECT_TRUE(recorder().primitives.empty());
    EXPECT_TRUE(recorder().quads.empty());
    graph().endScene();
}

// Five characters give four quads because the space draws none. The first glyph starts at the
// position plus the borders, 10 + 2 and 20 + 3, and the blue text takes half alpha, 0x7F.
TEST_F(SpyObjTextTest, TextDrawsThroughItsOwnWidget)
{
    auto object = text("X = 10\nY = 20\nWidth = 80\nHeight = 30\nFont = Main\nFontSize = 0.9\n"
                       "TextColor = FF0000FF\nHorzBorders = 2\nVertBorders = 3\n");
    object->Reset();
    object->SetText(L"AB CD");
    object->SetAlpha(0.5f);
    object->Update(0.f);
    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    object->RenderText();
    const auto drawn = glyphs();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].v[0].argb, 0x7F0000FFu);
    EXPECT_NEAR(drawn[0].left(), 12.f, 1e-3);
    EXPECT_NEAR(drawn[0].top(), 23.f, 1e-3);

    // Without a Font the widget inherits nothing (it is in no window) and draws nothing.
    auto plain = text("X = 0\nY = 0\nWidth = 80\nHeight = 30\n");
    plain->Reset();
    plain->SetText(L"AB");
    EXPECT_EQ(plain->GetFont(), nullptr);
    recorder().forget();
    plain->RenderText();
    EXPECT_TRUE(recorder().quads.empty());
    graph().endScene();
}

// A plain StringID is looked up in the general texts, while "room:Door" names the table loaded as
// "room". With no StringID the text is empty. The last step shows that Reset discards a text given
// by SetText and takes the table's again.
TEST_F(SpyObjTextTest, TextsComeFromTheTablesAtReset)
{
    addTexts("Greeting = \"Hello\"\n");
    m_res->GetLocaleServer()->Load(m_dir.write("room.txt", "Door = \"Shut\"\n"), "room");
    const std::string keys = "X = 0\nY = 0\nWidth = 80\nHeight = 30\nFont = Main\n";
    auto block = text(keys + "StringID = Greeting\n");
    auto strline = line(keys + "StringID = room:Door\n");
    auto empty = text(keys);
    block->Reset();
    strline->Reset();
    empty->Reset();
    EXPECT_EQ(block->GetText(), L"Hello");
    EXPECT_EQ(strline->GetText(), L"Shut");
    EXPECT_EQ(empty->GetText(), L"");
    block->SetText(L"changed");
    block->Reset();
    EXPECT_EQ(block->GetText(), L"Hello");
}

// With an Image, Width and Height may be left out and the size is the picture's. The "_icon"
// picture is found from the image name and replaces the size while the object is in the inventory.
// AlphaClick makes hit tests look at picture alpha, with one pixel of tolerance beside an opaque
// pixel.
TEST_F(SpyObjTextTest, TextWithBackgroundImageFollowsTheImageRules)
{
    addImage(
        "panel", 40, 20, [](uint32_t x, uint32_t) { return x < 20 ? 0xFFFFFFFFu : 0x00FFFFFFu; });
    addImage("panel_icon", 6, 6, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    vexo_test::LogCapture log;
    auto object = text("X = 10\nY = 10\nImage = panel\nFont = Main\nAlphaClick = 128\n");
    // This must be checked before the next object is created, because the capture keeps its lines
    // and that object does report a missing Width.
    EXPECT_FALSE(log.contains("Width"));
    object->Reset();
    EXPECT_FLOAT_EQ(object->GetWidth(), 40.f);
    EXPECT_FLOAT_EQ(object->GetHeight(), 20.f);
    EXPECT_TRUE(object->HasIcon());
    EXPECT_TRUE(object->HitTest(29, 15)); // opaque half
    EXPECT_TRUE(object->HitTest(30, 15)); // its neighbour is opaque
    EXPECT_FALSE(object->HitTest(31, 15)); // transparent half
    object->SetInInventory(true);
    EXPECT_FLOAT_EQ(object->GetWidth(), 6.f);

    // An Image that names nothing is no image and no error; Width and Height are then required.
    auto bare = text("X = 10\nY = 10\nImage = nothing\nAlphaClick = 128\n");
    EXPECT_FALSE(log.contains("nothing"));
    EXPECT_TRUE(log.contains("Width"));
    EXPECT_TRUE(log.contains("Height"));
    bare->Reset();
    EXPECT_FALSE(bare->HasIcon());
    EXPECT_EQ(bare->GetImage(), nullptr);

    auto strline = line("X = 10\nY = 10\nImage = panel\nFont = Main\nAlphaClick = 128\n"
                        "ZoomX = 2\nZoomY = 2\n");
    strline->Reset();
    EXPECT_FLOAT_EQ(strline->GetWidth(), 80.f);
    // Screen points are brought back to picture pixels through the zoom: (49 - 10) / 2 = 19.5
    // falls in pixel 19, the last opaque column, and (52 - 10) / 2 = 21 is beyond the one pixel of
    // tolerance. The icon ignores the zoom, so its width is 6, not 12.
    EXPECT_TRUE(strline->HitTest(49, 15));
    EXPECT_FALSE(strline->HitTest(52, 15));
    strline->SetInInventory(true);
    EXPECT_FLOAT_EQ(strline->GetWidth(), 6.f);
    EXPECT_TRUE(strline->HitTest(10, 10));
}

// CopyFrom must carry the name, text, font, format, zoomed area and colour over, yet leave each
// object with its own widget. The target is made as "other" with a 5 x 5 area, so none of the
// checked values could be its own.
TEST_F(SpyObjTextTest, CopiedTextHasAWidgetOfItsOwnInTheSameState)
{
    auto source = text("X = 10\nY = 20\nWidth = 60\nHeight = 30\nFont = Main\nFontSize = 0.9\n"
                       "HorzFormat = center\nVertFormat = bottom\nHorzBorders = 3\nWordWrap = 0\n"
                       "TextColor = FF112233\n");
    source->Reset();
    source->SetZoom(2.f, 2.f, false);
    source->SetText(L"AB CD");
    auto copy = text("X = 0\nY = 0\nWidth = 5\nHeight = 5\n", "other");
    copy->CopyFrom(*source);
    ASSERT_NE(copy->GetWidget(), source->GetWidget());
    EXPECT_EQ(copy->GetWidget()->GetName(), "block");
    EXPECT_EQ(copy->GetText(), L"AB CD");
    EXPECT_EQ(copy->GetFont(), m_font);
    EXPECT_FLOAT_EQ(copy->GetFontSize(), source->GetFontSize());
    EXPECT_EQ(copy->GetWidget()->GetArea(), source->GetWidget()->GetArea());
    EXPECT_EQ(copy->GetWidget()->GetWordWrap(), false);
    EXPECT_EQ(copy->GetTextColor(), 0xFF112233u);
    EXPECT_FLOAT_EQ(copy->GetWidth(), 120.f);
    int32_t h = -1, v = -1, hb = -1, vb = -1;
    copy->GetFormat(h, v, hb, vb);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 4);
    // Borders are reported as configured, so this is 3 although the widget was laid out with 6 at
    // zoom 2.
    EXPECT_EQ(hb, 3);
    EXPECT_EQ(vb, 0);

    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    source->RenderText();
    const auto expected = glyphs();
    recorder().forget();
    copy->RenderText();
    ASSERT_EQ(glyphs().size(), expected.size());
    // Two empty lists would also have equal sizes and would pass the loop without comparing a
    // single glyph.
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(glyphs()[i].left(), expected[i].left());
        EXPECT_FLOAT_EQ(glyphs()[i].top(), expected[i].top());
    }
    graph().endScene();
    // The copy's widget lives on its own.
    source.reset();
    copy->SetText(L"alone");
    EXPECT_EQ(copy->GetText(), L"alone");
}

// --- Save payloads ------------------------------------------------------------------------------

TEST_F(SpyObjTextTest, GoldenPayloads)
{
    // Position (1, 2) and the 60 x 20 area are chosen to match kBase, whose pivot (30, 10) is half
    // that area. Other keys here would change the base bytes too.
    auto strline = line("X = 1\nY = 2\nWidth = 60\nHeight = 20\nFont = Main\n");
    strline->Reset();
    // Engine text holds UTF-16 units: a character beyond U+FFFF is its surrogate pair.
    strline->SetText(std::wstring{L'A', wchar_t(0xD834), wchar_t(0xDD1E)});
    strline->SetTextColor(0x11223344);
    EXPECT_EQ(payloadOf(*strline),
        concat(kBase, { 0x41, 0x00, 0x34, 0xD8, 0x1E, 0xDD, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11 }));

    // After the base, a line stores its text as 16-bit units, low byte first, then a zero unit and
    // the colour. The block stores eight more bytes between that zero unit and the colour, so the
    // two formats are not interchangeable.
    auto block = text("X = 1\nY = 2\nWidth = 60\nHeight = 20\nFont = Main\n");
    block->Reset();
    block->SetText(L"Hi");
    block->SetTextColor(0x11223344);
    EXPECT_EQ(payloadOf(*block),
        concat(kBase,
            { 0x48, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0xA0, 0x41,
                0x44, 0x33, 0x22, 0x11 }));
}

TEST_F(SpyObjTextTest, TextUnitsRoundTrip)
{
    // Each case gives the text set, the units expected in the payload and the text after loading.
    // Text ends at the first zero unit, so the five characters of "ab\0cd" come back as "ab". A
    // surrogate without its partner is kept as it is, not replaced.
    const struct {
        std::wstring text;
        std::vector<uint8_t> units;
        std::wstring back;
    } cases[] = {
        { std::wstring{L'a', wchar_t(0xD834), wchar_t(0xDD1E), L'b'},
            { 0x61, 0x00, 0x34, 0xD8, 0x1E, 0xDD, 0x62, 0x00, 0x00, 0x00 },
            std::wstring{L'a', wchar_t(0xD834), wchar_t(0xDD1E), L'b'} },
        // A code point no engine text holds is not a UTF-16 unit: it is saved as U+FFFD.
        { L"\U0010FFFF", { 0xFD, 0xFF, 0x00, 0x00 }, L"\uFFFD" },
        { std::wstring(1, wchar_t(0xD800)) + L"x", { 0x00, 0xD8, 0x78, 0x00, 0x00, 0x00 },
            std::wstring(1, wchar_t(0xD800)) + L"x" },
        { std::wstring(L"ab\0cd", 5), { 0x61, 0x00, 0x62, 0x00, 0x00, 0x00 }, L"ab" },
        { L"", { 0x00, 0x00 }, L"" },
    };
    for (const auto& c : cases) {
        auto source = line("X = 1\nY = 2\nWidth = 60\nHeight = 20\nFont = Main\n");
        source->Reset();
        source->SetText(c.text);
        source->SetTextColor(0xA1B2C3D4);
        const std::vector<uint8_t> bytes = payloadOf(*source);
        EXPECT_EQ(bytes, concat(concat(kBase, c.units), { 0xD4, 0xC3, 0xB2, 0xA1 }));

        // The target starts at (0, 0) with an empty text, so the position, text and colour checked
        // below can only come from the payload.
        auto target = line("X = 0\nY = 0\nWidth = 60\nHeight = 20\nFont = Main\n");
        target->Reset();
        SaveLoadSystem system;
        aByteReader in(bytes.data(), bytes.size());
        target->LoadSelf(system, in);
        EXPECT_FALSE(in.failed());
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(target->GetText(), c.back);
        EXPECT_EQ(target->GetTextColor(), 0xA1B2C3D4u);
        EXPECT_EQ(target->GetPosition(), (aVector2 { 1.f, 2.f }));
    }
}

TEST_F(SpyObjTextTest, TextRoundTripLaysOutWithoutStringLookup)
{
    addTexts("Greeting = \"Hello\"\n");
    const std::string keys = "X = 10\nY = 20\nWidth = 60\nHeight = 30\nFont = Main\n"
                             "HorzBorders = 4\nVertBorders = 2\nFontSize = 1.5\n";
    auto source = text(keys + "StringID = Greeting\n");
    source->Reset();
    source->SetZoom(2.f, 2.f, false);
    source->SetPosition(33.f, 44.f);
    source->SetTextColor(0x80102030);
    source->SetText(L"Saved words");
    const std::vector<uint8_t> bytes = payloadOf(*source);

    // The target's StringID names a text that does not exist, so a lookup during loading could not
    // yield the saved words. The capture is opened after Reset, which keeps anything logged there
    // out of the check that loading logs nothing.
    auto target = text(keys + "StringID = Missing\n");
    target->Reset();
    vexo_test::LogCapture log;
    SaveLoadSystem system;
    aByteReader in(bytes.data(), bytes.size());
    target->LoadSelf(system, in);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(target->GetText(), L"Saved words");
    EXPECT_EQ(target->GetTextColor(), 0x80102030u);
    EXPECT_FLOAT_EQ(target->GetWidth(), 120.f);
    EXPECT_FLOAT_EQ(target->GetHeight(), 60.f);
    EXPECT_EQ(target->GetPosition(), (aVector2 { 33.f, 44.f }));
    EXPECT_FLOAT_EQ(target->GetFontSize(), source->GetFontSize());
    EXPECT_EQ(target->GetWidget()->GetArea(), source->GetWidget()->GetArea());
    // Equal area and line count show that loading also lays the text out in the widget, without a
    // Reset or SetText afterwards. Saving the loaded object must then reproduce the same bytes.
    EXPECT_EQ(target->GetWidget()->GetLineCount(), source->GetWidget()->GetLineCount());
    EXPECT_EQ(payloadOf(*target), bytes);
}

// Loading must be all or nothing: a payload cut at any length is refused and leaves text and
// position as they were. Sources carry "Kept" at (7, 8) and targets "Before" at (1, 2), so a
// partly applied record would show. Sources and targets are paired by index and must list the
// classes in the same order.
TEST_F(SpyObjTextTest, TruncatedPayloadsAreRefusedWhole)
{
    const std::string keys = "X = 1\nY = 2\nWidth = 60\nHeight = 20\nFont = Main\n";
    auto strlineSource = line(keys);
    auto textSource = text(keys);
    std::vector<CSpyObject*> sources = { strlineSource.get(), textSource.get() };
    for (CSpyObject* source : sources) {
        source->Reset();
        source->SetText(L"Kept");
        source->SetPosition(7.f, 8.f);
    }
    auto strlineTarget = line(keys);
    auto textTarget = text(keys);
    std::vector<CSpyObject*> targets = { strlineTarget.get(), textTarget.get() };
    for (size_t k = 0; k < sources.size(); ++k) {
        CSpyObject& target = *targets[k];
        target.Reset();
        target.SetText(L"Before");
        std::vector<uint8_t> bytes = payloadOf(*sources[k]);
        const std::string kind = target.GetClassName();

        // Whole, with a byte of the next record after it: exactly the payload is stepped over.
        bytes.push_back(0x5A);
        aByteReader whole(bytes.data(), bytes.size());
        EXPECT_TRUE(target.SkipPayload(whole)) << kind;
        EXPECT_EQ(whole.remaining(), 1u) << kind;
        // The extra byte has to go before the loop, or the longest prefix tried would be the
        // complete payload, which is valid.
        bytes.pop_back();

        // Covers every cut from no bytes up to one byte short. The same target serves all lengths,
        // which works only because each refused load leaves it unchanged.
        for (size_t length = 0; length < bytes.size(); ++length) {
            aByteReader skip(bytes.data(), length);
            EXPECT_FALSE(target.SkipPayload(skip)) << kind << " " << length;
            SaveLoadSystem system;
            aByteReader load(bytes.data(), length);
            target.LoadSelf(system, load);
            EXPECT_TRUE(load.failed()) << kind << " " << length;
            EXPECT_EQ(target.GetText(), L"Before") << kind << " " << length;
            EXPECT_EQ(target.GetPosition(), (aVector2 { 1.f, 2.f })) << kind << " " << length;
        }
    }
}

} // namespace
