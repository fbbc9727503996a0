/*
 * Draws small scenes through platform::Renderer and compares the pixels read back, the mapped
 * points or the counted device calls with worked-out values. Blend word, filter and clip rectangle
 * stay set from draw to draw, so tests that loop over cases put them back before each case. Where
 * no simple expected colour exists, noise textures are drawn along two paths and the two pictures
 * compared. kPictureCases serves the tests of the picture's place in the window, and kClearScenes
 * serves both a pixel comparison on GL and a call log from RecordingCore. Tests on the shared
 * window resize it or read it directly, and skip where the driver does not allow that.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/render.h"
#include "platform/render_core.h"

using platform::ColorVertex;
using platform::PixelRect;
using platform::Primitive;
using platform::QuadVertex;
using platform::TextureId;
using vexo_test::colorDistance;

namespace {

using RenderGL = vexo_test::GLTest;

// A case can give several words because an operation the renderer does not know leaves the earlier
// one in force: 0x100 followed by 0x500 must still add.
struct BlendCase {
    const char* name;
    std::vector<uint32_t> words; // applied in order before drawing
    uint32_t expected;
};

// Worked per channel: modulate gives 0x80 x 0x40 / 255 = 0x20, adding gives 0x60 + 0xC0 = 0x120,
// cut to 0xFF, and texture minus colour gives 0x60 - 0xC0, cut to 0.
TEST_F(RenderGL, ColourOperationsOfTheBlendWord)
{
    // texel (0x80, 0x60, 0x40) and vertex colour (0x40, 0xC0, 0x20), both opaque.
    const uint32_t texel = 0xFF806040;
    const uint32_t color = 0xFF40C020;
    const BlendCase cases[] = {
        {"modulate", {0x000}, 0xFF204808},
        {"add, clamped", {0x100}, 0xFFC0FF60},
        {"texture minus colour, clamped", {0x200}, 0xFF400020},
        {"colour minus texture, clamped", {0x300}, 0xFF006000},
        {"colour only", {0x400}, 0xFF40C020},
        {"unknown operation keeps the last one", {0x100, 0x500}, 0xFFC0FF60},
        {"additive alpha with subtract in one word", {0x201}, 0xFF400020},
        {"unknown alpha mode keeps normal", {0x002}, 0xFF204808},
    };
    const TextureId texture = renderer->createTexture(1, 1, &texel);
    ASSERT_NE(texture, 0u);
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The word persists between cases, and the unknown modes keep what was set before, so each
        // case has to start from a known word.
        renderer->setBlendWord(0);
        // Over black an additive blend adds nothing of the ground, so the 0x201 case shows the
        // subtraction alone.
        renderer->clear(0xFF000000);
        for (uint32_t word : c.words)
            renderer->setBlendWord(word);
        QuadVertex v[4];
        quad(v, 0, 0, 8, 8, color);
        renderer->drawQuad(texture, v);
        // The products do not come out whole (96 x 192 / 255 = 72.3), so a small distance allows
        // for the device's rounding.
        EXPECT_LE(colorDistance(pixel(4, 4), c.expected), 2) << std::hex << pixel(4, 4);
    }
}

TEST_F(RenderGL, QuadsDrawTheSameAfterLinesUnderAnyColourOperation)
{
    // Lines are drawn half a pixel over; a device that keeps that per colour operation must not
    // carry it into the quads drawn after them. A stretched texture of clear and opaque texels,
    // filtered, shows any shift as other alphas along the quad.
    const uint32_t texels[2] = { 0x00FFFFFF, 0xFFFFFFFF };
    const TextureId texture = renderer->createTexture(2, 1, texels);
    ASSERT_NE(texture, 0u);
    const uint32_t ops[] = { 0x000u, 0x100u, 0x200u, 0x300u, 0x400u };
    const PixelRect area { 0, 0, 24, 10 };
    QuadVertex stretched[4];
    quad(stretched, 2, 4, 19, 3, 0xFFFF4020);
    QuadVertex aside[4];
    quad(aside, 2, 8, 4, 2, 0xFF20FF40);
    const auto drawOnce = [&](uint32_t op) {
        renderer->setBlendWord(op);
        renderer->drawQuad(texture, stretched);
    };
    // Reference pictures, one per operation, drawn with no line before them; fresh[i] belongs to
    // ops[i].
    std::vector<std::vector<uint32_t>> fresh;
    for (uint32_t op : ops) {
        renderer->setBlendWord(0);
        renderer->clear(0xFF000000);
        drawOnce(op);
        // Drawn after the stretched quad here and before it in the loop below. The two do not
        // overlap, so the order cannot change the rows that are compared.
        renderer->drawQuad(texture, aside);
        fresh.push_back(read(area));
    }
    const ColorVertex line[2] = { { 2, 1, 0xFFFFFFFF }, { 8, 1, 0xFFFFFFFF } };
    for (size_t i = 0; i < std::size(ops); ++i) {
        // All 25 pairs are tried, because a shift could be left behind in the state of one
        // operation and show only when that operation comes up again.
        for (uint32_t between : ops) {
            SCOPED_TRACE(testing::Message() << std::hex << ops[i] << " after " << between);
            renderer->setBlendWord(0);
            renderer->clear(0xFF000000);
            // Puts the device into its line state under word 0; the quad aside then takes it back
            // to quads under the operation `between`.
            renderer->drawPrimitive(Primitive::LineList, line, 2);
            renderer->setBlendWord(between);
            renderer->drawQuad(texture, aside);
            drawOnce(ops[i]);
            std::vector<uint32_t> got = read(area);
            // The line and the quad aside differ by design; the stretched quad must not.
            for (int y = 3; y < 8; ++y)
                for (int x = 0; x < area.width; ++x) {
                    // Rows 3 to 7 hold the stretched quad (rows 4 to 6) with one empty row on each
                    // side, clear of the line in row 1 and the quad aside in rows 8 and 9.
                    const size_t at = static_cast<size_t>(y * area.width + x);
                    ASSERT_EQ(got[at], fresh[i][at]) << x << "," << y;
                }
        }
    }
}

TEST_F(RenderGL, AlphaIsTextureTimesVertexInNormalAndAdditiveBlending)
{
    // Texel alpha 1/2 and vertex alpha 1/2 give 1/4 of a red source over a 0x40 grey.
    const uint32_t texel = 0x80FFFFFF;
    const TextureId texture = renderer->createTexture(1, 1, &texel);
    // Red is 255 x 1/4 + 64 x 3/4 = 112 = 0x70 in normal blending, with the other channels at 64 x
    // 3/4 = 0x30. Additive blending keeps the whole 0x40 of the ground and adds 64, giving 0x80.
    struct Case {
        uint32_t word;
        uint32_t expected;
    } const cases[] = {
        {0x000, 0xFF703030}, // src x 1/4 + dst x 3/4
        {0x001, 0xFF804040}, // src x 1/4 + dst
        // One word: additive blending of texture minus colour (0, 1, 1) at 1/4.
        {0x201, 0xFF408080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        renderer->setBlendWord(c.word);
        renderer->clear(0xFF404040);
        QuadVertex v[4];
        quad(v, 0, 0, 8, 8, 0x80FF0000);
        renderer->drawQuad(texture, v);
        // Alpha 0x80 is 128 / 255, a little over one half, so the results are a step or so off the
        // round numbers.
        EXPECT_LE(colorDistance(pixel(3, 3), c.expected), 3) << std::hex << pixel(3, 3);
    }
}

TEST_F(RenderGL, ClipRectangleCutsQuadsAndPrimitivesButNotClear)
{
    // Position and size: columns 4 to 11 and rows 6 to 15 stay open. The two red checks below are
    // the first and last open pixel, and the black ones at (3, 6), (12, 6), (4, 5) and (4, 16)
    // each lie one step outside an edge.
    renderer->setClipRect({4, 6, 8, 10});
    EXPECT_EQ(renderer->clipRect(), (PixelRect{4, 6, 8, 10}));
    QuadVertex v[4];
    quad(v, 0, 0, 32, 32, 0xFFFF0000);
    renderer->drawQuad(0, v);
    const ColorVertex line[2] = {{0, 20, 0xFF00FF00}, {32, 20, 0xFF00FF00}};
    renderer->drawPrimitive(Primitive::LineList, line, 2);

    EXPECT_EQ(pixel(4, 6), 0xFFFF0000u);
    EXPECT_EQ(pixel(11, 15), 0xFFFF0000u);
    EXPECT_EQ(pixel(3, 6), 0xFF000000u);
    EXPECT_EQ(pixel(12, 6), 0xFF000000u);
    EXPECT_EQ(pixel(4, 5), 0xFF000000u);
    EXPECT_EQ(pixel(4, 16), 0xFF000000u);
    EXPECT_EQ(pixel(8, 20), 0xFF000000u) << "the line lies below the clip rectangle";

    // The clip rectangle is still set here, and (0, 0) lies outside it, so blue at that pixel
    // shows that the clear ignores it.
    renderer->clear(0xFF0000FF);
    EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);

    // A rectangle reaching past the back buffer is cut to it.
    renderer->setClipRect({-5, 20, 100, 100});
    // The left edge -5 moves to 0, and the right edge 95 and bottom edge 120 move to 32, which
    // leaves 32 by 12 starting at row 20.
    EXPECT_EQ(renderer->clipRect(), (PixelRect{0, 20, 32, 12}));
}

TEST_F(RenderGL, PointAndLinearFilteringOfAStretchedTexture)
{
    // A 2x2 checker stretched to 16x16.
    const uint32_t texels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    const TextureId texture = renderer->createTexture(2, 2, texels);
    QuadVertex v[4];
    quad(v, 0, 0, 16, 16, 0xFFFFFFFF);

    renderer->setLinearFilter(false);
    renderer->drawQuad(texture, v);
    const std::vector<uint32_t> point = read({0, 0, 16, 16});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each texel covers 8 by 8 pixels, and the white ones are those where just one of the
            // two coordinates lies in the second half.
            const bool white = (x >= 8) != (y >= 8);
            ASSERT_EQ(point[static_cast<size_t>(y * 16 + x)], white ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }

    renderer->setLinearFilter(true);
    // Drawn over the point-sampled picture without a clear; both texture and colour are opaque, so
    // nothing of the first draw is left.
    renderer->drawQuad(texture, v);
    // Near the centre the four texels mix to grey; the corners keep their texel's colour.
    const uint32_t centre = pixel(8, 8);
    // The centre of pixel 8 falls at 8.5 / 16 x 2 - 0.5 = 0.5625 texels. White then weighs 2 x
    // 0.4375 x 0.5625 = 0.49, about 125 of 255, well inside the bounds.
    EXPECT_GT(centre & 0xFF, 0x40u);
    EXPECT_LT(centre & 0xFF, 0xC0u);
    // Pixel 0 samples at 0.5 / 16 x 2 - 0.5 = -0.4375, beyond the first texel's centre, so its
    // colour is pure only when sampling stops at the texture's edge instead of wrapping round.
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(pixel(15, 0), 0xFFFFFFFFu);
}

TEST_F(RenderGL, PrimitivesLightTheExpectedPixels)
{
    const uint32_t white = 0xFFFFFFFF;
    // Horizontal line: integer coordinates are pixel centres; the last pixel is not drawn.
    const ColorVertex line[2] = {{2, 5, white}, {12, 5, white}};
    renderer->drawPrimitive(Primitive::LineList, line, 2);
    for (int x = 2; x < 12; ++x)
        EXPECT_EQ(pixel(x, 5), white) << x;
    EXPECT_EQ(pixel(1, 5), 0xFF000000u);
    EXPECT_EQ(pixel(7, 4), 0xFF000000u);
    EXPECT_EQ(pixel(7, 6), 0xFF000000u);

    // Every direction lights its first pixel and not its last.
    struct Segment {
        // Each segment is 5 long, so the five pixels counted from (firstX, firstY) are lit and the
        // sixth, its end point, is not.
        float x1, y1, x2, y2;
        int firstX, firstY, stepX, stepY;
    } const segments[] = {
        {20, 20, 25, 20, 20, 20, 1, 0},   // right
        {25, 22, 20, 22, 25, 22, -1, 0},  // left
        {28, 10, 28, 15, 28, 10, 0, 1},   // down
        {30, 15, 30, 10, 30, 15, 0, -1},  // up
        {20, 24, 25, 29, 20, 24, 1, 1},   // diagonal
    };
    // There is no clear between segments, so they are placed apart; one crossing another's end
    // point would light the pixel that has to stay black.
    for (const Segment& s : segments) {
        SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " -> " << s.x2 << "," << s.y2);
        const ColorVertex v[2] = {{s.x1, s.y1, white}, {s.x2, s.y2, white}};
        renderer->drawPrimitive(Primitive::LineList, v, 2);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pixel(s.firstX + i * s.stepX, s.firstY + i * s.stepY), white) << i;
        EXPECT_EQ(pixel(s.firstX + 5 * s.stepX, s.firstY + 5 * s.stepY), 0xFF000000u) << "last pixel";
    }
    renderer->clear(0xFF000000);

    // Outline of a 6x4 rectangle at (20, 2) as the engine draws it: on its last row and column.
    const ColorVertex outline[5] = {{20, 2, white}, {25, 2, white}, {25, 5, white}, {20, 5, white}, {20, 2, white}};
    // Each of the four sides leaves out its end pixel, which the next side lights as its start;
    // the last one ends on (20, 2), lit by the first. A point missing at a corner would mean that
    // strips are drawn as separate short lines.
    renderer->drawPrimitive(Primitive::LineStrip, outline, 5);
    EXPECT_EQ(pixel(20, 2), white);
    EXPECT_EQ(pixel(25, 3), white);
    EXPECT_EQ(pixel(22, 5), white);
    EXPECT_EQ(pixel(20, 4), white);
    EXPECT_EQ(pixel(22, 3), 0xFF000000u) << "inside stays empty";
    EXPECT_EQ(pixel(26, 3), 0xFF000000u);

    // Filled rectangle (2, 10)-(6, 14) as a strip, and the same size as a fan at (10, 10).
    const ColorVertex strip[4] = {{2, 10, white}, {6, 10, white}, {2, 14, white}, {6, 14, white}};
    // The strip lists its corners row by row, while the fan below goes round them. For filled
    // shapes whole coordinates are pixel edges, not centres, so 2 to 6 fills columns 2 to 5.
    renderer->drawPrimitive(Primitive::TriangleStrip, strip, 4);
    const ColorVertex fan[4] = {{10, 10, 0xFFFF0000}, {14, 10, 0xFFFF0000}, {14, 14, 0xFFFF0000}, {10, 14, 0xFFFF0000}};
    renderer->drawPrimitive(Primitive::TriangleFan, fan, 4);
    const std::vector<uint32_t> area = read({0, 8, 16, 8});
    for (int y = 8; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint32_t expected = 0xFF000000;
            if (y >= 10 && y < 14 && x >= 2 && x < 6)
                expected = white;
            if (y >= 10 && y < 14 && x >= 10 && x < 14)
                expected = 0xFFFF0000;
            ASSERT_EQ(area[static_cast<size_t>((y - 8) * 16 + x)], expected) << x << "," << y;
        }
    }

    // Too few vertices draw nothing.
    const uint64_t calls = renderer->stats().drawCalls;
    renderer->drawPrimitive(Primitive::TriangleFan, fan, 2);
    renderer->drawPrimitive(Primitive::LineList, line, 1);
    // A fan needs three vertices and a line two, so neither call may reach the device or its
    // counter.
    EXPECT_EQ(renderer->stats().drawCalls, calls);
}

TEST_F(RenderGL, TextureSubRectangleUpdate)
{
    std::vector<uint32_t> red(16, 0xFFFF0000);
    const TextureId texture = renderer->createTexture(4, 4, red.data());
    // Rows of three pixels, of which the update takes two.
    const uint32_t rows[6] = {0xFF00FF00, 0xFF0000FF, 0xDEADBEEF, 0xFF0000FF, 0xFF00FF00, 0xDEADBEEF};
    // The last argument is the length of a source row in pixels, so the second row starts at
    // rows[3]. The 0xDEADBEEF at each row's end would show up in the texture if the stride were
    // mistaken for the width.
    ASSERT_TRUE(renderer->updateTexture(texture, {1, 2, 2, 2}, rows, 3));
    EXPECT_FALSE(renderer->updateTexture(texture, {3, 3, 2, 1}, rows, 3)) << "past the right edge";
    EXPECT_FALSE(renderer->updateTexture(texture, {-1, 0, 1, 1}, rows, 3));
    // An id that was never handed out is refused by the return value, just like a rectangle
    // outside the texture.
    EXPECT_FALSE(renderer->updateTexture(texture + 100, {0, 0, 1, 1}, rows, 3));

    renderer->setLinearFilter(false);
    QuadVertex v[4];
    quad(v, 0, 0, 4, 4, 0xFFFFFFFF);
    renderer->drawQuad(texture, v);
    const std::vector<uint32_t> got = read({0, 0, 4, 4});
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
    // Row by row from the top: the update at (1, 2) puts green and blue in row 2 and blue and
    // green in row 3, and the red around them is untouched.
    const std::vector<uint32_t> expected = {R, R, R, R, R, R, R, R, R, G, B, R, R, B, G, R};
    EXPECT_EQ(got, expected);
}

TEST_F(RenderGL, UpdateAfterQueuedDrawKeepsTheOldPixelsForThatDraw)
{
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00;
    const TextureId texture = renderer->createTexture(1, 1, &red);
    QuadVertex v[4];
    quad(v, 0, 0, 4, 4, 0xFFFFFFFF);
    renderer->drawQuad(texture, v);
    // The first quad may still be waiting in the batch. It has to be drawn before the texel
    // changes, or both quads would come out green.
    ASSERT_TRUE(renderer->updateTexture(texture, {0, 0, 1, 1}, &green));
    quad(v, 4, 0, 4, 4, 0xFFFFFFFF);
    renderer->drawQuad(texture, v);
    EXPECT_EQ(pixel(1, 1), red);
    EXPECT_EQ(pixel(5, 1), green);
}

TEST_F(RenderGL, LaterQuadsDrawOverEarlierOnesAcrossTextureChanges)
{
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    const TextureId a = renderer->createTexture(1, 1, &red);
    const TextureId b = renderer->createTexture(1, 1, &blue);
    QuadVertex v[4];
    quad(v, 0, 0, 8, 8, 0xFFFFFFFF);
    renderer->drawQuad(a, v);
    quad(v, 4, 4, 8, 8, 0xFFFFFFFF);
    renderer->drawQuad(b, v);
    quad(v, 6, 6, 8, 8, 0xFFFFFFFF);
    // Texture a comes up a second time, and the order has to hold: gathering both a quads into one
    // batch would put b on top and turn (7, 7) blue.
    renderer->drawQuad(a, v);
    EXPECT_EQ(pixel(1, 1), red);
    EXPECT_EQ(pixel(5, 5), blue);
    EXPECT_EQ(pixel(7, 7), red);
    // A destroyed texture's pending quads were drawn before it went.
    quad(v, 20, 20, 4, 4, 0xFFFFFFFF);
    renderer->drawQuad(b, v);
    // The quad using b is still queued at this point, so destroying the texture has to send it out
    // first.
    renderer->destroyTexture(b);
    EXPECT_EQ(pixel(21, 21), blue);
}

TEST_F(RenderGL, RawPathDrawsManyQuadsLikeTheBatch)
{
    // More quads than one batch holds, each one pixel, over a 200x100 back buffer.
    makeRenderer(200, 100);
    std::vector<QuadVertex> quads;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            QuadVertex v[4];
            // The colour is x + y, at most 298 = 0x12A, which stays clear of the alpha byte.
            // Neighbours differ by one, so a quad that is lost, doubled or moved at a batch border
            // changes the picture.
            quad(v, static_cast<float>(x), static_cast<float>(y), 1, 1, 0xFF000000u | static_cast<uint32_t>(x + y));
            quads.insert(quads.end(), v, v + 4);
        }
    }
    const size_t count = quads.size() / 4;
    // 200 x 100 = 20000 quads have to exceed one batch, or the split into several batches would go
    // untested.
    ASSERT_GT(count, platform::RendererCore::kMaxBatchQuads);
    renderer->drawQuadsRaw(0, quads.data(), count);
    const std::vector<uint32_t> raw = read({0, 0, 200, 100});
    // Without this clear, quads the batch loses would be hidden by the raw picture that is still
    // there.
    renderer->clear(0xFF000000);
    renderer->drawQuads(0, quads.data(), count);
    const std::vector<uint32_t> batched = read({0, 0, 200, 100});
    EXPECT_EQ(raw, batched);
    EXPECT_EQ(raw[static_cast<size_t>(99 * 200 + 150)], 0xFF000000u | 249u);
}

// Textures of random-looking texels, so that any mix of neighbours, any blend with what lies
// under them or any sampling of the wrong texel changes the colour.
std::vector<uint32_t> noise(int width, int height, uint32_t seed, bool seeThrough)
{
    std::vector<uint32_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t state = seed;
    for (uint32_t& t : texels) {
        // A linear congruential step in 32-bit unsigned arithmetic, which wraps by definition, so
        // a seed gives the same texels on every run.
        state = state * 1664525u + 1013904223u;
        t = (state >> 8) | 0xFF000000u;
        // Alpha takes the low byte that the shift above dropped. That byte runs through all 256
        // values in every 256 steps, so a texture of 37 x 23 = 851 texels is sure to hold
        // see-through ones.
        if (seeThrough)
            t = (t & 0x00FFFFFFu) | ((state & 0xFFu) << 24);
    }
    return texels;
}

// A quad showing the texels (tx, ty)-(tx + tw, ty + th) of a texture of the size over the
// rectangle (x, y)-(x + w, y + h).
void subQuad(QuadVertex (&v)[4], float x, float y, float w, float h, float tx, float ty, float tw,
    float th, int texWidth, int texHeight, uint32_t argb)
{
    // Texture coordinates count from texel edges: texel 7 of 37 starts at 7 / 37. At one texel per
    // pixel on whole pixels, each pixel centre then meets a texel centre, and filtering returns
    // that texel unchanged.
    const auto u = [&](float t) { return t / static_cast<float>(texWidth); };
    const auto s = [&](float t) { return t / static_cast<float>(texHeight); };
    // The corners go round from the top left: right, down, left. A negative w mirrors the quad,
    // because x + w then lies to the left of x.
    v[0] = { x, y, u(tx), s(ty), argb };
    v[1] = { x + w, y, u(tx + tw), s(ty), argb };
    v[2] = { x + w, y + h, u(tx + tw), s(ty + th), argb };
    v[3] = { x, y + h, u(tx), s(ty + th), argb };
}

using DrawQuads = void (platform::Renderer::*)(TextureId, const QuadVertex*, size_t);

// Holds the batch, which may leave out blending or filtering where neither shows, against the raw
// path, which serves as the reference. A test hands expectBatchLikeRaw a scene that draws through
// the function it is given, so the same scene runs along both paths.
class RenderGLShortcuts : public vexo_test::GLTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        // The textures belong to the renderer, so it has to exist before they are created.
        makeRenderer(kSize, kSize);
        const std::vector<uint32_t> back = noise(kSize, kSize, 7, false);
        background = renderer->createTexture(kSize, kSize, back.data());
        const std::vector<uint32_t> solid = noise(37, 23, 11, false);
        opaque = renderer->createTexture(37, 23, solid.data());
        const std::vector<uint32_t> seeThrough = noise(37, 23, 13, true);
        translucent = renderer->createTexture(37, 23, seeThrough.data());
    }

    // The scene drawn once through the batch and once through the raw path, each over the same
    // noise (drawn raw, blended and filtered); the pixels must be the same.
    template <typename Scene> void expectBatchLikeRaw(Scene scene)
    {
        std::vector<uint32_t> sides[2];
        // Raw first: state the batch leaves behind must not reach the reference.
        const DrawQuads paths[2]
            = { &platform::Renderer::drawQuadsRaw, &platform::Renderer::drawQuads };
        for (int side = 0; side < 2; ++side) {
            // A scene may leave its own blend word set, as the additive one does with 0x001, so
            // both sides begin from the same state.
            renderer->setBlendWord(0);
            renderer->setLinearFilter(true);
            renderer->clear(0xFF000000);
            QuadVertex v[4];
            quad(v, 0, 0, kSize, kSize, 0xFFFFFFFF);
            // The ground takes the raw path on both sides, so a difference can only come from the
            // scene.
            renderer->drawQuadsRaw(background, v, 1);
            const DrawQuads path = paths[side];
            // The scene gets the path as a callable with the arguments of drawQuads. It runs
            // twice, so it must draw the same thing both times.
            scene([&](TextureId texture, const QuadVertex* vertices, size_t count) {
                (renderer.get()->*path)(texture, vertices, count);
            });
            sides[side] = read({ 0, 0, kSize, kSize });
        }
        int differing = 0;
        size_t first = 0;
        // Walking backwards leaves `first` at the lowest differing index: 130 would be reported as
        // 130 % 64 = 2, 130 / 64 = 2. With no difference it stays 0, and the message is not
        // printed.
        for (size_t i = sides[0].size(); i-- > 0;) {
            if (sides[0][i] != sides[1][i]) {
                ++differing;
                first = i;
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first % kSize << "," << first / kSize << ": raw "
                                << std::hex << sides[0][first] << ", batch " << sides[1][first];
    }

    TextureId background = 0;
    // Both are 37 by 23 texels: odd and unequal sides, so a swapped or rounded size gives other
    // pixels. Texels of the first all have alpha 255, those of the second take theirs from the
    // noise.
    TextureId opaque = 0;
    TextureId translucent = 0;
};

TEST_F(RenderGLShortcuts, OpaqueTexelAlignedQuadsDrawAsBlendedAndFiltered)
{
    // Whole-pixel places with whole-texel sub-rectangles of odd sizes, several in one batch,
    // under each colour operation and with no texture at all.
    for (uint32_t op : { 0x000u, 0x100u, 0x200u, 0x300u, 0x400u }) {
        SCOPED_TRACE(op);
        expectBatchLikeRaw([&](auto draw) {
            // Set inside the scene because expectBatchLikeRaw goes back to word 0 before each side
            // and draws the ground with it.
            renderer->setBlendWord(op);
            // Three quads of four vertices in one array; each cast below views four neighbouring
            // vertices as the array that subQuad takes.
            std::vector<QuadVertex> quads(12);
            subQuad(*reinterpret_cast<QuadVertex(*)[4]>(&quads[0]), 3, 5, 37, 23, 0, 0, 37, 23, 37,
                23, 0xFFFFFFFF);
            subQuad(*reinterpret_cast<QuadVertex(*)[4]>(&quads[4]), 41, 30, 13, 9, 7, 11, 13, 9, 37,
                23, 0xFF80C040);
            // Starts 4 pixels left of the back buffer and ends at row 70 of 64, so it is cut on
            // two sides. Its source runs to the last texel both ways: 17 + 20 = 37 and 3 + 20 =
            // 23.
            subQuad(*reinterpret_cast<QuadVertex(*)[4]>(&quads[8]), -4, 50, 20, 20, 17, 3, 20, 20,
                37, 23, 0xFFFFFFFF);
            draw(opaque, quads.data(), 3);
            QuadVertex v[4];
            quad(v, 50, 2, 9, 9, 0xFF3060FF);
            draw(0, v, 1);
        });
    }
}

TEST_F(RenderGLShortcuts, QuadsThatSampleBetweenTexelsStayFiltered)
{
    // Each of these places mixes neighbouring texels, which point sampling would not.
    struct Case {
        const char* name;
        // The first four numbers place the quad in pixels, the last four name its source in
        // texels.
        float x, y, w, h, tx, ty, tw, th;
    } const cases[] = {
        { "half-pixel place", 3.5f, 5.f, 20, 10, 0, 0, 20, 10 },
        { "quarter-texel source", 3.f, 5.f, 20, 10, 0.25f, 0, 20, 10 },
        { "scaled up", 2.f, 2.f, 55, 30, 4, 4, 22, 15 },
        { "scaled down by one", 2.f, 2.f, 36, 23, 0, 0, 37, 23 },
        { "mirrored", 40.f, 4.f, -20, 10, 0, 0, 20, 10 },
    };
    // With the quad at 3.5, the centre of pixel 4 falls at 4.5 - 3.5 = 1.0 texels, the border
    // between texels 0 and 1, so filtering gives half of each. "Scaled down by one" squeezes 37
    // texels into 36 pixels, where a loose comparison of sizes could still take them for equal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectBatchLikeRaw([&](auto draw) {
            QuadVertex v[4];
            subQuad(v, c.x, c.y, c.w, c.h, c.tx, c.ty, c.tw, c.th, 37, 23, 0xFFFFFFFF);
            draw(opaque, v, 1);
        });
    }
    // Turned a quarter: the corners are whole pixels and texels, but rows run along columns.
    expectBatchLikeRaw([&](auto draw) {
        QuadVertex v[4];
        subQuad(v, 10, 10, 23, 23, 0, 0, 23, 23, 37, 23, 0xFFFFFFFF);
        // Each corner takes the texture place of the corner before it. Along the top edge u stays
        // at 0 while the other coordinate runs from 1 to 0, so looking at whole corners alone
        // would wrongly pass this quad as aligned.
        const QuadVertex turned[4] = { { v[0].x, v[0].y, v[3].u, v[3].v, v[0].argb },
            { v[1].x, v[1].y, v[0].u, v[0].v, v[1].argb },
            { v[2].x, v[2].y, v[1].u, v[1].v, v[2].argb },
            { v[3].x, v[3].y, v[2].u, v[2].v, v[3].argb } };
        draw(opaque, turned, 1);
    });
}

TEST_F(RenderGLShortcuts, SeeThroughQuadsStayBlended)
{
    QuadVertex v[4];
    // Aligned pixel for texel, so in the cases that use it nothing but the see-through part stands
    // against the shortcut.
    subQuad(v, 3, 5, 37, 23, 0, 0, 37, 23, 37, 23, 0xFFFFFFFF);
    {
        SCOPED_TRACE("texture with see-through texels");
        expectBatchLikeRaw([&](auto draw) { draw(translucent, v, 1); });
    }
    {
        SCOPED_TRACE("opaque texture, vertex alpha below 255 in one corner of one quad");
        QuadVertex two[8];
        std::copy(v, v + 4, two);
        subQuad(*reinterpret_cast<QuadVertex(*)[4]>(&two[4]), 20, 30, 20, 20, 0, 0, 20, 20, 37, 23,
            0xFFFFFFFF);
        // Alpha 254 in the third corner of the second quad: looking at only the first quad, or
        // only at first corners, would miss it.
        two[6].argb = 0xFEFFFFFF;
        expectBatchLikeRaw([&](auto draw) { draw(opaque, two, 2); });
    }
    {
        SCOPED_TRACE("opaque texture tinted at alpha 0x80");
        QuadVertex tinted[4];
        subQuad(tinted, 3, 5, 37, 23, 0, 0, 37, 23, 37, 23, 0x80FFC080);
        expectBatchLikeRaw([&](auto draw) { draw(opaque, tinted, 1); });
    }
    {
        SCOPED_TRACE("additive blending of an opaque texture");
        expectBatchLikeRaw([&](auto draw) {
            // Additive blending adds the ground to the source, so even opaque texels may not
            // simply replace what lies below.
            renderer->setBlendWord(0x001);
            draw(opaque, v, 1);
        });
    }
    {
        SCOPED_TRACE("untextured quad at alpha 0x80");
        QuadVertex plain[4];
        // With no texture only the vertex alpha can tell that this quad needs blending.
        quad(plain, 5, 5, 30, 30, 0x80FF8000);
        expectBatchLikeRaw([&](auto draw) { draw(0, plain, 1); });
    }
}

TEST_F(RenderGLShortcuts, ATextureUpdatedWithASeeThroughTexelIsBlendedFromThenOn)
{
    const std::vector<uint32_t> solid = noise(37, 23, 17, false);
    const TextureId texture = renderer->createTexture(37, 23, solid.data());
    QuadVertex v[4];
    subQuad(v, 3, 5, 37, 23, 0, 0, 37, 23, 37, 23, 0xFFFFFFFF);
    const uint32_t opaqueTexel = 0xFF00FF00;
    // An update with an opaque texel; the picture has to stay equal to the raw path whether or not
    // the shortcut is still taken.
    ASSERT_TRUE(renderer->updateTexture(texture, { 4, 4, 1, 1 }, &opaqueTexel));
    expectBatchLikeRaw([&](auto draw) { draw(texture, v, 1); });

    const uint32_t clearTexel = 0x4000FF00;
    // One texel of 851 at alpha 0x40 is enough. If the renderer kept the answer from the texture's
    // creation, this texel would replace the ground instead of mixing with it.
    ASSERT_TRUE(renderer->updateTexture(texture, { 5, 6, 1, 1 }, &clearTexel));
    expectBatchLikeRaw([&](auto draw) { draw(texture, v, 1); });
    // Covering the see-through texel again does not make the texture opaque for the renderer.
    ASSERT_TRUE(renderer->updateTexture(texture, { 5, 6, 1, 1 }, &opaqueTexel));
    // The texel at (5, 6) is opaque again by now, but (9, 9) becomes half see-through, so the
    // texture still needs blending.
    const uint32_t half = 0x80FFFFFF;
    ASSERT_TRUE(renderer->updateTexture(texture, { 9, 9, 1, 1 }, &half));
    expectBatchLikeRaw([&](auto draw) { draw(texture, v, 1); });
}

TEST_F(RenderGLShortcuts, DrawsAfterTheShortcutAreBlendedAndFilteredAgain)
{
    // An opaque aligned batch, then a see-through primitive and a scaled see-through raw quad.
    expectBatchLikeRaw([&](auto draw) {
        QuadVertex v[4];
        subQuad(v, 3, 5, 37, 23, 0, 0, 37, 23, 37, 23, 0xFFFFFFFF);
        // Only this quad takes the path being compared. The draws after it are the same calls on
        // both sides, so a difference there means the shortcut left its own blend or filter state
        // behind.
        draw(opaque, v, 1);
        const ColorVertex fan[4] = { { 0, 0, 0x80FF0000 }, { 40, 0, 0x80FF0000 },
            { 40, 40, 0x8000FF00 }, { 0, 40, 0x800000FF } };
        renderer->drawPrimitive(Primitive::TriangleFan, fan, 4);
        // 37 by 23 texels over 50 by 40 pixels: drawn without filtering or blending, this would
        // differ in most places.
        subQuad(v, 10, 20, 50, 40, 0, 0, 37, 23, 37, 23, 0xFFFFFFFF);
        renderer->drawQuadsRaw(translucent, v, 1);
        subQuad(v, 30, 2, 11, 11, 0, 0, 11, 11, 37, 23, 0xFFFFFFFF);
        renderer->drawQuadsRaw(opaque, v, 1);
        renderer->flush();
    });
}

TEST_F(RenderGL, CompressedUploadWhenTheDriverHasIt)
{
    // One DXT1 block: colour 0 pure red (565), every index 0.
    const uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Without driver support, creation has to answer 0 rather than a texture that cannot be drawn,
    // and there is nothing more to test.
    if (!renderer->supportsCompressed()) {
        EXPECT_EQ(renderer->createCompressedTexture(platform::CompressedFormat::DXT1, 4, 4, block, 8), 0u);
        return;
    }
    // 8 by 4 pixels are two blocks of 8 bytes, so 16 bytes are needed.
    EXPECT_EQ(renderer->createCompressedTexture(platform::CompressedFormat::DXT1, 8, 4, block, 8), 0u)
        << "two blocks needed, one given";
    // A DXT5 block takes 16 bytes, twice a DXT1 block, so the same 8 bytes are too few even for 4
    // by 4 pixels.
    EXPECT_EQ(renderer->createCompressedTexture(platform::CompressedFormat::DXT5, 4, 4, block, 8), 0u);
    const TextureId texture = renderer->createCompressedTexture(platform::CompressedFormat::DXT1, 4, 4, block, 8);
    ASSERT_NE(texture, 0u);
    // Updates bring 32-bit pixels, which cannot be written into compressed blocks, so the call is
    // refused. The cast only supplies a pointer of the right type.
    EXPECT_FALSE(renderer->updateTexture(texture, {0, 0, 1, 1}, reinterpret_cast<const uint32_t*>(block)));
    QuadVertex v[4];
    quad(v, 0, 0, 4, 4, 0xFFFFFFFF);
    renderer->drawQuad(texture, v);
    EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);
}

TEST_F(RenderGL, ReadPixelsAndPresent)
{
    QuadVertex v[4];
    quad(v, 0, 0, 32, 32, 0xFF123456);
    renderer->drawQuad(0, v);
    uint32_t out = 0;
    // 30 + 4 = 34 passes the 32 pixels of the back buffer. Unlike a clip rectangle, a read is
    // refused and not cut to fit.
    EXPECT_FALSE(renderer->readPixels({30, 30, 4, 4}, &out)) << "outside the back buffer";
    EXPECT_FALSE(renderer->readPixels({0, 0, 0, 1}, &out));

    // Rows come top-down.
    const ColorVertex top[2] = {{0, 0, 0xFFFF0000}, {32, 0, 0xFFFF0000}};
    // Reddens row 0 alone. GL counts rows from the bottom, so a read that was not turned over
    // would bring back the bottom two rows, with no red in them.
    renderer->drawPrimitive(Primitive::LineList, top, 2);
    const std::vector<uint32_t> column = read({0, 0, 1, 2});
    EXPECT_EQ(column[0], 0xFFFF0000u);
    EXPECT_EQ(column[1], 0xFF123456u);

    // Presenting neither changes the back buffer nor the state drawing continues with.
    renderer->setClipRect({0, 0, 16, 32});
    renderer->present();
    EXPECT_EQ(pixel(20, 20), 0xFF123456u);
    // Covers the whole buffer, but the clip rectangle set before the present still allows only
    // columns 0 to 15: (4, 4) turns green and (20, 20) keeps the old colour.
    quad(v, 0, 0, 32, 32, 0xFF00FF00);
    renderer->drawQuad(0, v);
    EXPECT_EQ(pixel(4, 4), 0xFF00FF00u);
    EXPECT_EQ(pixel(20, 20), 0xFF123456u);
    EXPECT_EQ(renderer->stats().presents, 1u);
    EXPECT_FALSE(renderer->versionString().empty());
    EXPECT_GE(renderer->videoMemoryMB(), 0);
}

// What present() shows in a window of the shared window's size: the back buffer in the picture
// rectangle, each window pixel filtered from the back buffer at its centre (a texel for texel
// copy when the sizes match), black bars around. Read back from the window itself.
TEST(RenderPresent, ShowsTheBackBufferScaledIntoTheWindowWithBars)
{
    platform::Window* window = vexo_test::sharedWindow();
    ASSERT_NE(window, nullptr);
    GLint doubleBuffered = 0;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    if (doubleBuffered)
        GTEST_SKIP() << "the window's pixels are undefined after a swap";
    const platform::Size drawable = window->drawableSize();
    struct Case {
        const char* name;
        int width, height;
        int tolerance; // of filtering in the device's fixed point against the exact one here
    } const cases[] = {
        { "same size", drawable.width, drawable.height, 0 },
        { "shrunk, bars above and below", drawable.width + drawable.width / 16, drawable.height,
            3 },
        { "enlarged, bars at the sides", 40, 40, 3 },
    };
    // Each case gets a renderer of its own on the same window, since the back buffer's size is
    // fixed when it is created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = platform::Renderer::createGL(*window, c.width, c.height);
        ASSERT_NE(renderer, nullptr);
        const std::vector<uint32_t> back = noise(c.width, c.height, 5, false);
        const TextureId texture = renderer->createTexture(c.width, c.height, back.data());
        QuadVertex v[4];
        subQuad(v, 0, 0, float(c.width), float(c.height), 0, 0, float(c.width), float(c.height),
            c.width, c.height, 0xFFFFFFFF);
        renderer->drawQuad(texture, v);
        renderer->present();

        std::vector<uint32_t> shown(size_t(drawable.width) * size_t(drawable.height));
        GLint readBinding = 0;
        // The read binding is put back after the read, because the renderer may count on the
        // framebuffer it had bound. Framebuffer 0 is the window itself.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Row length 0 means tightly packed rows. Another value left set would space the rows out,
        // and `shown` has no room for that.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(
            0, 0, drawable.width, drawable.height, GL_BGRA, GL_UNSIGNED_BYTE, shown.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        const platform::PixelRect box
            = platform::pictureRect(c.width, c.height, drawable.width, drawable.height);
        const long left = box.x;
        const long top = box.y;
        const long width = box.width;
        const long height = box.height;
        // Coordinates outside the picture take the nearest edge texel, as the present's sampling
        // has to do. The shift picks the channel: 0 blue, 8 green, 16 red.
        const auto texel = [&](long x, long y, int shift) {
            x = std::clamp(x, 0L, long(c.width) - 1);
            y = std::clamp(y, 0L, long(c.height) - 1);
            return float((back[size_t(y) * size_t(c.width) + size_t(x)] >> shift) & 0xFF);
        };
        int wrong = 0;
        std::string first;
        for (int wy = 0; wy < drawable.height; ++wy) {
            for (int wx = 0; wx < drawable.width; ++wx) {
                uint32_t expected = 0xFF000000u;
                if (wx >= left && wx < left + width && wy >= top && wy < top + height) {
                    // Maps the centre of a window pixel to the back buffer, counted from texel
                    // centres. At equal sizes sx is just wx - left with no fraction, hence
                    // tolerance 0. With 40 texels over 80 pixels, pixel 1 gives 1.5 x 0.5 - 0.5 =
                    // 0.25.
                    const float sx
                        = (float(wx - left) + 0.5f) * float(c.width) / float(width) - 0.5f;
                    const float sy
                        = (float(wy - top) + 0.5f) * float(c.height) / float(height) - 0.5f;
                    // Floor and not a plain cast: pixel 0 of that enlargement gives -0.25, which
                    // has to become texel -1 with a fraction of 0.75. A cast would give texel 0
                    // and a negative fraction.
                    const auto x0 = long(std::floor(sx));
                    const auto y0 = long(std::floor(sy));
                    const float fx = sx - float(x0);
                    const float fy = sy - float(y0);
                    // Covers the three colour channels; alpha is already 0xFF in `expected`, which
                    // is also the black of the bars.
                    for (int shift = 0; shift < 24; shift += 8) {
                        const float above
                            = texel(x0, y0, shift) * (1 - fx) + texel(x0 + 1, y0, shift) * fx;
                        const float below = texel(x0, y0 + 1, shift) * (1 - fx)
                            + texel(x0 + 1, y0 + 1, shift) * fx;
                        expected |= uint32_t(std::lround(above * (1 - fy) + below * fy)) << shift;
                    }
                }
                // The window's rows run bottom-up.
                const uint32_t got
                    = shown[size_t(drawable.height - 1 - wy) * size_t(drawable.width) + size_t(wx)];
                // The count goes up for each pixel that is off, but the text is made only for the
                // first, when the old count is still 0.
                if (colorDistance(got, expected) > c.tolerance && wrong++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first at %d,%d: %08X, expected %08X", wx, wy,
                        unsigned(got | 0xFF000000u), unsigned(expected));
                    first = text;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << first;
        renderer->destroyTexture(texture);
    }
}

// The picture's place in windows and screens of both aspects and odd sizes: the largest whole-pixel
// size that fits, centred, bars on two opposite sides only.
struct PictureCase {
    int width, height;   // the window's drawable
    platform::PixelRect picture;
};
const PictureCase kPictureCases[] = {
    {1024, 768, {0, 0, 1024, 768}},
    {1280, 1024, {0, 32, 1280, 960}},  // bars above and below
    {1920, 1080, {240, 0, 1440, 1080}}, // bars at the sides
    {2560, 1440, {320, 0, 1920, 1440}},
    {978, 734, {0, 0, 978, 734}},       // a window a little taller than the picture
    {800, 800, {0, 100, 800, 600}},
    {1001, 700, {34, 0, 933, 700}},     // odd bars: the right one a pixel wider
    {333, 999, {0, 374, 333, 250}},
    {1, 1, {0, 0, 1, 1}},
};

TEST(RenderPicture, FillsTheLargestSizeThatFitsCentred)
{
    for (const PictureCase& c : kPictureCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const platform::PixelRect r = platform::pictureRect(1024, 768, c.width, c.height);
        EXPECT_EQ(r, c.picture);
        // One side fills the target; the bars on the other are equal to a pixel.
        EXPECT_TRUE(r.width == c.width || r.height == c.height);
        const int right = c.width - r.x - r.width;
        const int bottom = c.height - r.y - r.height;
        // The left bar is half of what is left, rounded down, so an odd pixel goes to the right.
        // The same holds below for top and bottom.
        EXPECT_TRUE(right == r.x || right == r.x + 1) << r.x << " " << right;
        EXPECT_TRUE(bottom == r.y || bottom == r.y + 1) << r.y << " " << bottom;
        // The aspect is kept to within the rounding of one side.
        EXPECT_NEAR(double(r.width) * 768.0, double(r.height) * 1024.0, 1024.0);
    }
    // A target or a source with a side of 0 has no aspect to keep and gives the empty rectangle,
    // where a plain calculation would divide by zero.
    EXPECT_EQ(platform::pictureRect(1024, 768, 0, 0), platform::PixelRect());
    EXPECT_EQ(platform::pictureRect(0, 768, 800, 600), platform::PixelRect());
}

TEST(RenderPicture, MapsPointsInsideToTheBackBufferAndBarsOutside)
{
    for (const PictureCase& c : kPictureCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const platform::PixelRect r = c.picture;
        const auto map = [&](float x, float y) {
            return platform::targetToSource(r, 1024, 768, x, y);
        };
        const platform::PointF topLeft = map(float(r.x), float(r.y));
        EXPECT_FLOAT_EQ(topLeft.x, 0.f);
        EXPECT_FLOAT_EQ(topLeft.y, 0.f);
        // The far edges map to 1024 and 768 themselves, one past the last back buffer pixel, so
        // the picture is open at its right and bottom.
        const platform::PointF bottomRight = map(float(r.x + r.width), float(r.y + r.height));
        EXPECT_FLOAT_EQ(bottomRight.x, 1024.f);
        EXPECT_FLOAT_EQ(bottomRight.y, 768.f);
        // The first and last pixels of the picture are in the back buffer...
        const platform::PointF first = map(float(r.x), float(r.y));
        // For the 1440 wide picture the last column gives 1439 x 1024 / 1440 = 1023.3, which still
        // falls in pixel 1023.
        const platform::PointF last = map(float(r.x + r.width - 1), float(r.y + r.height - 1));
        EXPECT_GE(std::floor(first.x), 0.f);
        EXPECT_LT(std::floor(last.x), 1024.f);
        EXPECT_LT(std::floor(last.y), 768.f);
        // ...and a pixel on any bar is not.
        if (r.x > 0) {
            // In 1920 by 1080 the bar pixel at 239 maps to -1 x 1024 / 1440 = -0.71. Floor makes
            // that -1 and so outside; cutting off the fraction would give 0 and count the bar as
            // part of the picture.
            EXPECT_LT(std::floor(map(float(r.x - 1), float(r.y)).x), 0.f);
            EXPECT_GE(std::floor(map(float(r.x + r.width), float(r.y)).x), 1024.f);
        }
        if (r.y > 0) {
            EXPECT_LT(std::floor(map(float(r.x), float(r.y - 1)).y), 0.f);
            EXPECT_GE(std::floor(map(float(r.x), float(r.y + r.height)).y), 768.f);
        }
        // And back again.
        const platform::PointF centre = platform::sourceToTarget(r, 1024, 768, 512.f, 384.f);
        const platform::PointF again = map(centre.x, centre.y);
        // Out and back through float division does not return the exact number, so a thousandth of
        // a pixel is allowed.
        EXPECT_NEAR(again.x, 512.f, 1e-3f);
        EXPECT_NEAR(again.y, 384.f, 1e-3f);
    }
    // An empty picture maps nothing.
    const platform::PointF same = platform::targetToSource(platform::PixelRect(), 1024, 768, 5, 6);
    // The point comes back unchanged, where scaling by the empty picture's width would divide by
    // zero.
    EXPECT_FLOAT_EQ(same.x, 5.f);
    EXPECT_FLOAT_EQ(same.y, 6.f);
}

// The renderer maps the mouse through the picture of its last present, in the window's real
// sizes, so a click lands on what was shown under it.
TEST(RenderPicture, RendererMapsThroughThePictureItLastShowed)
{
    platform::Window* window = vexo_test::sharedWindow();
    ASSERT_NE(window, nullptr);
    auto renderer = platform::Renderer::createGL(*window, 1024, 768);
    ASSERT_NE(renderer, nullptr);
    for (const PictureCase& c : kPictureCases) {
        // Leaves 1024 by 768, 978 by 734, 800 by 800, 1001 by 700 and 333 by 999.
        if (c.width < 64 || c.width > 1100 || c.height > 1100)
            continue; // sizes a test window can take on any driver
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->setWindowedSize(c.width, c.height);
        // Some drivers refuse or alter the size asked for, and the expected places would then
        // belong to another window.
        if (window->clientSize() != platform::Size{c.width, c.height})
            GTEST_SKIP() << "the video driver keeps its own window size";
        // The mapping follows the last present, so the new size counts only from here on.
        renderer->present();
        const platform::PixelRect r = c.picture;
        const platform::PointF b = renderer->windowToBackBuffer(
            float(r.x) + float(r.width) / 2, float(r.y) + float(r.height) / 2);
        EXPECT_FLOAT_EQ(b.x, 512.f);
        EXPECT_FLOAT_EQ(b.y, 384.f);
        // The way back: the bottom right of the back buffer lands on the far edge of the picture,
        // bars included in the offset.
        const platform::PointF corner = renderer->backBufferToWindow(1024, 768);
        EXPECT_FLOAT_EQ(corner.x, float(r.x + r.width));
        EXPECT_FLOAT_EQ(corner.y, float(r.y + r.height));
    }
    // Until the next present the picture shown stands, whatever the window does meanwhile.
    window->setWindowedSize(800, 800);
    renderer->present();
    window->setWindowedSize(320, 240);
    // The window is 320 by 240 by now, but the picture shown was that of 800 by 800, at (0, 100)
    // and 800 wide. So x is 400 x 1024 / 800 = 512, and row 100 is the picture's first.
    const platform::PointF before = renderer->windowToBackBuffer(400, 100);
    EXPECT_FLOAT_EQ(before.x, 512.f);
    EXPECT_FLOAT_EQ(before.y, 0.f);
    renderer->present();
    // After the new present the picture fills 320 by 240 without bars, so the window's centre
    // meets the centre of the back buffer.
    const platform::PointF after = renderer->windowToBackBuffer(160, 120);
    EXPECT_FLOAT_EQ(after.x, 512.f);
    EXPECT_FLOAT_EQ(after.y, 384.f);
}

TEST(RenderNull, CountsWithoutADevice)
{
    auto renderer = platform::Renderer::createNull(1024, 768);
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->isNull());
    // Null pixels are allowed: the texture gets its size and an id, but no contents to start with.
    const TextureId a = renderer->createTexture(3, 5, nullptr);
    const TextureId b = renderer->createTexture(7, 2, nullptr);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // A width of 0 is refused with id 0 and does not count as a live texture, as the next line
    // shows.
    EXPECT_EQ(renderer->createTexture(0, 5, nullptr), 0u);
    EXPECT_EQ(renderer->stats().liveTextures, 2u);

    QuadVertex v[4] = {};
    // Same texture and state: one batch; a texture change, a state change and a primitive each
    // end the batch before them.
    renderer->drawQuad(a, v);
    renderer->drawQuad(a, v);
    renderer->drawQuad(b, v);
    renderer->setBlendWord(0x001);
    renderer->setBlendWord(0x001); // unchanged: no flush
    // The first b quad went out when the blend word changed from 0 to 1. This one opens a new
    // batch, which the next b quad joins.
    renderer->drawQuad(b, v);
    renderer->setLinearFilter(true); // the initial filter: no flush
    renderer->drawQuad(b, v);
    const ColorVertex line[2] = {};
    renderer->drawPrimitive(Primitive::LineList, line, 2);
    renderer->present();
    const platform::RenderStats& s = renderer->stats();
    EXPECT_EQ(s.quads, 5u);
    EXPECT_EQ(s.drawCalls, 4u); // [a a] [b] [b b] [line]
    EXPECT_EQ(s.primitives, 1u);
    EXPECT_EQ(s.presents, 1u);

    uint32_t out = 0;
    // With no device there are no pixels, so the read reports failure and does not pretend to have
    // black ones.
    EXPECT_FALSE(renderer->readPixels({0, 0, 1, 1}, &out));
    // With no window there is no picture to map through, so points pass unchanged.
    const platform::PointF p = renderer->windowToBackBuffer(17, 23);
    EXPECT_FLOAT_EQ(p.x, 17.f);
    EXPECT_FLOAT_EQ(p.y, 23.f);
    renderer->destroyTexture(a);
    // The second call for the same id must do nothing; counting it again would leave 0 live
    // textures and not 1.
    renderer->destroyTexture(a);
    EXPECT_EQ(renderer->stats().liveTextures, 1u);
}

// --- A clear held back until something could show it.

// Scenes drawn right after a clear of opaque red, with an opaque and a see-through texture of the
// back buffer's size, and whether the first draw hides the clear so it is never sent.
struct ClearScene {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and get all they need
    // as arguments. `size` is the side of the square back buffer.
    void (*draw)(platform::Renderer&, TextureId opaque, TextureId seeThrough, int size);
    // True when the first draw covers each pixel opaquely, so the clear's colour can never be seen
    // and the call is left out.
    bool dropped;
};

// The texture place follows from the position, 0 to 1 over `size`, so four such corners stretch
// the whole texture over the square.
QuadVertex coverCorner(float x, float y, float size, uint32_t argb)
{
    return { x, y, x / size, y / size, argb };
}

// One opaque quad over exactly the whole back buffer, unless argb or the texture is see-through.
// This is the draw that may replace a held clear.
void drawCover(platform::Renderer& r, TextureId texture, int size, uint32_t argb = 0xFFFFFFFF)
{
    const auto s = static_cast<float>(size);
    const QuadVertex v[4] = { coverCorner(0, 0, s, argb), coverCorner(s, 0, s, argb),
        coverCorner(s, s, s, argb), coverCorner(0, s, s, argb) };
    r.drawQuads(texture, v, 1);
}

// The upper left quarter only: s is half the side, and the rest of the buffer still shows the
// clear.
void drawCorner(platform::Renderer& r, TextureId texture, int size)
{
    const auto s = static_cast<float>(size) / 2;
    const QuadVertex v[4] = { coverCorner(0, 0, s, 0xFF20C040), coverCorner(s, 0, s, 0xFF20C040),
        coverCorner(s, s, s, 0xFF20C040), coverCorner(0, s, s, 0xFF20C040) };
    r.drawQuads(texture, v, 1);
}

// Scenes that change the filter, blend word or clip rectangle put them back at the end, because
// the GL test runs the whole table on one renderer.
const ClearScene kClearScenes[] = {
    { "opaque cover", [](auto& r, TextureId o, TextureId, int n) { drawCover(r, o, n); }, true },
    { "untextured cover in a colour",
        [](auto& r, TextureId, TextureId, int n) { drawCover(r, 0, n, 0xFF3050A0); }, true },
    { "cover beyond the edges, corners starting bottom-right",
        [](auto& r, TextureId o, TextureId, int n) {
            // Reaches from (-2, -5) to (n + 3, n + 1), with its corners starting at the bottom
            // right. Coverage has to be judged by the extent of the quad, not by its first corner
            // being (0, 0).
            const auto s = static_cast<float>(n);
            const QuadVertex v[4]
                = { { s + 3, s + 1, 1, 1, 0xFFFFFFFF }, { -2, s + 1, 0, 1, 0xFFFFFFFF },
                      { -2, -5, 0, 0, 0xFFFFFFFF }, { s + 3, -5, 1, 0, 0xFFFFFFFF } };
            r.drawQuads(o, v, 1);
        },
        true },
    { "state changes and a texture update before the cover",
        [](auto& r, TextureId o, TextureId, int n) {
            // None of these calls shows the clear, so it stays held back. The clip rectangle
            // counts as it stands at the draw: the 4 by 4 one is replaced before anything is
            // drawn.
            r.setLinearFilter(false);
            r.setBlendWord(platform::BlendOpAdd);
            r.setClipRect({ 0, 0, 4, 4 });
            r.setClipRect({ 0, 0, n, n });
            const uint32_t texel = 0xFF0000FF;
            r.updateTexture(o, { 1, 1, 1, 1 }, &texel);
            drawCover(r, o, n, 0xFF102030);
            r.setLinearFilter(true);
            r.setBlendWord(0);
        },
        true },
    { "a second clear before the cover",
        [](auto& r, TextureId o, TextureId, int n) {
            // Replaces the colour of the clear still waiting; the cover then hides both.
            r.clear(0xFF00FF00);
            drawCover(r, o, n);
        },
        true },
    { "nothing drawn", [](auto&, TextureId, TextureId, int) {}, false },
    { "a second clear and nothing drawn",
        [](auto& r, TextureId, TextureId, int) { r.clear(0xFF00FF00); }, false },
    { "see-through vertex colour",
        [](auto& r, TextureId o, TextureId, int n) { drawCover(r, o, n, 0x80FFFFFF); }, false },
    { "see-through texels", [](auto& r, TextureId, TextureId t, int n) { drawCover(r, t, n); },
        false },
    { "additive blending",
        [](auto& r, TextureId o, TextureId, int n) {
            // An additive cover lets the clear's colour through in the sum, so the clear has to be
            // done first.
            r.setBlendWord(platform::BlendAlphaAdditive);
            drawCover(r, o, n, 0xFF404040);
            r.setBlendWord(0);
        },
        false },
    { "clipped cover",
        [](auto& r, TextureId o, TextureId, int n) {
            // With n = 24 only columns 2 to 20 and rows 3 to 22 are drawn, and the red of the
            // clear stays visible around them.
            r.setClipRect({ 2, 3, n - 5, n - 4 });
            drawCover(r, o, n);
            r.setClipRect({ 0, 0, n, n });
        },
        false },
    { "part of the buffer, then a cover in the same batch",
        [](auto& r, TextureId o, TextureId, int n) {
            // In the end the cover hides everything, but the first quad drawn is only the corner,
            // and that is enough to send the clear.
            drawCorner(r, o, n);
            drawCover(r, o, n);
        },
        false },
    { "a cover one pixel short",
        [](auto& r, TextureId o, TextureId, int n) {
            // The quad ends at n - 1, so the bottom row still shows the clear.
            const auto s = static_cast<float>(n);
            const QuadVertex v[4] = { { 0, 0, 0, 0, 0xFFFFFFFF }, { s, 0, 1, 0, 0xFFFFFFFF },
                { s, s - 1, 1, 1, 0xFFFFFFFF }, { 0, s - 1, 0, 1, 0xFFFFFFFF } };
            r.drawQuads(o, v, 1);
        },
        false },
    { "corners out of order, two triangles that leave a gap",
        [](auto& r, TextureId o, TextureId, int n) {
            // The outermost coordinates are those of a full cover, but the corners go across the
            // diagonals, so the two triangles overlap and leave part of the buffer bare. Comparing
            // the smallest and largest coordinates alone would drop a clear that is still seen.
            const auto s = static_cast<float>(n);
            const QuadVertex v[4] = { { 0, 0, 0, 0, 0xFFFFFFFF }, { s, s, 1, 1, 0xFFFFFFFF },
                { s, 0, 1, 0, 0xFFFFFFFF }, { 0, s, 0, 1, 0xFFFFFFFF } };
            r.drawQuads(o, v, 1);
        },
        false },
    { "a line before the cover",
        [](auto& r, TextureId o, TextureId, int n) {
            // The line reaches the device before the cover does, so the clear has to go out before
            // the line.
            const ColorVertex line[2] = { { 0, 1, 0xFF0000FF }, { 9, 1, 0xFF0000FF } };
            r.drawPrimitive(Primitive::LineList, line, 2);
            drawCover(r, o, n);
        },
        false },
    { "the raw path",
        [](auto& r, TextureId o, TextureId, int n) {
            // The same corners as drawCover uses, but the raw path is not examined for covering,
            // so the clear is sent as usual.
            const auto s = static_cast<float>(n);
            const QuadVertex v[4]
                = { coverCorner(0, 0, s, 0xFFFFFFFF), coverCorner(s, 0, s, 0xFFFFFFFF),
                      coverCorner(s, s, s, 0xFFFFFFFF), coverCorner(0, s, s, 0xFFFFFFFF) };
            r.drawQuadsRaw(o, v, 1);
        },
        false },
};

// Each scene over an old picture, once after a clear held back and once after a clear that a
// read has forced out: the pixels must be the same.
TEST_F(RenderGL, AHeldBackClearLeavesThePixelsOfAClearDoneAtOnce)
{
    constexpr int kSize = 24;
    makeRenderer(kSize, kSize);
    const std::vector<uint32_t> solid = noise(kSize, kSize, 5, false);
    const TextureId opaque = renderer->createTexture(kSize, kSize, solid.data());
    const std::vector<uint32_t> seeThrough = noise(kSize, kSize, 9, true);
    const TextureId translucent = renderer->createTexture(kSize, kSize, seeThrough.data());
    const std::vector<uint32_t> old = noise(kSize, kSize, 3, false);
    const TextureId oldPicture = renderer->createTexture(kSize, kSize, old.data());
    for (const ClearScene& scene : kClearScenes) {
        SCOPED_TRACE(scene.name);
        std::vector<uint32_t> sides[2];
        for (int forced = 0; forced < 2; ++forced) {
            // Undoes the texel that the scene with the texture update writes, so both sides of
            // each scene start from the same texture.
            ASSERT_TRUE(renderer->updateTexture(opaque, { 0, 0, kSize, kSize }, solid.data()));
            // Noise under the clear: if a clear that is still needed were dropped, this old
            // picture would show in place of red.
            drawCover(*renderer, oldPicture, kSize);
            renderer->clear(0xFFFF0000);
            // A read needs finished pixels and so sends the clear at once. On this side the scene
            // is drawn over a buffer that is really red.
            if (forced)
                pixel(0, 0);
            scene.draw(*renderer, opaque, translucent, kSize);
            sides[forced] = read({ 0, 0, kSize, kSize });
        }
        EXPECT_EQ(sides[0], sides[1]);
    }
}

// Records what reaches the device, one letter a call: C clear, B batch, R raw quads,
// P primitive, S present.
class RecordingCore final : public platform::RendererCore {
public:
    RecordingCore(int width, int height)
        : RendererCore(width, height)
    {
    }
    bool isNull() const override { return true; }
    bool supportsCompressed() const override { return false; }
    bool readPixels(const PixelRect&, uint32_t*) override { return false; }
    platform::PointF windowToBackBuffer(float x, float y) const override { return { x, y }; }
    platform::PointF backBufferToWindow(float x, float y) const override { return { x, y }; }
    std::string rendererName() const override { return {}; }
    std::string vendorName() const override { return {}; }
    std::string versionString() const override { return {}; }
    int videoMemoryMB() const override { return 0; }

    // The log in call order; an opaque cover followed by a present reads BS, a clear with nothing
    // drawn CS.
    std::string calls;

protected:
    void deviceClear(uint32_t) override { calls += 'C'; }
    // Judging by the first pixel is enough for the one-texel textures used here. A value of at
    // least 0xFF000000 means alpha 255, and without pixels the texture does not count as opaque.
    bool deviceCreateTexture(TextureInfo& info, const uint32_t* pixels, int) override
    {
        info.opaque = pixels && pixels[0] >= 0xFF000000u;
        return true;
    }
    void deviceQuads(uint32_t, const QuadVertex*, size_t) override { calls += 'R'; }
    void deviceBatchQuads(const TextureInfo*, const QuadVertex*, size_t) override { calls += 'B'; }
    void devicePrimitive(Primitive, const ColorVertex*, size_t) override { calls += 'P'; }
    void devicePresent() override { calls += 'S'; }
};

TEST(RenderCoreClear, SentUnlessTheFirstDrawAfterItCoversEveryPixelOpaquely)
{
    constexpr int kSize = 16;
    for (const ClearScene& scene : kClearScenes) {
        SCOPED_TRACE(scene.name);
        RecordingCore core(kSize, kSize);
        const uint32_t solid = 0xFF808080;
        const uint32_t clearTexel = 0x80808080;
        const TextureId opaque = core.createTexture(1, 1, &solid, 0);
        const TextureId seeThrough = core.createTexture(1, 1, &clearTexel, 0);
        core.clear(0xFFFF0000);
        scene.draw(core, opaque, seeThrough, kSize);
        // Presenting shows the back buffer, so a clear that nothing has covered must be sent by
        // now at the latest.
        core.present();
        EXPECT_EQ(core.calls.find('C') == std::string::npos, scene.dropped) << core.calls;
        // Once sent, before everything else.
        EXPECT_EQ(core.calls.rfind('C'), scene.dropped ? std::string::npos : 0u) << core.calls;
        // Picked by the scene's name, so renaming the scenes with two clears would break this. The
        // counter takes in each clear asked for, even one that is held back and never reaches the
        // device.
        const bool twice = std::string(scene.name).find("second clear") != std::string::npos;
        EXPECT_EQ(core.stats().clears, twice ? 2u : 1u);
    }
}

} // namespace
