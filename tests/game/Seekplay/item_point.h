// Where a click on a scene item lands: a screen point the item itself takes the mouse at.
#pragma once

#include "Seekplay/SpyItem.h"

#include <algorithm>
#include <cstdlib>

namespace vexo_test {

// The centre of the item's rectangle, or, where its picture is transparent there, the hit point
// nearest to it, searched in squares outwards; false when the item takes the mouse nowhere.
inline bool PointOnItem(CSpyItem& target, int& x, int& y)
{
    const aRect r = target.GetRect();
    const int cx = r.x + r.width / 2;
    const int cy = r.y + r.height / 2;
    for (int d = 0; d <= std::max<int>(r.width, r.height) / 2; ++d)
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if ((std::abs(dx) == d || std::abs(dy) == d) && target.HitTest(cx + dx, cy + dy)) {
                    x = cx + dx;
                    y = cy + dy;
                    return true;
                }
    return false;
}

} // namespace vexo_test
