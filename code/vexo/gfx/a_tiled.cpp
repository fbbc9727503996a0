#include "gfx/a_tiled.h"

#include "gfx/a_image.h"

#include <cmath>

namespace {

// A rectangle side after cutting `cut` pixels off its start; the 16-bit arithmetic of aRect wraps
// like the fields do.
uint16_t Shorten(uint16_t side, int cut) { return static_cast<uint16_t>(side - cut); }

// The side of a copy starting at `pos`: the full side, or what is left of it up to `end`; 0 when
// nothing is left (left of the origin trunc() rounds up).
uint16_t SideBefore(float pos, float end, uint16_t full)
{
    const float left = end - std::trunc(pos);
    if (left >= static_cast<float>(full))
        return full;
    return left <= 0.f ? 0 : static_cast<uint16_t>(left);
}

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

        const int16_t rowY = part.y;
        float x = static_cast<float>(destination.x) - fx;
        while (x < right) {
            visit(x, y, part);
            const aRect drawn = part;
            x += static_cast<float>(part.width);
            part.x = source.x;
            if (overlap && x < right) {
                x -= 1.f;
                // A one-pixel copy shares its only column: stepping back onto it would draw the
                // same copy at the same place for ever, so such copies lie side by side.
                if (drawn.width == 1 && drawn.x == part.x && SideBefore(x, right, source.width) == 1)
                    x += 1.f;
            }
            part.width = SideBefore(x, right, source.width);
            if (part.width == 0)
                break;
        }

        y += static_cast<float>(rowHeight);
        part.y = source.y;
        if (overlap && y < bottom) {
            y -= 1.f;
            if (rowHeight == 1 && rowY == part.y && SideBefore(y, bottom, source.height) == 1)
                y += 1.f;
        }
        part.height = SideBefore(y, bottom, source.height);
        if (part.height == 0)
            return;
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
