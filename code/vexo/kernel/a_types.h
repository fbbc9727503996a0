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

    constexpr bool operator==(const aRect&) const = default;
};
