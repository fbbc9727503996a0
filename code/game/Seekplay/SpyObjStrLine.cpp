/*
 * Draws one line of text with a font that belongs to the GUI server and is shared with its other
 * users, so size, angle and colour are set again before each use. Init reads the font, format and
 * borders, and Reset then brings in the default colour and the looked-up text. Render paints the
 * background and RenderText the line, each from the current position, zoom and alpha. SetText
 * measures the text only to log one that is too big; nothing is wrapped or cut.
 */
#include "Seekplay/SpyObjStrLine.h"

#include "gfx/a_font.h"
#include "gfx/a_image.h"
#include "gui/a_guiserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_section_view.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_saturate.h"

A_OBJ_REGISTER(CSpyObject, CSpyObjStrLine);

namespace {

// The single-precision 5/9 by which the zoom scales the font: at zoom 1, 1 the line is drawn at
// 10/9 of its font size.
constexpr float kSpyObjStrLineZoomToFontSize = 0.5555555f;

// A missing key arrives as an empty word and, like an unknown one, gives left.
int32_t lineHorzFormatOf(const std::string& word)
{
    if (word == "center")
        return CSpyObjStrLine::kFormatCenterX;
    if (word == "right")
        return CSpyObjStrLine::kFormatRight;
    return CSpyObjStrLine::kFormatLeft;
}

int32_t lineVertFormatOf(const std::string& word)
{
    if (word == "center")
        return CSpyObjStrLine::kFormatCenterY;
    if (word == "bottom")
        return CSpyObjStrLine::kFormatBottom;
    return CSpyObjStrLine::kFormatTop;
}

} // namespace

CSpyObjStrLine::CSpyObjStrLine() = default;
CSpyObjStrLine::~CSpyObjStrLine() = default;

void CSpyObjStrLine::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // A copy of the reader walks the payload first, so a damaged one is found before the base or
    // this class has taken any value.
    aByteReader probe = in;
    if (!SkipPayload(probe)) {
        in.fail();
        return;
    }
    // The reads follow the order of the writes in SaveSelf: base, text, colour.
    CSpyObjImage::LoadSelf(system, in);
    const std::wstring text = in.readUtf16String();
    const uint32_t textColor = in.readU32();
    if (in.failed())
        return;
    // Stored only: the line is measured again at its next SetText.
    m_text = text;
    m_settings.textColor = textColor;
}

void CSpyObjStrLine::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CSpyObjImage::SaveSelf(system, out);
    out.writeUtf16String(m_text);
    out.writeU32(m_settings.textColor);
}

bool CSpyObjStrLine::SkipPayload(aByteReader& in) const
{
    return SkipTextPayload(in, kTailSize);
}

void CSpyObjStrLine::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObjImage::CopyFrom(other);
    const auto* line = dynamic_cast<const CSpyObjStrLine*>(&other);
    if (!line)
        return;
    // The font is not owned, so copying the pointer is enough.
    m_settings = line->m_settings;
    m_font = line->m_font;
    m_text = line->m_text;
}

void CSpyObjStrLine::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    // Calls the root class's Init, not the image class's; InitBackgroundImage does the image part.
    CSpyObject::Init(name, roomName, section, roomFolder);
    InitBackgroundImage(section);
    // Required: the reader logs a missing key.
    m_settings.fontName = section.GetString("Font");
    // With no server or no such font the pointer stays null: RenderText then draws nothing, and
    // SetText stores the text unmeasured.
    GUI::Server* gui = GUI::Server::Get();
    m_font = gui ? gui->GetFont(m_settings.fontName) : nullptr;
    if (!m_font)
        a_log("CSpyObjStrLine::Init(). Font '%s' not exist!", m_settings.fontName.c_str());
    ReadTextKeys(section, m_settings.keys);
    m_settings.horzFormat = lineHorzFormatOf(section.GetStringDef("HorzFormat", std::string()));
    m_settings.vertFormat = lineVertFormatOf(section.GetStringDef("VertFormat", std::string()));
}

void CSpyObjStrLine::Render()
{
    // Skips the image as well as the rectangle. RenderText does not look at this colour, so the
    // text still shows.
    if (m_current.color == 0)
        return;
    if (m_image) {
        CSpyObjImage::Render();
        return;
    }
    if (CResManager* res = CResManager::getSingleton())
        res->DrawRect(m_current.position.x, m_current.position.y, GetWidth(),
            GetHeight(), GetDrawColor(), m_current.angle);
}

void CSpyObjStrLine::RenderText()
{
    if (!m_font)
        return;
    m_font->color = a_scaleAlpha(m_settings.textColor, m_current.alpha);
    m_font->setAngle(m_current.angle);
    // The two zooms are summed, so uneven zooms average out: a font size of 18 gives 20 at zoom 1,
    // 1 and 30 at zoom 2, 1.
    m_font->setSize((m_current.zoom.x + m_current.zoom.y)
        * kSpyObjStrLineZoomToFontSize * m_settings.keys.fontSize);
    const float horzBorder
        = static_cast<float>(m_settings.keys.horzBorder) * m_current.zoom.x;
    const float vertBorder
        = static_cast<float>(m_settings.keys.vertBorder) * m_current.zoom.y;
    // The anchor point for drawString, which aligns the text by the flags. At position 100, width
    // 200 and border 10 with zoom 1, left gives 110, centre 200 and right 290; centring ignores
    // the border.
    float x = m_current.position.x + horzBorder;
    if (m_settings.horzFormat == kFormatCenterX)
        x = m_current.position.x + GetWidth() * 0.5f;
    else if (m_settings.horzFormat == kFormatRight)
        x = m_current.position.x + GetWidth() - horzBorder;
    float y = m_current.position.y + vertBorder;
    if (m_settings.vertFormat == kFormatCenterY)
        y = m_current.position.y + GetHeight() * 0.5f;
    else if (m_settings.vertFormat == kFormatBottom)
        y = m_current.position.y + GetHeight() - vertBorder;
    // The horizontal flags use bits 1 and 2 and the vertical ones 4 and 8, so they combine freely:
    // right and bottom give 10.
    m_font->drawString(x, y, m_text, static_cast<uint32_t>(m_settings.horzFormat | m_settings.vertFormat));
}

void CSpyObjStrLine::Reset()
{
    // The base goes first because SetText measures against the current zoom and angle.
    CSpyObjImage::Reset();
    // The authored colour is kept apart in the keys, so a reset drops a colour set at run time or
    // loaded from a save.
    SetTextColor(m_settings.keys.textColor);
    SetText(LookUpText(m_settings.keys.stringId));
}

float CSpyObjStrLine::GetWidth() const
{
    // The icon's size is taken as it is, without the zoom.
    if (m_current.inInventory && m_icon)
        return static_cast<float>(m_icon->getWidth());
    const float width
        = m_image ? static_cast<float>(m_image->getWidth()) : static_cast<float>(m_width);
    return width * m_current.zoom.x;
}

float CSpyObjStrLine::GetHeight() const
{
    if (m_current.inInventory && m_icon)
        return static_cast<float>(m_icon->getHeight());
    const float height
        = m_image ? static_cast<float>(m_image->getHeight()) : static_cast<float>(m_height);
    return height * m_current.zoom.y;
}

void CSpyObjStrLine::SetText(const std::wstring& text)
{
    // Stored before the font check, so GetText and SaveSelf have the text even without a font.
    m_text = text;
    if (!m_font)
        return;
    // Measured at the unzoomed font size, as the data's authors laid the lines out.
    m_font->setSize(m_settings.keys.fontSize);
    m_font->setAngle(m_current.angle);
    float textWidth = 0.f;
    float textHeight = 0.f;
    m_font->getStringSize(textWidth, textHeight, text);
    const float horzBorder
        = static_cast<float>(m_settings.keys.horzBorder) * m_current.zoom.x;
    const float vertBorder
        = static_cast<float>(m_settings.keys.vertBorder) * m_current.zoom.y;
    // Both borders come off the zoomed size. Borders wider than the rectangle give a negative
    // area, which counts as too small: width 10 with borders of 10 comes to -9.45.
    const int32_t areaWidth
        = a_saturate<int32_t>(static_cast<double>(GetWidth() - 2.f * horzBorder) + 0.55);
    const int32_t areaHeight
        = a_saturate<int32_t>(static_cast<double>(GetHeight() - 2.f * vertBorder) + 0.55);
    if (static_cast<float>(areaWidth) < textWidth || static_cast<float>(areaHeight) < textHeight)
        a_log("CSpyObjStrLine::SetText(). Warning, set text for object '%s' is too big!",
            m_name.c_str());
}
