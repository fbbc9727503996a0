// Font descriptions from arbitrary bytes through aFontDataLoaderINI and aFont: missing sections,
// bad hexadecimal codes and short value lines must be skipped; measuring and laying out text
// with whatever metrics were read must stay finite in time and memory. No device exists, so
// drawing runs the layout without output. The input is two files split at the first zero byte;
// "@A" and "@B" stand for their paths.
#include "gfx/a_font.h"

#include "two_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzzWriteTwoFiles(data, size, "vexo-fuzz-font", ".ini").first;

    aFontDataLoaderINI loader(file);
    for (const auto& [code, glyph] : loader.glyphs()) {
        if (loader.getChar(code) != &glyph || float(glyph.height) > loader.getHeight())
            std::abort();
        for (const auto& [previous, amount] : glyph.kerning)
            if (aFontDataLoader::getKerning(glyph, previous) != amount)
                std::abort();
    }

    aFont font(file);
    const std::wstring texts[] = { L"", L"_A", L"Hello, _World", std::wstring(1, wchar_t(0xFFFF)),
        std::wstring(L"\x0410\x0411_") };
    for (float size : { 1.f, -12.f, 0.f, 3.5f }) {
        font.setSize(size);
        font.setAngle(size);
        for (const std::wstring& text : texts) {
            float width = 0.f;
            float height = 0.f;
            font.getStringSize(width, height, text);
            font.drawString(5.f, 7.f, text, 1 | 4 | 16);
            font.drawString(5.f, 7.f, text, 2 | 8);
        }
    }
    aFont::TextSize textSize;
    font.getTextSize(textSize, "ABC_\xC0\xFF");
    (void)font.getFontHeight();
    (void)font.getCharRect(L'A');
    return 0;
}
