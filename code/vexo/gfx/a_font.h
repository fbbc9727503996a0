// aFont: the bitmap font of game and GUI text. Glyphs are rectangles of one texture, described by
// a font description read by a data loader (aFontDataLoaderINI for ".ini" descriptions). A font
// measures and draws UTF-16 text at a scale, along an angle, tinted with a colour, aligned four
// ways, optionally snapped to whole pixels, with '_' underlining the next character when the font
// has an underline offset.
//
// Copies share the loaded data (texture and glyphs) but keep their own size, angle and colour;
// since fonts are shared, set size, angle and colour immediately before measuring or drawing.
// Main thread only.
#pragma once

#include "gfx/a_image.h"
#include "kernel/a_types.h"
#include "util/a_root.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The loaded description of a font: texture, metrics in texture pixels, and the glyph map.
class aFontDataLoader : public aRoot {
public:
    struct CharInfo {
        int16_t x = 0; // top-left of the glyph cell in the texture
        int16_t y = 0;
        uint16_t width = 0; // also the glyph's base advance
        uint16_t height = 0;
        float offsetBefore = 0.f; // advance before the glyph when it is not the first character
        float offsetAfter = 0.f;  // advance after the glyph
        // Extra advance when the glyph follows the character of the key.
        std::map<uint16_t, float> kerning;

        aRect rect() const { return aRect(x, y, width, height); }
    };

    aFontDataLoader();
    ~aFontDataLoader() override;

    // Reads the description at the (virtual) path into this loader.
    virtual void Load(const std::string& path) = 0;

    // The glyph of the code, or null.
    const CharInfo* getChar(uint32_t code) const;
    // The glyph of the code, or a shared all-zero glyph: never fails.
    const CharInfo& findChar(uint32_t code) const;
    // The glyph's extra advance after the previous character; 0 when none.
    static float getKerning(const CharInfo& glyph, uint32_t previous);

    // Shared with every font made from this data; never null.
    const std::shared_ptr<aImage>& getTexture() const { return m_texture; }
    // The largest glyph height, in texture pixels.
    float getHeight() const { return m_height; }
    float getCharSpacing() const { return m_charSpacing; }
    // From the top of the line, texture pixels; 0 = the font does not underline.
    float getUnderlineOffset() const { return m_underlineOffset; }
    // Screen pixels, not scaled.
    float getUnderlineThickness() const { return m_underlineThickness; }
    // ARGB; 0 = the text colour.
    uint32_t getUnderlineColor() const { return m_underlineColor; }
    const std::map<uint16_t, CharInfo>& glyphs() const { return m_glyphs; }

protected:
    std::shared_ptr<aImage> m_texture;
    float m_height = 0.f;
    float m_charSpacing = 0.f;
    float m_underlineOffset = 0.f;
    float m_underlineThickness = 1.f;
    uint32_t m_underlineColor = 0xFFFFFFFF;
    std::map<uint16_t, CharInfo> m_glyphs;
};

// A description in INI form: [General] texture and metrics, [Charlist] one glyph per line
// ("code-in-hex = x y width height before after"), optional [KerningPairs] ("label = previous
// second amount", codes in hex). Damaged lines are logged and skipped.
class aFontDataLoaderINI : public aFontDataLoader {
public:
    explicit aFontDataLoaderINI(const std::string& path);
    void Load(const std::string& path) override;
};

class aFont {
public:
    // Alignment and snapping flags of drawString.
    static constexpr uint32_t kCenterX = 1;  // centre on x (ignored with kRight)
    static constexpr uint32_t kRight = 2;    // x is the right end
    static constexpr uint32_t kCenterY = 4;  // centre on y (ignored with kBottom)
    static constexpr uint32_t kBottom = 8;   // y is the bottom of the line
    static constexpr uint32_t kSnap = 16;    // glyph positions on whole pixels

    struct TextSize {
        float width = 0.f;
        float height = 0.f;
    };

    // A font without data.
    aFont();
    explicit aFont(const std::string& path);

    // A path ending in ".ini" replaces the data with the description read from it; any other
    // path keeps the data. Then reset.
    void load(const std::string& path);
    // Size and scale 1, white, angle 0; underline and spacing from the data.
    void reset();

    // Non-negative: the scale itself. Negative: a line height of that many screen pixels.
    void setSize(float size);
    float getSize() const { return m_size; }
    float getScale() const { return m_scale; }
    // Radians; the text runs along (cos, -sin) on the screen (y downward).
    void setAngle(float radians);
    float getAngle() const { return m_angle; }
    // Extra advance between two glyphs, before scaling; reset takes the data's again.
    void setCharSpacing(float spacing) { m_charSpacing = spacing; }
    float getCharSpacing() const { return m_charSpacing; }

    // Scaled width of the text and the scaled line height (which does not depend on the text).
    void getStringSize(float& width, float& height, const std::wstring& text) const;
    // The narrow text read in the ANSI code page.
    void getTextSize(TextSize& size, const std::string& text) const;

    // (x, y) is the top-left of the line unless the flags say otherwise.
    void drawString(float x, float y, const std::wstring& text, uint32_t flags = 0) const;
    void drawString(float x, float y, const wchar_t* text, uint32_t flags = 0) const;
    void drawString(float x, float y, const std::string& text, uint32_t flags = 0) const;
    void drawString(float x, float y, const char* text, uint32_t flags = 0) const;

    // Texture pixels, unscaled. Without data both log an assertion line and answer 0.
    float getFontHeight() const;
    // All zero for a code without glyph.
    aRect getCharRect(uint32_t code) const;

    // Null until a description was loaded.
    const std::shared_ptr<aFontDataLoader>& getData() const { return m_data; }

    // Text colour, ARGB; set by the user before drawing.
    uint32_t color = 0xFFFFFFFF;

private:
    std::shared_ptr<aFontDataLoader> m_data;
    float m_size = 1.f;
    float m_angle = 0.f;
    float m_charSpacing = 0.f;
    float m_scale = 1.f;
    float m_underlineOffset = 0.f;
    float m_underlineThickness = 1.f;
    uint32_t m_underlineColor = 0xFFFFFFFF;
    float m_cos = 1.f;
    float m_sin = 0.f;
};
