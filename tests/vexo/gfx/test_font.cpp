/*
 * Tests the loader that turns an INI description into glyph, kerning and underline data, and the
 * font object that measures and draws text with it. writeTexture and writeFont build a picture of
 * coloured cells and a description over it, so that expected widths and pixels can be worked out
 * by hand. The FontData and Font tests need no graphics server, as they look at numbers alone. The
 * FontDrawTest cases draw inside a scene opened by SetUp, then read back the frame's pixels or the
 * primitives listed by the recorder.
 */
#include "gfx/a_font.h"

#include "util/a_string.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The glyph texture: cells 4 pixels wide and 8 high, one solid colour each, in this order.
const struct {
    wchar_t code;
    uint32_t color;
} kCells[] = {
    { L'A', 0xFFFF0000 },
    { L'B', 0xFF00FF00 },
    { L'_', 0xFF0000FF },
    { L'F', 0xFFFFFF00 },
    { L'i', 0xFF00FFFF },
    { L'l', 0xFF808080 },
    { L'e', 0xFFFF8000 },
    { L'T', 0xFF404040 }, // marked: its top row and its left column have colours of their own
};
constexpr uint32_t kUnderline = 0xFFFF00FF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kTopRow = 0xFFFFFFFF;
constexpr uint32_t kLeftColumn = 0xFF8080FF;

// Writes font.bmp as one row of cells, 32 x 8 pixels in all. x / 4 picks the cell, so x 13 belongs
// to cell 3, 'F'. In 'T' row 0 is tested first, which gives the shared corner texel the top row's
// colour; the last rotation test reads that corner.
std::string writeTexture(const vexo_test::TempDir& dir)
{
    return vexo_test::writeBmp(dir, "font.bmp", 4 * std::size(kCells), 8,
        [](uint32_t x, uint32_t y) {
            if (kCells[x / 4].code == L'T' && (y == 0 || x % 4 == 0))
                return y == 0 ? kTopRow : kLeftColumn;
            return kCells[x / 4].color;
        });
}

// A description over the texture: every cell a glyph with the given offsets, plus extra lines.
std::string writeFont(const vexo_test::TempDir& dir, const std::string& name,
    const std::string& general, const std::string& extraChars = "",
    const std::string& kerning = "", float before = 0.f, float after = 0.f)
{
    // The order matters: general must follow while [General] is still the open section, and
    // extraChars while [Charlist] is. The texture is named but not written here, so a test that
    // draws has to call writeTexture on the same directory.
    std::string text = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                       "CharSpacing = 1\n"
        + general + "\n[Charlist]\n";
    // A line reads: code in hex = x, y, width, height, offset before, offset after. 'B', cell 1,
    // becomes "42 = 4 0 4 8 0 0" with the default offsets.
    for (size_t i = 0; i < std::size(kCells); ++i)
        text += StrFormat("%X = %d 0 4 8 %g %g\n", unsigned(kCells[i].code), int(4 * i),
            double(before), double(after));
    text += extraChars;
    if (!kerning.empty())
        text += "[KerningPairs]\n" + kerning;
    return dir.write(name, text);
}

const char* const kUnderlined
    = "UnderlineDY = 3\nUnderlineThickness = 2\nUnderlineColor = FFFF00FF\n";

TEST(FontData, ReadsTheDescription)
{
    vexo_test::TempDir dir;
    writeTexture(dir);
    vexo_test::LogCapture log;
    const std::string path = writeFont(dir, "font.ini", kUnderlined,
        "10041 = 0 0 4 99 0 0\n"  // beyond 16 bits: skipped, the rest is read
        "zz = 0 0 4 50 0 0\n"     // not a code
        "43 = 0 0 4\n"            // short
        "44 = 1 2 3 12 0.5 0.75\n"
        "44 = 1 2 3 9 0.5 0.75\n", // repeated: overwrites
        "p1 = 41 42 1.5\n"
        "p2 = 41 7A 3\n" // 'z' has no glyph
        "p3 = 41\n");
    aFontDataLoaderINI data(path);

    // Eight cells plus 'D' (0x44). Were 10041 cut to 16 bits, it would become 41 and replace 'A',
    // whose height would then be 99 instead of 8.
    EXPECT_EQ(data.glyphs().size(), std::size(kCells) + 1);
    EXPECT_EQ(data.getChar(0x10041), nullptr);
    EXPECT_EQ(data.getChar(0x0041)->height, 8);
    EXPECT_EQ(data.getChar(L'C'), nullptr);
    // The repeated line's height still counts for the font height.
    EXPECT_FLOAT_EQ(data.getHeight(), 12.f);
    const aFontDataLoader::CharInfo* d = data.getChar(L'D');
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rect(), aRect(1, 2, 3, 9));
    EXPECT_FLOAT_EQ(d->offsetBefore, 0.5f);
    EXPECT_FLOAT_EQ(d->offsetAfter, 0.75f);

    // A kerning pair is stored with its second character and looked up by the one before it: "41
    // 42 1.5" sits in 'B' under 'A'. A pair without an entry gives 0.
    EXPECT_FLOAT_EQ(aFontDataLoader::getKerning(*data.getChar(L'B'), L'A'), 1.5f);
    EXPECT_FLOAT_EQ(aFontDataLoader::getKerning(*data.getChar(L'B'), L'B'), 0.f);
    EXPECT_TRUE(data.getChar(L'A')->kerning.empty());

    EXPECT_FLOAT_EQ(data.getCharSpacing(), 1.f);
    EXPECT_FLOAT_EQ(data.getUnderlineOffset(), 3.f);
    EXPECT_FLOAT_EQ(data.getUnderlineThickness(), 2.f);
    EXPECT_EQ(data.getUnderlineColor(), kUnderline);

    // findChar returns a reference, so a code without glyph yields an empty entry where getChar
    // yields null.
    const aFontDataLoader::CharInfo& none = data.findChar(L'Q');
    EXPECT_EQ(none.rect(), aRect());
    EXPECT_TRUE(none.kerning.empty());

    // Three [Charlist] lines add no glyph, yet just two messages are expected.
    EXPECT_EQ(log.count("aFont. Error in line [Charlist]"), 2u);
    EXPECT_EQ(log.count("aFont. Error in line [KerningPairs] p3=41"), 1u);
    EXPECT_FALSE(log.contains("Unknown texture format"));
}

TEST(FontData, DefaultsAndDamagedDescriptions)
{
    vexo_test::TempDir dir;
    {
        vexo_test::LogCapture log;
        // The unknown format 1234 and the missing CharSpacing are logged but do not stop the
        // loading: glyph 41 is still read, and the absent underline keys take their defaults.
        const std::string path = dir.write("plain.ini",
            "[General]\nFormat16 = 565\nFormat32 = 1234\nTexture = \n[Charlist]\n41 = 0 0 4 8 0 0\n");
        aFontDataLoaderINI data(path);
        EXPECT_TRUE(log.contains("aFont. Unknown texture format: " + path));
        EXPECT_TRUE(log.contains("Cannot find key: [General].CharSpacing"));
        EXPECT_FLOAT_EQ(data.getUnderlineOffset(), 0.f);
        EXPECT_FLOAT_EQ(data.getUnderlineThickness(), 1.f);
        EXPECT_EQ(data.getUnderlineColor(), 0xFFFFFFFFu);
        EXPECT_EQ(data.glyphs().size(), 1u);
        EXPECT_FALSE(data.getTexture()->isLoaded());
    }
    {
        vexo_test::LogCapture log;
        const std::string path = dir.write("nochars.ini", "[General]\nFormat16 = 565\n");
        aFontDataLoaderINI data(path);
        EXPECT_TRUE(data.glyphs().empty());
        EXPECT_FLOAT_EQ(data.getHeight(), 0.f);
        EXPECT_TRUE(log.contains("aFont. Cannot find section [Charlist] in " + path));
    }
    {
        aFontDataLoaderINI data(dir.file("missing.ini"));
        EXPECT_TRUE(data.glyphs().empty());
    }
}

TEST(Font, WithoutDataAssertsAndAnswersZero)
{
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    // The .fnt file exists, but its extension creates no loader, so the calls below have to manage
    // without one. The two queries log a failed assertion and return zero values.
    aFont font(dir.write("font.fnt", "[General]\n"));
    EXPECT_EQ(font.getData(), nullptr);
    EXPECT_FLOAT_EQ(font.getFontHeight(), 0.f);
    EXPECT_EQ(font.getCharRect(L'A'), aRect());
    EXPECT_TRUE(log.contains("aFont::getFontHeight: loader (gfx/a_font.cpp, line "));
    EXPECT_TRUE(log.contains("aFont::getCharRect: loader (gfx/a_font.cpp, line "));
    float w = 1.f;
    float h = 1.f;
    font.getStringSize(w, h, L"AB");
    EXPECT_EQ(w, 0.f);
    font.drawString(0.f, 0.f, L"AB");
}

TEST(Font, LoadKeepsDataForOtherExtensions)
{
    vexo_test::TempDir dir;
    aFont font(writeFont(dir, "font.ini", ""));
    const auto data = font.getData();
    ASSERT_NE(data, nullptr);
    font.setSize(3.f);
    // The upper-case extension leaves the loader the very same object, yet load still puts the
    // scale back from 3 to 1.
    font.load(dir.file("font.INI"));
    EXPECT_EQ(font.getData(), data);
    EXPECT_FLOAT_EQ(font.getScale(), 1.f);

    // Copies share the data but keep their own size and colour.
    aFont copy = font;
    copy.setSize(2.f);
    copy.color = 0xFF00FF00;
    EXPECT_EQ(copy.getData(), font.getData());
    EXPECT_FLOAT_EQ(font.getScale(), 1.f);
    EXPECT_EQ(font.color, 0xFFFFFFFFu);
    EXPECT_EQ(font.getCharRect(L'B'), aRect(4, 0, 4, 8));
}

TEST(Font, SetSize)
{
    vexo_test::TempDir dir;
    // One glyph 40 high gives a font height of 40. A negative size asks for a height in pixels, so
    // -20 gives 20 / 40 = 0.5 and -80 gives 2; a size of zero or more is the scale itself. getSize
    // returns the number as it was given.
    aFont font(dir.write("tall.ini", "[General]\n[Charlist]\n41 = 0 0 4 40 0 0\n"));
    const struct {
        float size;
        float scale;
    } cases[] = { { -20.f, 0.5f }, { 0.f, 0.f }, { 2.5f, 2.5f }, { -80.f, 2.f } };
    for (const auto& c : cases) {
        font.setSize(c.size);
        EXPECT_FLOAT_EQ(font.getScale(), c.scale) << c.size;
        EXPECT_FLOAT_EQ(font.getSize(), c.size);
    }
    // No line height to divide by.
    aFont empty(dir.write("empty.ini", "[General]\n[Charlist]\n"));
    empty.setSize(-20.f);
    EXPECT_FLOAT_EQ(empty.getScale(), 0.f);
}

TEST(Font, Measure)
{
    vexo_test::TempDir dir;
    // The texture is not written in this test: widths come from the description alone.
    aFont font(writeFont(dir, "metrics.ini", "", "", "p1 = 41 42 1.5\n", 0.5f, 0.25f));
    aFont underlined(writeFont(dir, "underlined.ini", kUnderlined));
    aFont plain(writeFont(dir, "plain.ini", ""));
    const struct {
        const aFont* font;
        float size;
        std::wstring text;
        float width;
    } cases[] = {
        { &font, 1.f, L"", 0.f },
        { &font, 1.f, L"A", 4.f },
        // 'A' 4 + after 0.25 + spacing 1; 'B' 4 + kerning after 'A' 1.5 + before 0.5.
        { &font, 1.f, L"AB", 11.25f },
        { &font, 1.f, L"BA", 9.75f },
        { &font, 2.f, L"AB", 22.5f },
        // Characters without glyph count nothing, but still are the previous character.
        { &font, 1.f, L"AQB", 9.75f },
        { &underlined, 1.f, L"_File", 19.f },
        { &underlined, 1.f, L"File", 19.f },
        { &plain, 1.f, L"_File", 24.f },
    };
    // The offset before the first glyph and the one after the last are left out, which makes "A" 4
    // and not 4.75. In "AQB" the 'Q' adds no width but separates the pair, so the kerning is lost:
    // 4 + 0.25 + 1 + 0.5 + 4 = 9.75. With an underline offset '_' has no width and "_File" is 4 x
    // 4 + 3 = 19; without one it is a fifth glyph, 5 x 4 + 4 = 24.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " text of "
                                        << c.text.size() << " characters");
        aFont f = *c.font;
        f.setSize(c.size);
        float w = -1.f;
        float h = -1.f;
        f.getStringSize(w, h, c.text);
        EXPECT_FLOAT_EQ(w, c.width);
        // The height follows from the size alone; even the empty text is 8 high.
        EXPECT_FLOAT_EQ(h, 8.f * c.size);
    }
    aFont::TextSize size;
    plain.getTextSize(size, "AB");
    EXPECT_FLOAT_EQ(size.width, 9.f);
    EXPECT_FLOAT_EQ(size.height, 8.f);
}

// Opens a scene for the tests that draw. SetUp writes the texture before a font can refer to it,
// and switches the filter off after beginScene, which would set it back to linear, so that scaled
// texels keep hard edges. The primitive list is emptied last and then holds just what the test
// body draws.
class FontDrawTest : public vexo_test::GraphServerTest {
protected:
    void SetUp() override
    {
        GraphServerTest::SetUp();
        writeTexture(m_dir);
        ASSERT_TRUE(server().beginScene());
        server().setTextureFilter(false);
        recorder().primitives.clear();
    }
    void TearDown() override
    {
        server().endScene();
        GraphServerTest::TearDown();
    }

    // The smallest rectangle holding every non-black pixel.
    aRect litBox()
    {
        // The box starts inside out, so the first lit pixel sets all four sides. If none is lit,
        // right stays -1 and an empty rectangle is returned. Both ends are inclusive, hence the +
        // 1: columns 10 to 18 make a width of 9.
        const std::vector<uint32_t> pixels = frame();
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[size_t(y) * kWidth + x] != kBlack) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return aRect();
        return aRect(int16_t(left), int16_t(top), uint16_t(right - left + 1),
            uint16_t(bottom - top + 1));
    }

    vexo_test::TempDir m_dir;
};

TEST_F(FontDrawTest, GlyphsLandOnTheirPixels)
{
    aFont font(writeFont(m_dir, "font.ini", ""));
    font.drawString(10.f, 10.f, "AB");
    EXPECT_EQ(litBox(), aRect(10, 10, 9, 8));
    EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(13, 17), 0xFFFF0000u);
    EXPECT_EQ(pixel(14, 12), kBlack); // the char spacing
    EXPECT_EQ(pixel(15, 12), 0xFF00FF00u);
    EXPECT_EQ(pixel(18, 17), 0xFF00FF00u);
    // Glyphs do not appear among the recorded primitives, which lets the underline tests count
    // underlines there.
    EXPECT_TRUE(recorder().primitives.empty());
}

TEST_F(FontDrawTest, SetCharSpacingWidensTheCopyUntilReset)
{
    aFont shared(writeFont(m_dir, "font.ini", ""));
    aFont font = shared;
    // The spacing belongs to the font object and not to the loader it shares with its copies, so
    // shared keeps the 1 from the description.
    font.setCharSpacing(3.f);
    EXPECT_FLOAT_EQ(font.getCharSpacing(), 3.f);
    EXPECT_FLOAT_EQ(shared.getCharSpacing(), 1.f);

    // Between glyphs only, and scaled with them: "ABA" is 4 + 3 + 4 + 3 + 4.
    const struct {
        float size;
        float width;
    } cases[] = { { 1.f, 18.f }, { 2.f, 36.f } };
    for (const auto& c : cases) {
        font.setSize(c.size);
        float w = 0.f;
        float h = 0.f;
        font.getStringSize(w, h, L"ABA");
        EXPECT_FLOAT_EQ(w, c.width) << c.size;
    }
    font.setSize(1.f);
    font.drawString(10.f, 10.f, "AB");
    // 'B' starts at 10 + 4 + 3 = 17, and the text is 4 + 3 + 4 = 11 wide.
    EXPECT_EQ(litBox(), aRect(10, 10, 11, 8));
    EXPECT_EQ(pixel(16, 12), kBlack);
    EXPECT_EQ(pixel(17, 12), 0xFF00FF00u);

    float w = 0.f;
    float h = 0.f;
    shared.getStringSize(w, h, L"ABA");
    EXPECT_FLOAT_EQ(w, 14.f);
    // Drops the override, so the spacing of the description applies again.
    font.reset();
    EXPECT_FLOAT_EQ(font.getCharSpacing(), 1.f);
}

TEST_F(FontDrawTest, ScaleAndTint)
{
    aFont font(writeFont(m_dir, "font.ini", ""));
    font.setSize(2.f);
    // The colour multiplies the texel: green FF x 80 / FF gives 80, while red and blue stay 0.
    // Green may be off by one from rounding; the other channels are compared exactly.
    font.color = 0xFF808080;
    font.drawString(4.f, 4.f, L"B");
    EXPECT_EQ(litBox(), aRect(4, 4, 8, 16));
    const uint32_t tinted = pixel(8, 10);
    EXPECT_EQ(tinted & 0xFFFF00FFu, 0xFF000000u);
    EXPECT_NEAR(int((tinted >> 8) & 0xFF), 0x80, 1);
}

TEST_F(FontDrawTest, Alignment)
{
    aFont font(writeFont(m_dir, "font.ini", ""));
    // "AAB" is 14 wide and 8 high.
    font.drawString(32.f, 24.f, "AAB", aFont::kCenterX | aFont::kCenterY);
    EXPECT_EQ(litBox(), aRect(25, 20, 14, 8));
    // The new scene clears the first text, which litBox would otherwise include.
    server().endScene();
    ASSERT_TRUE(server().beginScene());
    // kRight wins over kCenterX when both are set: the left edge is 50 - 14 = 36 and not 50 - 7 =
    // 43.
    font.drawString(50.f, 40.f, "AAB", aFont::kRight | aFont::kBottom | aFont::kCenterX);
    EXPECT_EQ(litBox(), aRect(36, 32, 14, 8));
}

TEST_F(FontDrawTest, UnderscoreUnderlinesTheNextCharacter)
{
    aFont font(writeFont(m_dir, "font.ini", kUnderlined));
    font.drawString(10.f, 10.f, L"_FA");
    // '_' is not drawn and takes no room, so 'F' starts at 10 and 'A' at 15. It marks one
    // character, hence a single quad.
    ASSERT_EQ(recorder().primitives.size(), 1u);
    const auto& quad = recorder().primitives[0];
    EXPECT_EQ(quad.type, platform::Primitive::TriangleStrip);
    ASSERT_EQ(quad.vertices.size(), 4u);
    // Corners A, B, C, D go out in strip order A, B, D, C: half a pixel beyond 'F' at each end,
    // 3 pixels down, 2 thick.
    const float expected[4][2] = { { 9.5f, 13.f }, { 15.5f, 13.f }, { 9.5f, 15.f }, { 15.5f, 15.f } };
    // The right end, 15.5, is 10 plus 4 for 'F', 1 for the spacing and the half pixel.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(quad.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(quad.vertices[i].argb, kUnderline);
    }
    // The line lies over the glyph: rows 13 and 14 of the yellow 'F' change colour, rows 12 and 15
    // do not.
    EXPECT_EQ(pixel(12, 12), 0xFFFFFF00u);
    EXPECT_EQ(pixel(12, 13), kUnderline);
    EXPECT_EQ(pixel(12, 14), kUnderline);
    EXPECT_EQ(pixel(12, 15), 0xFFFFFF00u);
    EXPECT_EQ(pixel(16, 14), 0xFFFF0000u); // 'A' follows without underline
}

TEST_F(FontDrawTest, UnderlineColourZeroTakesTheTextColour)
{
    // Taken literally, an underline colour of 0 would be fully transparent; here it stands for the
    // font's own colour.
    aFont font(writeFont(m_dir, "font.ini", "UnderlineDY = 3\nUnderlineColor = 0\n"));
    font.color = 0xFF00FF00;
    font.drawString(10.f, 10.f, L"_A");
    ASSERT_EQ(recorder().primitives.size(), 1u);
    EXPECT_EQ(recorder().primitives[0].vertices[0].argb, 0xFF00FF00u);
}

TEST_F(FontDrawTest, WithoutUnderlineOffsetTheUnderscoreIsAGlyph)
{
    aFont font(writeFont(m_dir, "font.ini", ""));
    font.drawString(10.f, 10.f, L"_F");
    EXPECT_TRUE(recorder().primitives.empty());
    EXPECT_EQ(pixel(11, 12), 0xFF0000FFu);
    EXPECT_EQ(pixel(16, 12), 0xFFFFFF00u);
}

TEST_F(FontDrawTest, QuarterTurnRunsUpward)
{
    aFont font(writeFont(m_dir, "font.ini", ""));
    // A positive angle turns the line anticlockwise on screen, toward smaller y.
    font.setAngle(std::numbers::pi_v<float> / 2);
    font.drawString(20.f, 40.f, L"AB");
    // Each glyph turns about its own top-left: 4 wide upward, 8 high to the right.
    EXPECT_EQ(pixel(24, 38), 0xFFFF0000u);
    EXPECT_EQ(pixel(27, 36), 0xFFFF0000u);
    EXPECT_EQ(pixel(24, 35), kBlack);
    EXPECT_EQ(pixel(24, 33), 0xFF00FF00u);
    // 'A' fills rows 36 to 39, row 35 is the spacing and 'B' fills 31 to 34, which makes 9 rows.
    EXPECT_EQ(litBox(), aRect(20, 31, 8, 9));
}

TEST_F(FontDrawTest, QuarterTurnKeepsGlyphsUprightOnTheLine)
{
    aFont font(writeFont(m_dir, "font.ini", ""));
    font.setAngle(std::numbers::pi_v<float> / 2);
    font.drawString(20.f, 40.f, L"TA");
    // Read with the head turned left: the glyph's top row is the left column of its box
    // (x 20), its left column the bottom row (y 39), and the next glyph follows above it.
    const struct {
        int x, y;
        uint32_t expected;
    } probes[] = {
        { 20, 39, kTopRow }, { 20, 36, kTopRow }, { 21, 39, kLeftColumn },
        { 27, 39, kLeftColumn }, { 24, 37, 0xFF404040 }, { 27, 36, 0xFF404040 },
        { 24, 34, 0xFFFF0000 }, { 24, 35, kBlack }, { 28, 37, kBlack }, { 19, 37, kBlack },
    };
    // Texel (c, r) of 'T' should land on pixel (20 + r, 39 - c): (3, 0) goes to (20, 36) and (0,
    // 7) to (27, 39). A mirrored glyph would fill the same box but show the left column's colour
    // at y 36, which cells of one solid colour could not reveal.
    for (const auto& p : probes)
        EXPECT_EQ(pixel(p.x, p.y), p.expected) << p.x << ", " << p.y;
}

} // namespace
