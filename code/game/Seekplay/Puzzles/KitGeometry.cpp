/*
 * Tests points against rectangles and derives an item's rectangle and centre from its position and
 * whole-pixel size.
 */
#include "Seekplay/Puzzles/KitGeometry.h"

#include "Seekplay/SpyItem.h"
#include "util/a_saturate.h"

bool IsPointInRect(float x, float y, float width, float height, float px, float py)
{
    return x <= px && px < x + width && y <= py && py < y + height;
}

aRect GetItemRect(const CSpyItem& item)
{
    const aVector2 position = item.GetPosition();
    // Saturated: an item moved far off the board must not wrap around onto it.
    return aRect(a_saturate<int16_t>(position.x), a_saturate<int16_t>(position.y),
        item.GetWidthInt(), item.GetHeightInt());
}

aVector2 GetItemCenter(const CSpyItem& item)
{
    const aVector2 position = item.GetPosition();
    // The shift drops the odd pixel: an item 5 wide at x 10 has its centre at 12, not 12.5.
    return { position.x + static_cast<float>(item.GetWidthInt() >> 1),
        position.y + static_cast<float>(item.GetHeightInt() >> 1) };
}
