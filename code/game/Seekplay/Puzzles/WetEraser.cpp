/*
 * Thins the alpha of target pictures under a moving brush. Wipe draws a fresh on/off mask, selects
 * targets by a rectangle test and hands them to Erase, which lowers alpha through a table filled
 * once in the constructor. MoveTo does the same along a line with the mask it finds, starting from
 * the point that the last Wipe or MoveTo stored, so a stroke has to begin with Wipe. The pictures
 * are changed in place and no former alpha is kept.
 */
#include "Seekplay/Puzzles/WetEraser.h"

#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjImage.h"
#include "gfx/a_image.h"
#include "util/a_random.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <cmath>

SPixelBox SPixelBox::At(const aVector2& point, int64_t width, int64_t height)
{
    return { a_saturate<int32_t>(point.x), a_saturate<int32_t>(point.y), width, height };
}

SPixelBox SPixelBox::Of(const CSpyItem& item)
{
    return At(item.GetPosition(), item.GetWidthInt(), item.GetHeightInt());
}

CWetEraser::CWetEraser(CSpyItem* brush, double step)
    : m_brush(brush)
    , m_step(step)
{
    // Rounded to the nearest byte: with a step of 0.2, alpha 200 becomes 149 and alpha 30 stops at
    // 0. A step under about 0.0019 rounds back to the same byte and thins nothing.
    for (int alpha = 0; alpha < 256; ++alpha) {
        const double left = std::max(static_cast<double>(alpha) / 255.0 - step, 0.0);
        m_thinned[static_cast<size_t>(alpha)]
            = static_cast<uint8_t>(std::clamp(left * 255.0 + 0.5, 0.0, 255.0));
    }
}

aImage* CWetEraser::ItemImage(const CSpyItem* item)
{
    const auto* picture = item ? dynamic_cast<const CSpyObjImage*>(item->GetMainObject()) : nullptr;
    return picture ? picture->GetImage() : nullptr;
}

uint8_t CWetEraser::MaskAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_maskWidth || y >= m_maskHeight)
        return 0;
    return m_mask[static_cast<size_t>(y) * static_cast<size_t>(m_maskWidth)
        + static_cast<size_t>(x)];
}

void CWetEraser::BuildMask()
{
    aImage* image = ItemImage(m_brush);
    aImage::LockInfo lock;
    // Without a lock the former mask, its size and the seed stay as they were, and Wipe goes on
    // with that mask.
    if (!image || !image->lock(lock, nullptr, true))
        return;
    m_maskWidth = lock.rect.width;
    m_maskHeight = lock.rect.height;
    m_mask.assign(static_cast<size_t>(m_maskWidth) * static_cast<size_t>(m_maskHeight), 0);
    a_srand(static_cast<uint32_t>(m_seed));
    m_seed += 10;
    for (int32_t y = 0; y < m_maskHeight; ++y) {
        const uint32_t* row = lock.pixels + static_cast<ptrdiff_t>(y) * lock.pitch;
        uint8_t* out = m_mask.data() + static_cast<size_t>(y) * static_cast<size_t>(m_maskWidth);
        // Adding a half and truncating turns a draw of 0.3 into 0 and one of 0.7 into 1. Pixels
        // with alpha 0 stay off and use up no draw, so the pattern depends on the picture as well
        // as on the seed.
        for (int32_t x = 0; x < m_maskWidth; ++x)
            if ((row[x] >> 24) != 0)
                out[x] = static_cast<uint8_t>(static_cast<double>(a_rand()) / A_RAND_MAX + 0.5);
    }
    image->unlock();
}

void CWetEraser::Erase(const aVector2& point, CSpyItem* target)
{
    if (!m_brush || !target || m_mask.empty())
        return;
    aImage* image = ItemImage(target);
    if (!image)
        return;
    // Edges are counted from the target's corner: target x 100, width 50 and brush x 90, width 20
    // give left 0 and right 10, and brushX further down becomes 10.
    const SPixelBox area = SPixelBox::Of(*target);
    const SPixelBox brush = SPixelBox::At(point, m_brush->GetWidthInt(), m_brush->GetHeightInt());
    // The intersection, then cut to the picture, which may be smaller than the item.
    int64_t left = std::max(area.x, brush.x) - area.x;
    int64_t top = std::max(area.y, brush.y) - area.y;
    int64_t right = std::min(area.x + area.width, brush.x + brush.width) - area.x;
    int64_t bottom = std::min(area.y + area.height, brush.y + brush.height) - area.y;
    right = std::min<int64_t>(right, image->getWidth());
    bottom = std::min<int64_t>(bottom, image->getHeight());
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    if (left >= right || top >= bottom)
        return;
    const aRect rect(static_cast<int16_t>(left), static_cast<int16_t>(top),
        static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top));
    aImage::LockInfo lock;
    if (!image->lock(lock, &rect, false))
        return;
    // The brush pixel over the rectangle's first pixel.
    const int64_t brushX = area.x + left - brush.x;
    const int64_t brushY = area.y + top - brush.y;
    for (int32_t row = 0; row < rect.height; ++row) {
        const int64_t maskRow = brushY + row;
        // The mask has the size of the brush picture, the rectangle comes from the brush item.
        // Where the picture is smaller, rows end here and the column count is cut, if need be
        // below zero, which runs no loop. Leaving by break still reaches the unlock.
        if (maskRow >= m_maskHeight)
            break;
        const uint8_t* mask = m_mask.data() + maskRow * m_maskWidth;
        uint32_t* pixels = lock.pixels + static_cast<ptrdiff_t>(row) * lock.pitch;
        const int64_t columns = std::min<int64_t>(rect.width, m_maskWidth - brushX);
        for (int64_t column = 0; column < columns; ++column) {
            if (!mask[brushX + column])
                continue;
            const uint32_t argb = pixels[column];
            pixels[column] = (argb & 0x00FFFFFFu) | (uint32_t(m_thinned[argb >> 24]) << 24);
        }
    }
    image->unlock();
}

bool CWetEraser::Overlaps(const aVector2& point, const CSpyItem* target) const
{
    // The brush is not tested for null here: Wipe, MoveTo and Touches do so first. With the width
    // as side, a brush 20 wide and 40 high does not pick a target lying only under its lower half.
    const int64_t side = m_brush->GetWidthInt();
    return target && SPixelBox::At(point, side, side).Overlaps(SPixelBox::Of(*target));
}

bool CWetEraser::Wipe(const aVector2& point, const std::vector<CSpyItem*>& targets)
{
    if (!m_brush)
        return false;
    BuildMask();
    bool touched = false;
    for (CSpyItem* target : targets) {
        if (!Overlaps(point, target))
            continue;
        Erase(point, target);
        touched = true;
    }
    m_lastPoint = point;
    return touched;
}

bool CWetEraser::MoveTo(const aVector2& point, const std::vector<CSpyItem*>& targets)
{
    if (!m_brush || m_mask.empty())
        return false;
    if (point.x == m_lastPoint.x && point.y == m_lastPoint.y)
        return false;
    const double dx = static_cast<double>(point.x) - m_lastPoint.x;
    const double dy = static_cast<double>(point.y) - m_lastPoint.y;
    // The longer axis sets the number of passes: from (10, 10) to (14, 12) there are 4, at (10,
    // 10), (11, 10.5), (12, 11) and (13, 11.5). A move under one pixel on both axes gives 0, so
    // nothing is erased, yet the point is still stored.
    const int64_t n
        = std::max(a_saturate<int32_t>(std::fabs(dx)), a_saturate<int32_t>(std::fabs(dy)));
    bool touched = false;
    for (int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const aVector2 at(
            static_cast<float>(m_lastPoint.x + t * dx), static_cast<float>(m_lastPoint.y + t * dy));
        for (CSpyItem* target : targets) {
            if (!Overlaps(at, target))
                continue;
            Erase(at, target);
            touched = true;
        }
    }
    m_lastPoint = point;
    return touched;
}

bool CWetEraser::Touches(const aVector2& point, const std::vector<CSpyItem*>& targets) const
{
    if (!m_brush)
        return false;
    return std::any_of(targets.begin(), targets.end(),
        [this, &point](const CSpyItem* target) { return Overlaps(point, target); });
}
