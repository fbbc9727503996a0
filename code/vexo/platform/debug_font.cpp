#include "platform/debug_font.h"

#include <string>
#include <vector>

#include <stb_easy_font.h>

namespace platform::debug_font {

namespace {

// Whole pixels per font unit: strokes stay crisp without filtering.
constexpr float kScale = 2.f;
constexpr int kUnitLineHeight = 12;
// The face's busiest character ('X') is 11 quads; the buffer must hold a whole line of them, or
// the face stops writing and the end of the text is lost.
constexpr size_t kMostQuadsPerCharacter = 11;

struct EasyFontVertex {
    float x;
    float y;
    float z;
    unsigned char color[4];
};

// The face indexes a table by character: anything outside printable ASCII would read past it.
std::string printable(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c != '\n' && (c < 32 || c > 126))
            c = ' ';
    }
    return out;
}

} // namespace

int lineHeight() { return static_cast<int>(kUnitLineHeight * kScale); }

Size measure(std::string_view text)
{
    if (text.empty())
        return Size();
    std::string safe = printable(text);
    int lines = 1;
    for (char c : safe)
        lines += c == '\n';
    return Size{static_cast<int>(static_cast<float>(stb_easy_font_width(safe.data())) * kScale),
        lines * lineHeight()};
}

void draw(Renderer& renderer, float x, float y, std::string_view text, uint32_t argb)
{
    if (text.empty())
        return;
    std::string safe = printable(text);
    std::vector<EasyFontVertex> quads(safe.size() * kMostQuadsPerCharacter * 4);
    const int quadCount = stb_easy_font_print(0.f, 0.f, safe.data(), nullptr, quads.data(),
        static_cast<int>(quads.size() * sizeof(EasyFontVertex)));
    if (quadCount <= 0)
        return;
    // All quads go as one strip, joined by degenerate triangles, so a text is one draw call.
    std::vector<ColorVertex> strip;
    strip.reserve(static_cast<size_t>(quadCount) * 6);
    for (int q = 0; q < quadCount; ++q) {
        const EasyFontVertex* v = &quads[static_cast<size_t>(q) * 4];
        // The face emits corners top-left, top-right, bottom-right, bottom-left.
        const ColorVertex tl{x + v[0].x * kScale, y + v[0].y * kScale, argb};
        const ColorVertex tr{x + v[1].x * kScale, y + v[1].y * kScale, argb};
        const ColorVertex br{x + v[2].x * kScale, y + v[2].y * kScale, argb};
        const ColorVertex bl{x + v[3].x * kScale, y + v[3].y * kScale, argb};
        if (!strip.empty()) {
            strip.push_back(strip.back());
            strip.push_back(tl);
        }
        strip.push_back(tl);
        strip.push_back(tr);
        strip.push_back(bl);
        strip.push_back(br);
    }
    renderer.drawPrimitive(Primitive::TriangleStrip, strip.data(), strip.size());
}

void drawInRect(Renderer& renderer, const PixelRect& rect, std::string_view text, uint32_t argb,
    bool centered)
{
    float x = static_cast<float>(rect.x);
    if (centered)
        x += static_cast<float>((rect.width - measure(text).width) / 2);
    draw(renderer, x, static_cast<float>(rect.y), text, argb);
}

} // namespace platform::debug_font
