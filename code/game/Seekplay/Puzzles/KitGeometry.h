// Hit tests and placement of the puzzle kit, in back-buffer pixels.
#pragma once

#include "kernel/a_types.h"

class CSpyItem;

// Whether the point lies in the rectangle; the left and top edges are inside, the right and
// bottom edges outside, so rectangles that share an edge never both claim a point.
bool IsPointInRect(float x, float y, float width, float height, float px, float py);
// The item's position truncated towards zero, with its whole-pixel size.
aRect GetItemRect(const CSpyItem& item);
// The item's position plus half its whole-pixel size, each half rounded down.
aVector2 GetItemCenter(const CSpyItem& item);
