// debug_font: the built-in text face of the engine (frame counter, "LOADING", context menus).
// Plain ASCII in a small stroked face, drawn as untextured quads through the renderer, so it
// needs no font file and no texture. Sizes are back-buffer pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/render.h"

namespace platform::debug_font {

// Height of one line of text in pixels (24: capitals are 14 px high, strokes 2 px wide).
int lineHeight();
// Width of the widest line and height of all lines of the text ('\n' starts a new line).
Size measure(std::string_view text);

// Draws the text with its top-left corner at (x, y) in the colour, with the current blend word
// and clip rectangle. Characters outside printable ASCII draw nothing.
void draw(Renderer& renderer, float x, float y, std::string_view text, uint32_t argb);
// Draws the text from the top of the rectangle, left-aligned or centred horizontally in it
// (text wider than the rectangle overhangs equally on both sides when centred).
void drawInRect(Renderer& renderer, const PixelRect& rect, std::string_view text, uint32_t argb,
    bool centered);

} // namespace platform::debug_font
