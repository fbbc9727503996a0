/*
 * Turns lines, rectangles, quads, ellipses and rings into coloured vertices in one array and hands
 * them to the renderer. A shape fills the array from index 0 through setVertex, which stamps the
 * current colour, and then passes the number of vertices used to draw. The constructor fetches the
 * graphics server once, while the renderer is asked for at each draw; without either, nothing is
 * drawn.
 */
#include "gfx/a_gdi.h"

#include <algorithm>
#include <cmath>

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "util/a_log.h"

namespace {
// 2 pi in single precision, as the angle steps have always used it.
constexpr float kTwoPi = 6.2831855f;
} // namespace

aGDI::aGDI()
{
    const aApplication* app = aApplication::Get();
    if (!app) {
        a_log("aGDI. Error, aApplication object not created!");
        return;
    }
    m_server = app->GetGraphServer();
    if (!m_server)
        a_log("aGDI. Error, aGraphServer object not created!");
}

void aGDI::setVertex(size_t index, float x, float y)
{
    // The index is not checked; callers must stay below kMaxVertices.
    m_vertices[index] = platform::ColorVertex{x, y, color};
}

void aGDI::draw(platform::Primitive type, size_t vertexCount)
{
    platform::Renderer* renderer = m_server ? m_server->getRenderer() : nullptr;
    if (renderer)
        renderer->drawPrimitive(type, m_vertices.data(), vertexCount);
}

void aGDI::drawLine(float x1, float y1, float x2, float y2)
{
    setVertex(0, x1, y1);
    setVertex(1, x2, y2);
    draw(platform::Primitive::LineList, 2);
    // Remembered even when there is no renderer to draw with.
    m_lastX = x2;
    m_lastY = y2;
}

void aGDI::drawRect(float x, float y, float width, float height, bool filled)
{
    // The outline keeps to the last pixel row and column; the filled area covers them.
    const float right = filled ? x + width : x + width - 1.f;
    // With y 10 and height 5 the outline's bottom is at 14, the filled area's at 15.
    const float bottom = filled ? y + height : y + height - 1.f;
    drawQuad(x, y, right, y, right, bottom, x, bottom, filled);
}

void aGDI::drawRectShort(const aRect& rect, bool filled)
{
    drawRect(rect.x, rect.y, rect.width, rect.height, filled);
}

void aGDI::drawQuad(
    float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, bool filled)
{
    if (filled) {
        // A strip needs the order 1, 2, 4, 3: its triangles 1-2-4 and 2-4-3 then tile the quad.
        setVertex(0, x1, y1);
        setVertex(1, x2, y2);
        setVertex(2, x4, y4);
        setVertex(3, x3, y3);
        draw(platform::Primitive::TriangleStrip, 4);
        return;
    }
    setVertex(0, x1, y1);
    setVertex(1, x2, y2);
    setVertex(2, x3, y3);
    setVertex(3, x4, y4);
    setVertex(4, x1, y1);
    draw(platform::Primitive::LineStrip, 5);
}

void aGDI::drawEllipse(float centerX, float centerY, float radiusX, float radiusY, bool filled)
{
    const size_t n = std::min(m_segments, kMaxEllipseSegments);
    // A fan needs two rim points and a strip one line; fewer draw nothing.
    const size_t rim = filled ? n - 1 : n;
    // The test for 0 is needed because n - 1 wraps to a huge unsigned value when filled.
    if (n == 0 || rim < (filled ? 2u : 1u))
        return;
    size_t count = 0;
    if (filled)
        setVertex(count++, centerX, centerY);
    const size_t first = count;
    for (size_t i = 0; i < rim; ++i) {
        const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(rim);
        setVertex(count++, centerX + std::cos(angle) * radiusX, centerY + std::sin(angle) * radiusY);
    }
    // Repeats the first rim point to close the shape. Filled with 50 segments, that makes 1 centre
    // + 49 rim + 1 closing = 51 vertices.
    m_vertices[count++] = m_vertices[first];
    draw(filled ? platform::Primitive::TriangleFan : platform::Primitive::LineStrip, count);
}

void aGDI::drawRing(float x1, float y1, float radiusX1, float radiusY1, float x2, float y2,
    float radiusX2, float radiusY2)
{
    // At the cap of 199 segments, two vertices each plus the closing pair fill the array exactly:
    // 400.
    const size_t n = std::min(m_segments, kMaxRingSegments);
    if (n == 0)
        return;
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Alternating between the two ellipses at the same angle makes the strip zigzag across the
        // band.
        setVertex(count++, x2 + c * radiusX2, y2 + s * radiusY2);
        setVertex(count++, x1 + c * radiusX1, y1 + s * radiusY1);
    }
    // The first pair again, joining the band's end to its start.
    m_vertices[count++] = m_vertices[0];
    m_vertices[count++] = m_vertices[1];
    draw(platform::Primitive::TriangleStrip, count);
}
