/*
 * Shows text through a GUI static text widget, which this object creates and keeps in step with
 * its own position, zoom and borders. Init creates the widget and reads the settings, and Reset
 * hands it the font, formats and text. The area holds the object's size with the zoom already in
 * it; SetZoom updates it and sizes the widget from it, while SetPosition places the widget inside
 * the borders. The text itself lives only in the widget, so without one it reads as empty and
 * setting it does nothing.
 */
#include "Seekplay/SpyObjText.h"

#include "gfx/a_gdi.h"
#include "gfx/a_image.h"
#include "gui/a_guiserver.h"
#include "gui/a_statictext.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_section_view.h"
#include "util/a_bytestream.h"
#include "util/a_saturate.h"

A_OBJ_REGISTER(CSpyObject, CSpyObjText);

namespace {

// The single-precision 5/9 by which the zoom scales the font and the line spacing.
constexpr float kSpyObjTextZoomToFontSize = 0.5555555f;

// The widget's formatting code of a HorzFormat word; other words keep `code`.
int32_t textHorzFormatOf(const std::string& word, int32_t code)
{
    if (word == "left")
        return GUI::StaticText::kFormatLeft;
    if (word == "center")
        return GUI::StaticText::kFormatCenter;
    if (word == "right")
        return GUI::StaticText::kFormatRight;
    if (word == "width")
        return GUI::StaticText::kFormatWidth;
    return code;
}

// As for the horizontal words, but "width" has no meaning here and keeps the given code.
int32_t textVertFormatOf(const std::string& word, int32_t code)
{
    if (word == "top")
        return GUI::StaticText::kFormatTop;
    if (word == "center")
        return GUI::StaticText::kFormatCenter;
    if (word == "bottom")
        return GUI::StaticText::kFormatBottom;
    return code;
}

// The whole state of `from` on `to`: what the widget base holds (area, own font and size, text,
// alpha), then the static text's own state, which also brings the parsed style runs back over
// the plain text.
void copyWidgetState(GUI::StaticText& to, const GUI::StaticText& from)
{
    to.SetArea(from.GetArea());
    to.SetFont(from.GetFont(true));
    to.SetFontSize(from.GetFontSize(true));
    to.SetText(from.GetText());
    to.SetAlpha(from.GetAlpha(true));
    to = from;
}

} // namespace

CSpyObjText::CSpyObjText()
{
    // Left and top in the widget's codes.
    m_settings.horzFormat = 1;
    m_settings.vertFormat = 3;
}

CSpyObjText::~CSpyObjText() = default;

void CSpyObjText::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Walks a copy of the reader first, so a payload that does not fit leaves the object as it
    // was.
    aByteReader probe = in;
    if (!SkipPayload(probe)) {
        in.fail();
        return;
    }
    CSpyObjImage::LoadSelf(system, in);
    const std::wstring text = in.readUtf16String();
    // Braces evaluate from left to right, so the width is read before the height, as SaveSelf
    // writes them.
    const aVector2 area { in.readF32(), in.readF32() };
    const uint32_t textColor = in.readU32();
    if (in.failed())
        return;
    m_area = area;
    m_settings.textColor = textColor;
    // The loaded values are passed through the setters because the widget learns its font size,
    // line spacing, size and place only there. Without centring, the loaded position stays put.
    SetZoom(m_current.zoom.x, m_current.zoom.y, false);
    SetPosition(m_current.position.x, m_current.position.y);
    SetText(text);
    SetTextColor(textColor);
}

void CSpyObjText::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CSpyObjImage::SaveSelf(system, out);
    // Without a widget this writes an empty text, so the record keeps its shape.
    out.writeUtf16String(GetText());
    out.writeF32(m_area.x);
    out.writeF32(m_area.y);
    out.writeU32(m_settings.textColor);
}

bool CSpyObjText::SkipPayload(aByteReader& in) const
{
    // The tail size must match what SaveSelf writes after the text: two floats and the u32 colour.
    return SkipTextPayload(in, kTailSize);
}

void CSpyObjText::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObjImage::CopyFrom(other);
    const auto* text = dynamic_cast<const CSpyObjText*>(&other);
    if (!text)
        return;
    m_settings = text->m_settings;
    m_lineSpacing = text->m_lineSpacing;
    m_wordWrap = text->m_wordWrap;
    m_area = text->m_area;
    // The copy gets a widget of its own, as a shared one would move and change text with both
    // objects. A source without a widget leaves this object's widget as it is.
    if (text->m_widget) {
        auto widget = std::make_shared<GUI::StaticText>(text->m_widget->GetName());
        copyWidgetState(*widget, *text->m_widget);
        m_widget = std::move(widget);
    }
}

void CSpyObjText::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    // The root class's Init is called, not the image class's; the background image is set up
    // separately below.
    CSpyObject::Init(name, roomName, section, roomFolder);
    // The base's Width and Height, before the background image's rules apply.
    m_area = { static_cast<float>(m_width), static_cast<float>(m_height) };
    InitBackgroundImage(section);
    m_widget = std::make_shared<GUI::StaticText>(m_name);
    m_widget->Initialize();
    ReadTextKeys(section, m_settings.keys);
    m_settings.fontName = section.GetStringDef("Font", std::string());
    m_lineSpacing = 0.f;
    ReadWholeFloat(section, "LineSpacing", m_lineSpacing);
    // Missing or unknown words fall back to left here and to top below.
    m_settings.horzFormat = textHorzFormatOf(
        section.GetStringDef("HorzFormat", std::string()), GUI::StaticText::kFormatLeft);
    m_settings.vertFormat = textVertFormatOf(
        section.GetStringDef("VertFormat", std::string()), GUI::StaticText::kFormatTop);
    // Wrapping is on when the key is missing; a value of 0 turns it off.
    const std::string_view* wordWrap = section.Find("WordWrap");
    m_wordWrap = (wordWrap ? StrToIntSat(*wordWrap) : 1) != 0;
}

void CSpyObjText::Render()
{
    // Colour 0 hides the image and the rectangle alike, while RenderText still draws the text.
    if (m_current.color == 0)
        return;
    if (m_image) {
        CSpyObjImage::Render();
        return;
    }
    CResManager* res = CResManager::getSingleton();
    if (!res)
        return;
    aGDI& gdi = res->GetGDI();
    // The colour is state of the shared drawing object, so it is set before the rectangle is
    // drawn. The object's angle is not passed on.
    gdi.color = GetDrawColor();
    gdi.drawRect(
        m_current.position.x, m_current.position.y, GetWidth(), GetHeight(), true);
}

void CSpyObjText::RenderText()
{
    if (!m_widget)
        return;
    // The object's alpha reaches the text through its colour, worked out at each draw, so a fade
    // needs no other call to the widget.
    m_widget->SetTextColor(a_scaleAlpha(m_settings.textColor, m_current.alpha));
    m_widget->Draw();
}

void CSpyObjText::Update(float dt)
{
    if (m_widget)
        m_widget->UpdateSelf(dt);
}

void CSpyObjText::Reset()
{
    // Back to the unzoomed size, so that SetZoom measures growth from Width and Height and not
    // from an earlier zoom.
    m_area = { static_cast<float>(m_width), static_cast<float>(m_height) };
    CSpyObjImage::Reset();
    SetTextColor(m_settings.keys.textColor);
    if (m_widget) {
        // Stays null when no font is named, and the name is then not looked up or logged; the
        // widget inherits its font in that case too.
        aFont* font = nullptr;
        if (!m_settings.fontName.empty()) {
            // The server logs a name it lacks; the widget then inherits.
            if (GUI::Server* gui = GUI::Server::Get())
                font = gui->GetFont(m_settings.fontName);
        }
        m_widget->SetFont(font);
        m_widget->SetHorzFormatting(m_settings.horzFormat);
        m_widget->SetVertFormatting(m_settings.vertFormat);
        m_widget->SetForceIntXY(false);
        m_widget->SetWordWrap(m_wordWrap);
    }
    // Comes last, so that the update inside SetText already works with the new font, formats and
    // wrapping.
    SetText(LookUpText(m_settings.keys.stringId));
}

// The object keeps the exact position, while the widget takes whole 16-bit coordinates, held at
// the limits when out of range. At x 100 with a border of 8 and zoom 1.5, the widget starts at
// 112.
void CSpyObjText::SetPosition(float x, float y)
{
    CSpyObjImage::SetPosition(x, y);
    if (!m_widget)
        return;
    const float left
        = x + static_cast<float>(m_settings.keys.horzBorder) * m_current.zoom.x;
    const float top = y + static_cast<float>(m_settings.keys.vertBorder) * m_current.zoom.y;
    m_widget->SetPosition(a_saturate<int16_t>(left), a_saturate<int16_t>(top));
}

void CSpyObjText::SetZoom(float zoomX, float zoomY, bool keepCentre)
{
    // The base is told not to centre because that is done below, from this object's own area;
    // doing both would move it twice.
    CSpyObjImage::SetZoom(zoomX, zoomY, false);
    // How much the area changes from its present size. With Width 200, going from zoom 1 to 1.5
    // gives 100, so the area becomes 300 and centring moves x left by 50.
    const float growX = static_cast<float>(m_width) * m_current.zoom.x - m_area.x;
    const float growY = static_cast<float>(m_height) * m_current.zoom.y - m_area.y;
    // About 1.11 at zoom 1, 1, so a font size of 18 becomes 20. Line spacing uses the same factor
    // and keeps its proportion to the text.
    const float scale
        = (m_current.zoom.x + m_current.zoom.y) * kSpyObjTextZoomToFontSize;
    if (m_widget) {
        m_widget->SetFontSize(m_settings.keys.fontSize * scale);
        m_widget->SetLineSpacing(m_lineSpacing * scale);
    }
    m_area.x += growX;
    m_area.y += growY;
    // Needs the area updated just above.
    SizeWidget();
    // The border insets grow with the zoom, so the widget must be placed again even when the
    // object stays where it is. With no borders and no centring its place is unchanged, and the
    // call is left out.
    if (keepCentre)
        SetPosition(m_current.position.x - growX * 0.5f,
            m_current.position.y - growY * 0.5f);
    else if (m_settings.keys.horzBorder != 0 || m_settings.keys.vertBorder != 0)
        SetPosition(m_current.position.x, m_current.position.y);
}

// Gives the widget the area less both borders at the current zoom. The added constant is a
// fraction of a unit here, not a zoom factor: an area of 300 with borders of 10 at zoom 1.5 comes
// to about 270.56 before the conversion.
void CSpyObjText::SizeWidget()
{
    if (!m_widget)
        return;
    // Saturated: borders wider than the area leave an empty widget, not a wrapped-around size.
    const float width = m_area.x
        - 2.f * static_cast<float>(m_settings.keys.horzBorder) * m_current.zoom.x
        + kSpyObjTextZoomToFontSize;
    m_widget->SetWidth(a_saturate<uint16_t>(width));
    const float height = m_area.y
        - 2.f * static_cast<float>(m_settings.keys.vertBorder) * m_current.zoom.y
        + kSpyObjTextZoomToFontSize;
    m_widget->SetHeight(a_saturate<uint16_t>(height));
}

float CSpyObjText::GetWidth() const
{
    if (m_current.inInventory && m_icon)
        return static_cast<float>(m_icon->getWidth());
    // The area already includes the zoom, so it must not be multiplied again.
    return m_area.x;
}

float CSpyObjText::GetHeight() const
{
    if (m_current.inInventory && m_icon)
        return static_cast<float>(m_icon->getHeight());
    return m_area.y;
}

void CSpyObjText::SetText(const std::wstring& text)
{
    if (!m_widget)
        return;
    m_widget->SetText(text);
    // A step of no time brings the widget up to date with the new text at once, without waiting
    // for the next Update.
    m_widget->UpdateSelf(0.f);
}

std::wstring CSpyObjText::GetText() const
{
    return m_widget ? m_widget->GetText() : std::wstring();
}

aFont* CSpyObjText::GetFont() const
{
    return m_widget ? m_widget->GetFont(true) : nullptr;
}

// The size after SetZoom has scaled it, not the one in the settings: 18 there reads as 20 at zoom
// 1, 1.
float CSpyObjText::GetFontSize() const
{
    return m_widget ? m_widget->GetFontSize(true) : 0.f;
}

// The borders are given as authored, without the zoom that SetPosition and SizeWidget apply to
// them.
void CSpyObjText::GetFormat(
    int32_t& horzFormat, int32_t& vertFormat, int32_t& horzBorder, int32_t& vertBorder) const
{
    horzFormat = m_settings.horzFormat;
    vertFormat = m_settings.vertFormat;
    horzBorder = m_settings.keys.horzBorder;
    vertBorder = m_settings.keys.vertBorder;
}
