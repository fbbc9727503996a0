// The credits' elements: what a credits block shows, one per Image, Text or FloatText line of the
// script. Each reads its command's value and the script's attributes in force (Color, Angle, and
// per kind ImageSize/ImageGroup, Font/FontSize, FT_DX/FT_DY/FT_SpeedHor/FT_SpeedVert/FT_Alpha),
// keeps its base colour and angle, and is told each frame by its block where to draw and with
// which colour and angle the block's trajectory made of them.
//
// An element whose font or image is missing has the size 0 and draws nothing. Positions are the
// top-left corner in back-buffer pixels; colours ARGB. Main thread only.
#pragma once

#include "App/UCTrajectories.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class aFont;
class aImage;
class aImageManager;

namespace UC {

// The script's attributes in force, by key.
using Attributes = std::map<std::string, std::string>;
// The script's fonts by name; owned by the server, which outlives its elements.
using FontMap = std::map<std::string, std::unique_ptr<aFont>>;

class ElementBase {
public:
    virtual ~ElementBase() = default;

    // Reads the element from the command's value and the attributes.
    virtual void Load(const std::string& value, const Attributes& attributes) = 0;
    virtual SizePair GetSize() const = 0;
    virtual float GetWidth() const { return GetSize().first; }
    virtual float GetHeight() const { return GetSize().second; }
    virtual void Render() = 0;
    // The element's own animation.
    virtual void Update(float /*dt*/) { }
    virtual void Reset() { }
    virtual void SetPosition(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    // Nothing reacts to it.
    virtual void SetSize(SizePair /*size*/) { }
    // The drawing angle (radians) and colour (ARGB).
    virtual void SetAngle(float angle) { m_drawAngle = angle; }
    virtual void SetColor(uint32_t argb) { m_drawColor = argb; }
    // The base values from the script.
    virtual float GetAngle() const { return m_baseAngle; }
    virtual uint32_t GetColor() const { return m_baseColor; }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetDrawAngle() const { return m_drawAngle; }
    uint32_t GetDrawColor() const { return m_drawColor; }

protected:
    ElementBase() = default;
    // Color ("%x", opaque white by default) and Angle (0); the drawing values start as these.
    void LoadBase(const Attributes& attributes);

    float m_x = 0.f;
    float m_y = 0.f;
    float m_baseAngle = 0.f;
    float m_drawAngle = 0.f;
    uint32_t m_baseColor = 0xFFFFFFFF;
    uint32_t m_drawColor = 0xFFFFFFFF;
};

// The value names an image of the image manager, in the group ImageGroup; drawn scaled by
// ImageSize ("sx sy", 1 1 by default), rotated by the drawing angle about its centre.
class ElementImage : public ElementBase {
public:
    // The manager is not owned and may be null (no image is then found).
    explicit ElementImage(aImageManager* images)
        : m_images(images)
    {
    }

    void Load(const std::string& value, const Attributes& attributes) override;
    SizePair GetSize() const override;
    void Render() override;

    const aImage* GetImage() const { return m_image; }

private:
    aImageManager* m_images;
    aImage* m_image = nullptr; // owned by the manager
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
};

// The value is a key of the text table (empty group); drawn with the font named by Font at the
// size FontSize (1 = the font's own), top-left at the position; the angle is not used.
class ElementText : public ElementBase {
public:
    explicit ElementText(const FontMap& fonts)
        : m_fonts(fonts)
    {
    }

    void Load(const std::string& value, const Attributes& attributes) override;
    SizePair GetSize() const override { return m_textSize; }
    void Render() override;

    const aFont* GetFont() const { return m_font; }
    const std::wstring& GetText() const { return m_text; }
    float GetFontSize() const { return m_fontSize; }

protected:
    // Draws the text in the colour at the place.
    void DrawText(float x, float y, uint32_t argb) const;

    const FontMap& m_fonts;
    aFont* m_font = nullptr; // owned by the server's font map
    std::wstring m_text;
    float m_fontSize = 1.f;
    // Measured once at load: font, size and text never change afterwards.
    SizePair m_textSize { 0.f, 0.f };
};

// A text with a ghost copy that drifts away from it: the ghost starts FT_DX, FT_DY pixels off
// (50, 20), moves FT_SpeedHor, FT_SpeedVert pixels a second (10, 0) and is drawn at FT_Alpha
// (0.3, kept within 0..1) of the text's alpha. The size covers the text and the drift.
class ElementFloatText : public ElementText {
public:
    using ElementText::ElementText;

    void Load(const std::string& value, const Attributes& attributes) override;
    SizePair GetSize() const override;
    void Render() override;
    void Update(float dt) override;
    void Reset() override;

    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetY() const { return m_offsetY; }
    float GetGhostAlpha() const { return m_ghostAlpha; }

private:
    float m_startX = 50.f;
    float m_startY = 20.f;
    float m_offsetX = 0.f;
    float m_offsetY = 0.f;
    float m_speedX = 10.f;
    float m_speedY = 0.f;
    float m_ghostAlpha = 0.3f;
};

} // namespace UC
