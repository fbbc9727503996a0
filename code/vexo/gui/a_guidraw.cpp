/*
 * Turns layout text into image handles with source rectangles, and draws such images and sprites
 * into destination rectangles by stretching or tiling. AssignImageProperty resolves the image name
 * through the GUI server and passes the result to AssignImage, which fills the caller's two slots.
 * The drawing functions keep no state of their own: each first rejects a null picture or a zero
 * alpha byte, then works out scale or crop and leaves the rest to the picture's own draw.
 */
#include "gui/a_guidraw.h"

#include "gfx/a_image.h"
#include "gfx/a_sprite.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"

#include <algorithm>

namespace GUI {

uint8_t ColorByte(float value)
{
    if (value >= 1.f)
        return 255;
    if (!(value > 0.f)) // NaN too
        return 0;
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. The
    // checks above keep the result within a byte.
    return static_cast<uint8_t>(value * 255.f + 0.5f);
}

uint32_t WhiteWithAlpha(float alpha)
{
    // Widened to unsigned before the shift, since a byte of 128 or more shifted by 24 would not
    // fit a signed int.
    return uint32_t(ColorByte(alpha)) << 24 | 0x00FFFFFFu;
}

void AssignImage(const aImage* source, const aRect* rect, std::unique_ptr<aImage>* imageSlot,
    aRect* rectSlot)
{
    if (!imageSlot || !rectSlot)
        return;
    imageSlot->reset(source ? new aImage(*source) : nullptr);
    if (rect) {
        *rectSlot = *rect;
        return;
    }
    rectSlot->x = 0;
    rectSlot->y = 0;
    if (source) {
        rectSlot->width = source->getWidth();
        rectSlot->height = source->getHeight();
    }
}

void AssignImageProperty(const PropertySet::Property& image, const PropertySet::Property& rect,
    std::unique_ptr<aImage>& imageSlot, aRect& rectSlot)
{
    if (!image.assigned)
        return;
    Server* server = Server::Get();
    const aImage* source = server ? server->GetImage(image.value) : nullptr;
    // A named local because its address is passed on below; AssignImage copies the rectangle, so
    // it need not live longer.
    const aRect sourceRect = ParseRect(rect.value);
    AssignImage(source, rect.assigned ? &sourceRect : nullptr, &imageSlot, &rectSlot);
}

void DrawImageRect(const aImage* image, const aRect& source, const aRect& dest, uint32_t color,
    float angle, const float* center)
{
    // An empty source has no scale to draw it with.
    if (!image || (color >> 24) == 0 || source.width == 0 || source.height == 0)
        return;
    const float scale[2] = { float(dest.width) / float(source.width),
        float(dest.height) / float(source.height) };
    image->draw(float(dest.x), float(dest.y), source, color, scale, angle, center, true);
}

void TileImage(const aImage* image, const aRect& source, const aRect& dest, uint32_t color)
{
    if (!image || (color >> 24) == 0)
        return;
    const int tileWidth = std::min<int>(source.width, dest.width);
    int tileHeight = std::min<int>(source.height, dest.height);
    // A zero tile would never advance.
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    const int right = dest.x + dest.width;
    const int bottom = dest.y + dest.height;
    for (int y = dest.y; y < bottom;) {
        // Starts from the full tile again, because the previous row left the width cropped.
        int width = tileWidth;
        for (int x = dest.x; x < right;) {
            const aRect part(source.x, source.y, uint16_t(width), uint16_t(tileHeight));
            image->draw(float(x), float(y), part, color, nullptr, 0.f, nullptr, true);
            x += width;
            // Crops the next column: a 40 pixel tile across 100 pixels draws 40, 40 and 20. At the
            // right edge the width becomes 0 and the loop ends.
            if (x + width > right)
                width = right - x;
        }
        y += tileHeight;
        if (y + tileHeight > bottom)
            tileHeight = bottom - y;
    }
}

void DrawSpriteStretched(const aSprite* sprite, const aRect& dest, uint32_t color, float angle,
    const float* center)
{
    if (!sprite || (color >> 24) == 0)
        return;
    const uint16_t frameWidth = sprite->getFrameWidth();
    const uint16_t frameHeight = sprite->getFrameHeight();
    // Guards the divisions below.
    if (frameWidth == 0 || frameHeight == 0)
        return;
    const float scale[2] = { float(dest.width) / float(frameWidth),
        float(dest.height) / float(frameHeight) };
    sprite->draw(float(dest.x), float(dest.y), color, scale, angle, center);
}

} // namespace GUI
