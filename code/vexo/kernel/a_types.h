// The kernel's chief header: small value types shared by every layer.
#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle in back-buffer pixels: x and y signed 16-bit, width and height unsigned 16-bit.
struct aRect {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;

    constexpr aRect() = default;
    constexpr aRect(int16_t x_, int16_t y_, uint16_t width_, uint16_t height_)
        : x(x_), y(y_), width(width_), height(height_)
    {
    }

    // True when x <= px < x + width and y <= py < y + height (px, py taken as signed 16-bit).
    constexpr bool Contains(int px, int py) const
    {
        const int sx = static_cast<int16_t>(px);
        const int sy = static_cast<int16_t>(py);
        return x <= sx && sx < x + width && y <= sy && sy < y + height;
    }

    // Rectangles that only touch at an edge do not intersect.
    constexpr bool Intersects(const aRect& o) const
    {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }

    // The overlap, or all fields 0 when a side would be negative.
    constexpr aRect Intersection(const aRect& o) const
    {
        const int left = std::max<int>(x, o.x);
        const int top = std::max<int>(y, o.y);
        const int right = std::min<int>(x + width, o.x + o.width);
        const int bottom = std::min<int>(y + height, o.y + o.height);
        if (right - left < 0 || bottom - top < 0)
            return aRect();
        return aRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
            static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top));
    }

    // The smallest rectangle holding both (the right and bottom edges are the larger of the two).
    constexpr aRect Union(const aRect& o) const
    {
        const int left = std::min<int>(x, o.x);
        const int top = std::min<int>(y, o.y);
        const int right = std::max<int>(x + width, o.x + o.width);
        const int bottom = std::max<int>(y + height, o.y + o.height);
        return aRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
            static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top));
    }

    constexpr bool operator==(const aRect&) const = default;
};

// A point or 2-vector of floats: positions, zooms, pivots and offsets in back-buffer pixels.
struct aVector2 {
    float x = 0.f;
    float y = 0.f;

    constexpr aVector2() = default;
    constexpr aVector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr aVector2 operator+(const aVector2& o) const { return {x + o.x, y + o.y}; }
    constexpr aVector2 operator-(const aVector2& o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const aVector2&) const = default;
};

#include "util/a_assert.h"

// A 32-bit colour as the drawing calls take it: the ARGB word, so that in memory (little-endian)
// byte 0 is blue, byte 1 green, byte 2 red and byte 3 alpha.
struct aColor {
    uint32_t argb = 0;

    constexpr aColor() = default;
    constexpr aColor(uint32_t word) : argb(word) {}

    constexpr operator uint32_t() const { return argb; }

    constexpr uint8_t Blue() const { return static_cast<uint8_t>(argb); }
    constexpr uint8_t Green() const { return static_cast<uint8_t>(argb >> 8); }
    constexpr uint8_t Red() const { return static_cast<uint8_t>(argb >> 16); }
    constexpr uint8_t Alpha() const { return static_cast<uint8_t>(argb >> 24); }

    // Each setter takes 0..1 and stores trunc(value * 255) in its byte; a value above 1 is a
    // broken invariant and throws. Negative values store 0.
    void SetNormalRed(float red)
    {
        A_ASSERT(red <= 1.f, "aColor::SetNormalRed");
        setByte(16, red);
    }
    void SetNormalGreen(float green)
    {
        A_ASSERT(green <= 1.f, "aColor::SetNormalGreen");
        setByte(8, green);
    }
    void SetNormalBlue(float blue)
    {
        A_ASSERT(blue <= 1.f, "aColor::SetNormalBlue");
        setByte(0, blue);
    }
    void SetNormalAlpha(float alpha)
    {
        A_ASSERT(alpha <= 1.f, "aColor::SetNormalAlpha");
        setByte(24, alpha);
    }

    constexpr bool operator==(const aColor&) const = default;

private:
    void setByte(unsigned shift, float value)
    {
        // A negative value would make the float-to-integer conversion undefined.
        const uint32_t byte = value > 0.f ? static_cast<uint32_t>(value * 255.f) : 0u;
        argb = (argb & ~(0xFFu << shift)) | (byte << shift);
    }
};
