// aGDI: untextured 2D primitives (lines, rectangles, quadrilaterals, ellipses, elliptic rings) in
// one flat colour, drawn straight onto the back buffer through the graphics server's renderer with
// its current blend word and clip rectangle. Fonts, curves, widgets and rooms draw frames, boxes
// and polylines with it. Coordinates are floats in back-buffer pixels.
//
// Every call writes into the object's own fixed vertex array and draws from it, so drawing
// allocates nothing. Main thread only; the array is scratch storage shared by all calls on one
// object.
#pragma once

#include <array>
#include <cstdint>

#include "kernel/a_types.h"
#include "platform/render.h"

class aGraphServer;

class aGDI {
public:
    static constexpr size_t kMaxVertices = 400;
    // Segment counts above these are cut to what the vertex array holds.
    static constexpr uint16_t kMaxEllipseSegments = kMaxVertices - 1;
    static constexpr uint16_t kMaxRingSegments = (kMaxVertices - 2) / 2;

    // Draws through the application's graphics server (logged when there is no application or
    // no graphics server: every draw then does nothing).
    aGDI();

    // ARGB word of everything drawn; 0xFFFFFFFF at first.
    uint32_t color = 0xFFFFFFFF;

    // Vertices around an ellipse or ring (50 at first).
    void setSegments(uint16_t segments) { m_segments = segments; }
    uint16_t getSegments() const { return m_segments; }

    // The end point of the last line drawn, for callers that continue a polyline.
    float getLastX() const { return m_lastX; }
    float getLastY() const { return m_lastY; }

    void drawLine(float x1, float y1, float x2, float y2);
    // Outlined, the outline lies on the rectangle's last pixel row and column.
    void drawRect(float x, float y, float width, float height, bool filled);
    void drawRectShort(const aRect& rect, bool filled);
    // Corners in drawing order 1-2-3-4.
    void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
        bool filled);
    // Outlined: segment-count rim points; filled: a fan of one fewer.
    void drawEllipse(float centerX, float centerY, float radiusX, float radiusY, bool filled);
    // The band between two ellipses (either may be the inner one; the centres may differ).
    void drawRing(float x1, float y1, float radiusX1, float radiusY1, float x2, float y2,
        float radiusX2, float radiusY2);

private:
    void setVertex(size_t index, float x, float y);
    void draw(platform::Primitive type, size_t vertexCount);

    aGraphServer* m_server = nullptr;
    std::array<platform::ColorVertex, kMaxVertices> m_vertices{};
    uint16_t m_segments = 50;
    float m_lastX = 0.f;
    float m_lastY = 0.f;
};
