// GUI image drawing: the few free functions through which every picture-drawing widget and
// style draws, so that stretching, tiling and the "alpha 0 draws nothing" rule are the same
// everywhere. Colours are 32-bit ARGB words; angles are radians; rectangles are back-buffer
// pixels (destinations) or image pixels (sources). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/a_guievents.h"
#include "kernel/a_types.h"

class aImage;
class aSprite;

namespace GUI {

// A 0..1 value as a colour byte: 255 at or above 1, 0 at or below 0, else rounded.
uint8_t ColorByte(float value);

// Opaque white with the alpha byte of a 0..1 value: the tint of untinted pictures and styles.
uint32_t WhiteWithAlpha(float alpha);

// Replaces the widget's own copy in `imageSlot` with a new handle sharing the source's pixels
// (null source: the slot becomes empty). `rectSlot` receives `rect`, or without one (0, 0, the
// source's size); with neither, only x and y become 0. Does nothing when a slot is null.
void AssignImage(const aImage* source, const aRect* rect, std::unique_ptr<aImage>* imageSlot,
    aRect* rectSlot);

// Applies an image-name property and its source-rectangle property from a layout: nothing
// unless the image property was assigned; the image is looked up with the GUI server (unknown:
// the slot is emptied) and taken with the rectangle when that was assigned too, else whole.
void AssignImageProperty(const PropertySet::Property& image, const PropertySet::Property& rect,
    std::unique_ptr<aImage>& imageSlot, aRect& rectSlot);

// The source rectangle stretched into the destination, tinted, rotated about `center` (two
// floats in source pixels, null for the middle). Nothing for a null image or alpha byte 0.
void DrawImageRect(const aImage* image, const aRect& source, const aRect& dest, uint32_t color,
    float angle = 0.f, const float* center = nullptr);

// Covers the destination with unscaled copies of the source rectangle, row by row from its
// top-left corner; the last column and row are cropped, never scaled. Nothing for a null image
// or alpha byte 0.
void TileImage(const aImage* image, const aRect& source, const aRect& dest, uint32_t color);

// The sprite's current frame stretched into the destination. Nothing for a null sprite or alpha
// byte 0.
void DrawSpriteStretched(const aSprite* sprite, const aRect& dest, uint32_t color,
    float angle = 0.f, const float* center = nullptr);

} // namespace GUI
