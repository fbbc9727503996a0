// CWetEraser: rubs paint off pictures pixel by pixel. A brush item (the rag on the cursor) moves
// over target items (paint layers); wherever the brush's mask covers a target pixel, that pixel's
// alpha drops by a fixed step. The mask is drawn anew from the brush picture at every press
// (Wipe): each opaque brush pixel is on with a chance of one half, from the engine's random
// numbers reseeded with 0, 10, 20, ... so that strokes thin the paint unevenly at first. A held
// stroke (MoveTo) keeps its mask and passes once per pixel of distance.
//
// Rectangles are built from truncated positions and the items' integer sizes; two overlap when
// each starts before the other ends. Which targets a pass visits is decided by the square at the
// point whose side is the brush's width. Pixels are those of the items' pictures, which may be
// smaller than the items: a pixel outside a picture is neither read nor written.
#pragma once

#include "kernel/a_types.h"

#include <array>
#include <cstdint>
#include <vector>

class aImage;
class CSpyItem;

// A rectangle of whole pixels: a position truncated toward zero and an integer size, wide enough
// that no end overflows.
struct SPixelBox {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;

    static SPixelBox At(const aVector2& point, int64_t width, int64_t height);
    // The item's position and integer size.
    static SPixelBox Of(const CSpyItem& item);
    // Each starts before the other ends: touching edges do not overlap.
    bool Overlaps(const SPixelBox& o) const
    {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool Holds(const SPixelBox& o) const
    {
        return o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height;
    }
};

class CWetEraser {
public:
    // The brush is not owned and may be null (then nothing is ever erased); the step is the alpha
    // removed per pass, 1 being full opacity.
    CWetEraser(CSpyItem* brush, double step);

    // A new random mask from the brush picture; nothing without one or when it cannot be locked.
    void BuildMask();
    // One pass of the brush placed at the point over one target.
    void Erase(const aVector2& point, CSpyItem* target);
    // A new mask, one pass at the point over every target the brush touches; the point is
    // remembered. True when a target was touched.
    bool Wipe(const aVector2& point, const std::vector<CSpyItem*>& targets);
    // Passes from the remembered point towards this one, one per pixel of distance, the point
    // itself left for the next move; then the point is remembered. True when a pass touched a
    // target. Nothing before the first Wipe, nor for the remembered point itself.
    bool MoveTo(const aVector2& point, const std::vector<CSpyItem*>& targets);
    // The brush at the point touches a target.
    bool Touches(const aVector2& point, const std::vector<CSpyItem*>& targets) const;

    // The picture of the item's main object, or null.
    static aImage* ItemImage(const CSpyItem* item);

    CSpyItem* GetBrush() const { return m_brush; }
    double GetStep() const { return m_step; }
    aVector2 GetLastPoint() const { return m_lastPoint; }
    int32_t GetSeed() const { return m_seed; }
    int32_t GetMaskWidth() const { return m_maskWidth; }
    int32_t GetMaskHeight() const { return m_maskHeight; }
    // The mask byte of the brush pixel; 0 outside the mask.
    uint8_t MaskAt(int32_t x, int32_t y) const;

private:
    // The brush square at the point overlaps the target's rectangle.
    bool Overlaps(const aVector2& point, const CSpyItem* target) const;

    CSpyItem* m_brush;
    double m_step;
    aVector2 m_lastPoint;
    // Row by row, m_maskWidth bytes a row; non-zero erases.
    std::vector<uint8_t> m_mask;
    int32_t m_maskWidth = 0;
    int32_t m_maskHeight = 0;
    int32_t m_seed = 0;
    // The alpha byte a pass leaves of each alpha byte.
    std::array<uint8_t, 256> m_thinned {};
};
