/*
 * Builds the picture and text elements of the credits from a value and its script attributes, and
 * draws them at the place, colour and angle currently set. Load resolves the image, or the font
 * and the localized string, once; GetSize and Render then work from the stored results. An element
 * whose image or font was not found stays usable: it reports a zero size and draws nothing. The
 * floating text adds a second, fainter copy that drifts away from the main one.
 */
#include "App/UCElements.h"

#include "gfx/a_font.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_locale.h"
#include "util/a_log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace UC {

namespace {

const std::string* Find(const Attributes& attributes, const char* key)
{
    // The pointer refers into the attributes, so it is good only while they live unchanged.
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
}

float FloatOr(const Attributes& attributes, const char* key, float fallback)
{
    const std::string* value = Find(attributes, key);
    // The fallback covers a missing key only; a value that is present but not numeric reads as 0.
    return value ? static_cast<float>(std::atof(value->c_str())) : fallback;
}

} // namespace

// --- ElementBase

void ElementBase::LoadBase(const Attributes& attributes)
{
    m_baseColor = 0xFFFFFFFF;
    if (const std::string* color = Find(attributes, "Color")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(color->c_str(), &end, 16);
        // Without any hex digit strtoul leaves end at the start and white is kept. The top byte is
        // alpha: "80FF0000" is half-transparent red, while "FF0000" has alpha 0.
        if (end != color->c_str())
            m_baseColor = static_cast<uint32_t>(value);
    }
    m_baseAngle = FloatOr(attributes, "Angle", 0.f);
    m_drawColor = m_baseColor;
    m_drawAngle = m_baseAngle;
}

// --- ElementImage

void ElementImage::Load(const std::string& value, const Attributes& attributes)
{
    LoadBase(attributes);
    m_scaleX = 1.f;
    m_scaleY = 1.f;
    if (const std::string* size = Find(attributes, "ImageSize")) {
        float sx = m_scaleX;
        float sy = m_scaleY;
        // One number sets the horizontal scale alone: "2" gives 2 by 1, "2 0.5" gives 2 by 0.5.
        const int read = std::sscanf(size->c_str(), "%f %f", &sx, &sy);
        if (read >= 1)
            m_scaleX = sx;
        if (read >= 2)
            m_scaleY = sy;
    }
    const std::string* group = Find(attributes, "ImageGroup");
    m_image = m_images ? m_images->GetImage(value, group ? *group : std::string()) : nullptr;
}

SizePair ElementImage::GetSize() const
{
    if (!m_image)
        return { 0.f, 0.f };
    return { float(m_image->getWidth()) * m_scaleX, float(m_image->getHeight()) * m_scaleY };
}

void ElementImage::Render()
{
    if (!m_image)
        return;
    const float scale[2] = { m_scaleX, m_scaleY };
    m_image->draw(m_x, m_y, m_drawColor, scale, m_drawAngle);
}

// --- ElementText

void ElementText::Load(const std::string& value, const Attributes& attributes)
{
    LoadBase(attributes);
    m_fontSize = FloatOr(attributes, "FontSize", 1.f);
    m_font = nullptr;
    if (const std::string* name = Find(attributes, "Font")) {
        const auto found = m_fonts.find(*name);
        // A plain pointer to a font the map owns, so the map entry must outlive this element.
        if (found != m_fonts.end())
            m_font = found->second.get();
        else
            a_log("UC: font '%s' not found, text '%s' is not shown", name->c_str(), value.c_str());
    } else {
        a_log("UC: no Font for text '%s', it is not shown", value.c_str());
    }

    const aLocaleServer* texts = aLocaleServer::getSingleton();
    m_text = texts ? texts->GetString(value, std::string()) : std::wstring();

    m_textSize = { 0.f, 0.f };
    if (m_font) {
        // The size belongs to the font object, which other texts may share, so it is set before
        // measuring here and again before each draw.
        m_font->setSize(m_fontSize);
        m_font->getStringSize(m_textSize.first, m_textSize.second, m_text);
    }
}

void ElementText::DrawText(float x, float y, uint32_t argb) const
{
    // Callers check m_font first; there is no null test here.
    m_font->setSize(m_fontSize);
    m_font->color = argb;
    m_font->drawString(x, y, m_text, 0);
}

void ElementText::Render()
{
    if (m_font)
        DrawText(m_x, m_y, m_drawColor);
}

// --- ElementFloatText

void ElementFloatText::Load(const std::string& value, const Attributes& attributes)
{
    ElementText::Load(value, attributes);
    m_startX = FloatOr(attributes, "FT_DX", 50.f);
    m_startY = FloatOr(attributes, "FT_DY", 20.f);
    m_speedX = FloatOr(attributes, "FT_SpeedHor", 10.f);
    m_speedY = FloatOr(attributes, "FT_SpeedVert", 0.f);
    m_ghostAlpha = FloatOr(attributes, "FT_Alpha", 0.3f);
    // Written as a negated range test so that NaN, which fails every comparison, is caught too.
    // 1.5 becomes 1, -0.2 becomes 0 and NaN becomes 0.3.
    if (!(m_ghostAlpha >= 0.f && m_ghostAlpha <= 1.f)) {
        const float read = m_ghostAlpha;
        m_ghostAlpha = std::isnan(read) ? 0.3f : read < 0.f ? 0.f : 1.f;
        a_log("UC: FT_Alpha %g of text '%s' is outside 0..1, read as %g", double(read),
            value.c_str(), double(m_ghostAlpha));
    }
    Reset();
}

SizePair ElementFloatText::GetSize() const
{
    if (!m_font)
        return { 0.f, 0.f };
    // The box grows with the distance between the copies, whichever way the offset points: a
    // 200x30 text with offsets -50 and 20 reports 250x50. As the offset changes over time, so does
    // this size.
    return { m_textSize.first + std::fabs(m_offsetX), m_textSize.second + std::fabs(m_offsetY) };
}

void ElementFloatText::Update(float dt)
{
    m_offsetX += m_speedX * dt;
    m_offsetY += m_speedY * dt;
}

void ElementFloatText::Reset()
{
    m_offsetX = m_startX;
    m_offsetY = m_startY;
}

void ElementFloatText::Render()
{
    if (!m_font)
        return;
    // Scales the current draw alpha, so the second copy fades along with the text: 255 * 0.3 is
    // cut down to 76. A factor within 0..1 keeps the result in one byte.
    const uint32_t ghostAlpha
        = static_cast<uint32_t>(static_cast<float>(m_drawColor >> 24) * m_ghostAlpha);
    DrawText(m_x + m_offsetX, m_y + m_offsetY, (m_drawColor & 0x00FFFFFFu) | (ghostAlpha << 24));
    // Drawn last so that the main text covers the fainter copy.
    DrawText(m_x, m_y, m_drawColor);
}

} // namespace UC
