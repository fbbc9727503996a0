// Draws the demo's bitmap font: printable ASCII in the engine's built-in stroke face (the debug
// font's public-domain outlines), each stroke filled at 2 pixels per unit, white on transparent,
// and writes the texture (BMP, 32-bit with alpha) and its font description next to each other.
//
//     g++ -std=c++20 -O2 -I/usr/include/stb tools/demo/font.cpp -o /tmp/demo_font
//     /tmp/demo_font demo/GameData/Language/English/Fonts
#include <stb_easy_font.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kScale = 2;      // pixels per font unit
constexpr int kCellW = 7 * kScale; // the face is at most 6 units wide; one unit of air
constexpr int kCellH = 12 * kScale;
constexpr int kColumns = 16;
// Transparent texels between the cells: a glyph drawn scaled samples its neighbours' edges, and
// without the gap the next row's glyph tops show under the text as a row of dots.
constexpr int kGap = 2;
constexpr int kStrideW = kCellW + kGap;
constexpr int kStrideH = kCellH + kGap;
constexpr int kFirst = 32;
constexpr int kLast = 126;

struct Vertex {
    float x, y, z;
    unsigned char color[4];
};

void put16(std::string& b, uint32_t v) { b += char(v & 0xFF); b += char(v >> 8 & 0xFF); }
void put32(std::string& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int rows = (kLast - kFirst + kColumns) / kColumns;
    const int width = kColumns * kStrideW;
    const int height = rows * kStrideH;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0x00FFFFFFu);
    std::string description = "; The demo's font: printable ASCII, white, coloured by the text colour.\n"
                              "[General]\nFormat16 = 4444\nFormat32 = 8888\nTexture = demo_font.bmp\n"
                              "CharSpacing = 0\n\n[Charlist]\n";
    for (int c = kFirst; c <= kLast; ++c) {
        const int cellX = (c - kFirst) % kColumns * kStrideW;
        const int cellY = (c - kFirst) / kColumns * kStrideH;
        char text[2] = {char(c), 0};
        static Vertex quads[4 * 64];
        const int count = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof(quads));
        for (int q = 0; q < count; ++q) {
            const Vertex* v = &quads[q * 4];
            const int x0 = int(v[0].x * kScale), y0 = int(v[0].y * kScale);
            const int x1 = int(v[2].x * kScale), y1 = int(v[2].y * kScale);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (x >= 0 && x < kCellW && y >= 0 && y < kCellH)
                        pixels[size_t(cellY + y) * size_t(width) + size_t(cellX + x)] = 0xFFFFFFFFu;
        }
        const int advance = stb_easy_font_width(text) * kScale;
        char line[96];
        std::snprintf(line, sizeof line, "%X = %d %d %d %d 0 %d\n", c, cellX, cellY,
            advance > 0 ? advance : kCellW / 2, kCellH, kScale);
        description += line;
    }

    // A 32-bit bottom-up BMP with the alpha in the fourth byte.
    std::string bmp = "BM";
    const uint32_t dataBytes = uint32_t(width * height * 4);
    put32(bmp, 54 + dataBytes);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, uint32_t(width));
    put32(bmp, uint32_t(height));
    put16(bmp, 1);
    put16(bmp, 32);
    put32(bmp, 0);
    put32(bmp, dataBytes);
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            put32(bmp, pixels[size_t(y) * size_t(width) + size_t(x)]);
    std::ofstream(folder + "/demo_font.bmp", std::ios::binary) << bmp;
    std::ofstream(folder + "/demo_font.ini", std::ios::binary) << description;
    return 0;
}
