#include "gfx/a_tiled.h"

#include "gfx/a_image.h"

#include <cmath>

namespace {

// A rectangle side after cutting `cut` pixels off its start; the 16-bit arithmetic of aRect wraps
// like the fields do.
uint16_t Shorten(uint16_t side, int cut) { return static_cast<uint16_t>(side - cut); }

} // namespace

void ForEachImageTile(const aRect& source, const aRect& destination, float offsetY, float offsetX,
    bool overlap, const aTileVisitor& visit)
{
    // Without this a fractional offset would still start one copy before an empty frame's edge.
    if (destination.width == 0 || destination.height == 0)
        return;
    const int ix = static_cast<int>(offsetX);
    const float fx = offsetX - static_cast<float>(ix);
    const int iy = static_cast<int>(offsetY);
    const float fy = offsetY - static_cast<float>(iy);
    const float right = static_cast<float>(destination.x + destination.width);
    const float bottom = static_cast<float>(destination.y + destination.height);

    aRect part = source;
    part.y = static_cast<int16_t>(source.y + iy);
    part.height = Shorten(source.height, iy);

    float y = static_cast<float>(destination.y) - fy;
    while (y < bottom) {
        part.x = static_cast<int16_t>(source.x + ix);
        part.width = Shorten(source.width, ix);
        const uint16_t rowHeight = part.height;
        // A source without width or height would never advance.
        if (part.width == 0 || rowHeight == 0)
            return;

        float x = static_cast<float>(destination.x) - fx;
        while (x < right) {
            visit(x, y, part);
            x += static_cast<float>(part.width);
            part.x = source.x;
            part.width = source.width;
            if (overlap && x < right)
                x -= 1.f;
            const float left = right - std::trunc(x);
            if (left < static_cast<float>(part.width)) {
                // Left of the origin trunc() rounds up: nothing of the row may be left to draw.
                if (left <= 0.f)
                    break;
                part.width = static_cast<uint16_t>(left);
            }
        }

        y += static_cast<float>(rowHeight);
        part.y = source.y;
        part.height = source.height;
        if (overlap && y < bottom)
            y -= 1.f;
        const float top = bottom - std::trunc(y);
        if (top < static_cast<float>(part.height))
        {
            if (top <= 0.f)
                return;
            part.height = static_cast<uint16_t>(top);
        }
    }
}

void DrawImageTiled(const aImage& image, const aRect& source, const aRect& destination,
    uint32_t color, float offsetY, float offsetX, bool overlap)
{
    ForEachImageTile(source, destination, offsetY, offsetX, overlap,
        [&](float x, float y, const aRect& part) {
            image.draw(x, y, part, color, nullptr, 0.f, nullptr, true);
        });
}
