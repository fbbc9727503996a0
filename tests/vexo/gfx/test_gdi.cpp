/*
 * Draws shapes through aGDI and checks them in two ways: by the pixels lit in the frame, and by
 * the primitives and vertices the recorder has listed. The fixture opens a scene and creates a
 * drawing object with red as its colour; lit and box then give the result and the expectation as
 * pixel sets. One test runs without application or server, where the object logs the lack and
 * draws nothing. Tests with several draws clear the frame or the list in between, so that earlier
 * output does not count.
 */
#include "gfx/a_gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "vexo/gfx/graphserver_fixture.h"

namespace {

constexpr uint32_t kGdiBlack = 0xFF000000;
constexpr uint32_t kGdiRed = 0xFFFF0000;

class GDITest : public vexo_test::GraphServerTest {
protected:
    void SetUp() override
    {
        GraphServerTest::SetUp();
        ASSERT_TRUE(server().beginScene());
        recorder().primitives.clear();
        // Made after the fixture's application and graphics server, which it draws through.
        m_gdi.emplace();
        m_gdi->color = kGdiRed;
    }
    void TearDown() override
    {
        // Destroyed before the server it draws through, the reverse of the order in SetUp.
        m_gdi.reset();
        server().endScene();
        GraphServerTest::TearDown();
    }

    // The lit pixels of the back buffer as (x, y) pairs.
    std::set<std::pair<int, int>> lit()
    {
        // A set can be compared with box as a whole, so a stray pixel fails a test just as a
        // missing one does.
        std::set<std::pair<int, int>> result;
        const std::vector<uint32_t> pixels = frame();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[size_t(y) * kWidth + x] != kGdiBlack)
                    result.insert({x, y});
        return result;
    }

    // Builds the pixels a rectangle should light, up to x + w - 1 and y + h - 1. Without filled
    // just the border is kept: 6 x 5 gives 30 - 4 x 3 = 18 pixels. At a width or height of 1 both
    // forms are the same.
    static std::set<std::pair<int, int>> box(int x, int y, int w, int h, bool filled)
    {
        std::set<std::pair<int, int>> result;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (filled || i == x || j == y || i == x + w - 1 || j == y + h - 1)
                    result.insert({i, j});
        return result;
    }

    // Optional, because it has to be created during SetUp and not together with the fixture
    // object.
    std::optional<aGDI> m_gdi;
};

TEST(GDI, WithoutApplicationLogsAndDrawsNothing)
{
    vexo_test::LogCapture log;
    aGDI gdi;
    EXPECT_TRUE(log.contains("aGDI. Error, aApplication object not created!"));
    gdi.drawRect(0, 0, 10, 10, true);
    gdi.drawEllipse(5, 5, 3, 3, true);

    // With an application but no server, the constructor reports the other message. drawLine still
    // stores its end point, although nothing is drawn.
    aApplication app;
    aGDI second;
    EXPECT_TRUE(log.contains("aGDI. Error, aGraphServer object not created!"));
    second.drawLine(0, 0, 4, 4);
    EXPECT_EQ(second.getLastX(), 4.f);
}

TEST_F(GDITest, RectanglesLightTheirOwnPixels)
{
    const struct {
        int x, y, w, h;
        bool filled;
    } cases[] = {
        {10, 20, 4, 3, true},
        {10, 20, 6, 5, false}, // outline on the last row and column, interior untouched
        {7, 2, 1, 5, false},
        {30, 30, 1, 1, true},
    };
    for (const auto& c : cases) {
        recorder().clear(kGdiBlack);
        m_gdi->drawRect(float(c.x), float(c.y), float(c.w), float(c.h), c.filled);
        EXPECT_EQ(lit(), box(c.x, c.y, c.w, c.h, c.filled))
            << c.x << ", " << c.y << " " << c.w << "x" << c.h << (c.filled ? " filled" : " outline");
    }
    // A 1x1 outline is a strip of zero length on the pixel: nothing lands anywhere else.
    recorder().clear(kGdiBlack);
    recorder().primitives.clear();
    m_gdi->drawRect(3, 4, 1, 1, false);
    ASSERT_EQ(recorder().primitives.size(), 1u);
    EXPECT_EQ(recorder().primitives[0].type, platform::Primitive::LineStrip);
    ASSERT_EQ(recorder().primitives[0].vertices.size(), 5u);
    // Four corners and the return to the first make five points. The outline runs through x + w -
    // 1 and y + h - 1, so at 1 x 1 they coincide.
    for (const platform::ColorVertex& v : recorder().primitives[0].vertices) {
        EXPECT_EQ(v.x, 3.f);
        EXPECT_EQ(v.y, 4.f);
    }
    // This passes as well when nothing is lit, since a line of zero length may leave no pixel.
    for (const auto& p : lit())
        EXPECT_EQ(p, std::make_pair(3, 4));

    // The short form is the same rectangle.
    recorder().clear(kGdiBlack);
    m_gdi->drawRectShort(aRect(5, 6, 3, 2), true);
    EXPECT_EQ(lit(), box(5, 6, 3, 2, true));
}

TEST_F(GDITest, LinesAndQuadsInTheCurrentColour)
{
    m_gdi->drawLine(2, 5, 9, 5);
    EXPECT_EQ(m_gdi->getLastX(), 9.f);
    EXPECT_EQ(m_gdi->getLastY(), 5.f);
    // Whether the end point, x 9, is lit itself is left open; 8 is the last pixel checked.
    EXPECT_EQ(pixel(2, 5), kGdiRed);
    EXPECT_EQ(pixel(8, 5), kGdiRed);
    EXPECT_EQ(pixel(5, 4), kGdiBlack);
    EXPECT_EQ(pixel(5, 6), kGdiBlack);

    // Corners in drawing order around the quad; filled covers the same pixels as a rectangle.
    recorder().clear(kGdiBlack);
    m_gdi->color = 0xFF00FF00;
    // The far sides at 26 and 14 are exclusive when filled: x 20 to 25 and y 10 to 13 are lit.
    m_gdi->drawQuad(20, 10, 26, 10, 26, 14, 20, 14, true);
    EXPECT_EQ(lit(), box(20, 10, 6, 4, true));
    ASSERT_FALSE(recorder().primitives.empty());
    EXPECT_EQ(recorder().primitives.back().type, platform::Primitive::TriangleStrip);
    EXPECT_EQ(recorder().primitives.back().vertices[0].argb, 0xFF00FF00u);

    m_gdi->drawQuad(20, 10, 26, 10, 26, 14, 20, 14, false);
    const auto& outline = recorder().primitives.back();
    EXPECT_EQ(outline.type, platform::Primitive::LineStrip);
    ASSERT_EQ(outline.vertices.size(), 5u);
    EXPECT_EQ(outline.vertices[4].x, outline.vertices[0].x);
    EXPECT_EQ(outline.vertices[4].y, outline.vertices[0].y);
}

TEST_F(GDITest, EllipseRimPointsFilledVersusOutlined)
{
    const struct {
        bool filled;
        platform::Primitive type;
        size_t rimPoints;
    } cases[] = {
        {true, platform::Primitive::TriangleFan, 49}, // 49 triangles
        {false, platform::Primitive::LineStrip, 50},  // 50 lines
    };
    // Both forms use 51 vertices at the default segment count. The fan spends one on the centre,
    // which leaves 50 on the rim joined by 49 edges; the strip has 51 on the rim and 50 edges.
    // rimPoints is compared with the number of edges: 51 - 1 - 1 = 49 and 51 - 0 - 1 = 50.
    for (const auto& c : cases) {
        recorder().primitives.clear();
        m_gdi->drawEllipse(30, 20, 10, 6, c.filled);
        ASSERT_EQ(recorder().primitives.size(), 1u);
        const auto& call = recorder().primitives[0];
        EXPECT_EQ(call.type, c.type);
        ASSERT_EQ(call.vertices.size(), 51u);
        const size_t first = c.filled ? 1 : 0;
        if (c.filled) {
            EXPECT_EQ(call.vertices[0].x, 30.f);
            EXPECT_EQ(call.vertices[0].y, 20.f);
        }
        EXPECT_EQ(call.vertices.size() - first - 1, c.rimPoints);
        // The rim closes on its first point, which lies at angle 0.
        EXPECT_EQ(call.vertices.back().x, call.vertices[first].x);
        EXPECT_EQ(call.vertices.back().y, call.vertices[first].y);
        EXPECT_FLOAT_EQ(call.vertices[first].x, 40.f);
        EXPECT_FLOAT_EQ(call.vertices[first].y, 20.f);
        // Divided by the radii, a rim point must lie on the unit circle, whatever its angle.
        for (size_t i = first; i < call.vertices.size(); ++i) {
            const float dx = (call.vertices[i].x - 30.f) / 10.f;
            const float dy = (call.vertices[i].y - 20.f) / 6.f;
            EXPECT_NEAR(dx * dx + dy * dy, 1.f, 1e-4f);
        }
    }
    // The filled ellipse covers its centre and stays inside its bounds.
    recorder().clear(kGdiBlack);
    m_gdi->drawEllipse(30, 20, 10, 6, true);
    const auto pixels = lit();
    EXPECT_TRUE(pixels.count({30, 20}));
    for (const auto& [x, y] : pixels) {
        EXPECT_GE(x, 20);
        EXPECT_LE(x, 40);
        EXPECT_GE(y, 14);
        EXPECT_LE(y, 26);
    }
}

TEST_F(GDITest, RingBetweenTwoEllipses)
{
    m_gdi->drawRing(30, 24, 12, 12, 30, 24, 6, 6);
    ASSERT_EQ(recorder().primitives.size(), 1u);
    EXPECT_EQ(recorder().primitives[0].type, platform::Primitive::TriangleStrip);
    EXPECT_EQ(recorder().primitives[0].vertices.size(), 102u); // 2 x 50 + the first pair again
    // The band covers distances 6 to 12 from the centre: 9 is inside it, 0 and 14 are not.
    EXPECT_EQ(pixel(30 + 9, 24), kGdiRed);  // in the band
    EXPECT_EQ(pixel(30, 24), kGdiBlack);    // the hole
    EXPECT_EQ(pixel(30 + 14, 24), kGdiBlack);

    // Equal radii: a strip of zero area.
    recorder().clear(kGdiBlack);
    m_gdi->drawRing(30, 24, 8, 8, 30, 24, 8, 8);
    EXPECT_TRUE(lit().empty());
}

TEST_F(GDITest, SegmentCountIsCutToTheVertexArray)
{
    // 1000 segments ask for more than kMaxVertices, and the three shapes are cut to exactly that
    // number.
    m_gdi->setSegments(1000);
    m_gdi->drawEllipse(30, 20, 10, 10, false);
    m_gdi->drawEllipse(30, 20, 10, 10, true);
    m_gdi->drawRing(30, 20, 10, 10, 30, 20, 5, 5);
    ASSERT_EQ(recorder().primitives.size(), 3u);
    for (const auto& call : recorder().primitives)
        EXPECT_EQ(call.vertices.size(), aGDI::kMaxVertices);

    // Too few segments to make a shape draw nothing.
    recorder().primitives.clear();
    // The filled ellipse is tried with 0, 1 and 2 segments, the outline and the ring with 0 alone,
    // so the test does not settle what those two do with 1 or 2.
    for (uint16_t n : {0, 1, 2}) {
        m_gdi->setSegments(n);
        m_gdi->drawEllipse(30, 20, 10, 10, true);
    }
    m_gdi->setSegments(0);
    m_gdi->drawEllipse(30, 20, 10, 10, false);
    m_gdi->drawRing(30, 20, 10, 10, 30, 20, 5, 5);
    EXPECT_TRUE(recorder().primitives.empty());
}

} // namespace
