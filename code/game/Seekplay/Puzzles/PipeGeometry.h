// The geometry the pipe-flow puzzle's locks and liquid share. A room point is a pair of floats in
// room coordinates (pixels of the room's background, y downwards); an item stands at the room
// point of its top-left corner, and its rectangle is that point truncated to 16 bits with the
// item's whole-pixel size. The state of the liquid lives in the alpha of A8R8G8B8 pictures: a
// pixel is flowed at alpha 0, opaque at alpha 255.
//
// An item's rectangle comes from its size and its pixels from its picture, which may be smaller:
// every pixel is addressed within the picture's own size, and a pixel outside it is neither
// flowed nor opaque and is never written.
#pragma once

#include "gfx/a_image.h"
#include "kernel/a_types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CSpyItem;

namespace pipeflow {

// Direction codes of a lock's entries.
enum Direction : int32_t {
    kUp = 0,
    kDown = 1,
    kLeft = 2,
    kRight = 3,
};

// The direction of a word "up", "down", "left" or "right"; -1 for any other.
int32_t DirectionOf(std::string_view word);

// trunc(v), saturated to 32 bits (NaN gives 0).
inline int32_t Trunc(float v)
{
    if (v > -2147483648.f && v < 2147483648.f)
        return static_cast<int32_t>(v);
    if (v != v)
        return 0;
    return v < 0.f ? INT32_MIN : INT32_MAX;
}
// The item's top-left corner in room coordinates, through its screen adapter; its screen
// position while it has none yet.
aVector2 RoomPoint(CSpyItem& item);
// The room point truncated (saturated to 16 bits, so that an item far off never wraps around
// onto the board) and the item's whole-pixel size.
aRect ItemRect(CSpyItem& item);
// The picture of the item's main object; null when the object shows none.
aImage* ItemImage(const CSpyItem& item);

// x <= trunc(px) < x + width, and the same down; a point beyond 16 bits lies in no rectangle.
inline bool Contains(int32_t x, int32_t y, int32_t width, int32_t height, const aVector2& p)
{
    const int64_t px = Trunc(p.x);
    const int64_t py = Trunc(p.y);
    return x <= px && px < int64_t(x) + width && y <= py && py < int64_t(y) + height;
}
inline bool Contains(const aRect& rect, int32_t px, int32_t py)
{
    return rect.x <= px && int64_t(px) < int64_t(rect.x) + rect.width && rect.y <= py
        && int64_t(py) < int64_t(rect.y) + rect.height;
}
inline bool Contains(const aRect& rect, const aVector2& p)
{
    return Contains(rect.x, rect.y, rect.width, rect.height, p);
}

// The pixel of a picture laid at `rect` for a room point.
inline int32_t PixelX(const aRect& rect, const aVector2& p)
{
    return Trunc(p.x - static_cast<float>(rect.x));
}
inline int32_t PixelY(const aRect& rect, const aVector2& p)
{
    return Trunc(p.y - static_cast<float>(rect.y));
}

// A room point as the tests of the flow see it: its truncated coordinates, and the pixel it
// falls on in a picture laid at a rectangle. The flow's points are mostly whole numbers, for
// which that pixel is found in integers.
struct Spot {
    explicit Spot(const aVector2& p)
        : point(p)
        , x(Trunc(p.x))
        , y(Trunc(p.y))
        , whole(static_cast<float>(x) == p.x && static_cast<float>(y) == p.y)
    {
    }
    Spot(int32_t wholeX, int32_t wholeY)
        : point(static_cast<float>(wholeX), static_cast<float>(wholeY))
        , x(wholeX)
        , y(wholeY)
        , whole(true)
    {
    }
    bool In(const aRect& rect) const { return Contains(rect, x, y); }
    // Meant for a point near the rectangle (within 16 bits of it).
    int32_t PixelX(const aRect& rect) const
    {
        return whole ? x - rect.x : Trunc(point.x - static_cast<float>(rect.x));
    }
    int32_t PixelY(const aRect& rect) const
    {
        return whole ? y - rect.y : Trunc(point.y - static_cast<float>(rect.y));
    }

    aVector2 point;
    int32_t x;
    int32_t y;
    bool whole;
};

// A locked picture's pixels, addressed within its own size.
struct Pixels {
    uint32_t* data = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The area written since the lock (x0 > x1 while nothing was), uploaded at the unlock.
    int32_t x0 = 1;
    int32_t y0 = 1;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool Inside(int32_t x, int32_t y) const
    {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(width)
            && static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
    }
    uint32_t Alpha(int32_t x, int32_t y) const { return data[x + y * pitch] >> 24; }
    bool Flowed(int32_t x, int32_t y) const { return Inside(x, y) && Alpha(x, y) == 0; }
    bool Opaque(int32_t x, int32_t y) const { return Inside(x, y) && Alpha(x, y) == 255; }
    // Still covered: the liquid may yet take it.
    bool Covered(int32_t x, int32_t y) const { return Inside(x, y) && Alpha(x, y) != 0; }
    // Alpha 0, the colour kept; nothing outside the picture.
    void SetFlowed(int32_t x, int32_t y)
    {
        if (!Inside(x, y))
            return;
        data[x + y * pitch] &= 0x00FFFFFFu;
        Written(x, y, 1, 1);
    }
    // The area a caller wrote directly. Inline: the flow marks every pixel it takes.
    void Written(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        if (x0 > x1) {
            x0 = x;
            y0 = y;
            x1 = x + w - 1;
            y1 = y + h - 1;
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + w - 1);
        y1 = std::max(y1, y + h - 1);
    }
};

// The pictures locked for one piece of work, each once however many items show it. A picture
// an enclosing scope holds is used as that scope holds it; each scope unlocks what it locked,
// and a picture written to is uploaded for the area written only. Main thread only.
class PixelLocks {
public:
    PixelLocks() = default;
    ~PixelLocks();
    PixelLocks(const PixelLocks&) = delete;
    PixelLocks& operator=(const PixelLocks&) = delete;

    // Null for no picture, or one that does not lock (its refusal is logged once per scope).
    Pixels* Get(aImage* image);

private:
    struct Held {
        aImage* image = nullptr;
        Pixels pixels; // of a picture this scope locked
        Pixels* use = nullptr; // those, or an enclosing scope's; null when it did not lock
        bool locked = false; // this scope unlocks it
    };
    Held& Add();

    // A scope holds a few pictures (a section's hider and walls, for a few sections): they stay
    // here, and only more go to the heap. Either way a picture's record never moves.
    static constexpr size_t kInline = 8;
    std::array<Held, kInline> m_inline;
    size_t m_count = 0;
    std::vector<std::unique_ptr<Held>> m_more;
};

} // namespace pipeflow
