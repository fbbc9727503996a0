// Tiled image drawing: fills a frame with repeated copies of a part of an image, starting at a
// fractional offset inside that part, so that a picture can scroll endlessly inside the frame.
#pragma once

#include "kernel/a_types.h"

#include <cstdint>
#include <functional>

class aImage;

// One copy: the part of the source drawn with its top-left at (x, y), unscaled.
using aTileVisitor = std::function<void(float x, float y, const aRect& part)>;

// Lays the copies out, row by row from the top-left, and visits each. The first row and column
// start up to one pixel before the destination's edges (the fractional offsets) and are not cut
// there; the last ones are cut at the right and bottom edges. With `overlap` neighbouring copies
// share one pixel column and row.
void ForEachImageTile(const aRect& source, const aRect& destination, float offsetY, float offsetX,
    bool overlap, const aTileVisitor& visit);

// Draws the copies of the source rectangle of the image over the destination rectangle with the
// ARGB colour.
void DrawImageTiled(const aImage& image, const aRect& source, const aRect& destination,
    uint32_t color, float offsetY, float offsetX, bool overlap);
