/*
 * Turns layout properties into drawable push buttons: a multi-line caption with a colour per
 * state, and optionally one picture per state beneath it. The constructors register the
 * properties, EndFillProperties parses the assigned ones into plain members, and the drawing and
 * hit-test code then reads only those members. The mouse handlers set the pushed flag, which
 * together with the enabled state and the hover level picks both the caption colour and the
 * picture. A derived button's EndFillProperties runs its base's first, and its Draw paints the
 * picture before the caption so that the text stays on top.
 */
#include "gui/a_button.h"

#include "gfx/a_font.h"
#include "gfx/a_image.h"
#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "util/a_log.h"
#include "util/a_gamestr.h"

#include <vector>

namespace GUI {

namespace {

// Turns the rotation, kept in degrees, into the radians passed on when drawing.
constexpr float kButtonPi = 3.1415927f;

// Gives null when there is no GUI server, so callers must cope with a missing image.
aImage* findImage(const std::string& name)
{
    Server* server = Server::Get();
    return server ? server->GetImage(name) : nullptr;
}

// Cuts at each newline and keeps empty pieces: "a\n\nb" gives "a", "" and "b", and a trailing
// newline adds an empty last line that still takes up height. The result holds at least one line
// even for empty text, which Draw relies on when it measures the first.
std::vector<std::wstring> splitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// --- ButtonBase ------------------------------------------------------------------------------

ButtonBase::ButtonBase(const std::string& name) : Widget(name)
{
    // Only ties layout names to members. No value is parsed until EndFillProperties, which skips
    // properties not marked assigned, so the members' initial values serve as defaults.
    AddProperty("TextHorzAlign", &m_propTextHorzAlign);
    AddProperty("TextVertAlign", &m_propTextVertAlign);
    AddProperty("TextPushOffset", &m_propTextPushOffset);
    AddProperty("TextExtent", &m_propTextExtent);
    AddProperty("TextColor", &m_propTextColor);
    AddProperty("TextNormalColor", &m_propTextNormalColor);
    AddProperty("TextDisabledColor", &m_propTextDisabledColor);
    AddProperty("TextHoverColor", &m_propTextHoverColor);
    AddProperty("TextPushedColor", &m_propTextPushedColor);
    AddProperty("LineSpacing", &m_propLineSpacing);
    AddProperty("ForceIntXY", &m_propForceIntXY);
}

// A pure virtual destructor still needs a body, because the destructor of every derived button
// calls it.
ButtonBase::~ButtonBase() = default;

// Splits the word from the top byte down as alpha, red, green, blue: 0x80FF0000 gives a = 128/255,
// about 0.5, r = 1 and g = b = 0.
ButtonBase::ColorF ButtonBase::ToColorF(uint32_t argb)
{
    ColorF c;
    c.a = float((argb >> 24) & 0xFF) / 255.f;
    c.r = float((argb >> 16) & 0xFF) / 255.f;
    c.g = float((argb >> 8) & 0xFF) / 255.f;
    c.b = float(argb & 0xFF) / 255.f;
    return c;
}

void ButtonBase::EndFillProperties()
{
    Widget::EndFillProperties();
    // The single colours come after TextColor so that each overrides its part of it.
    if (m_propTextColor.assigned) {
        // The four colours are taken in the order normal, hover, pushed, disabled.
        const auto words = ParseColors(m_propTextColor.value);
        SetTextColors(words[0], words[1], words[2], words[3]);
    }
    if (m_propTextNormalColor.assigned)
        SetTextNormalColor(ParseColor(m_propTextNormalColor.value));
    if (m_propTextDisabledColor.assigned)
        SetTextDisabledColor(ParseColor(m_propTextDisabledColor.value));
    if (m_propTextHoverColor.assigned)
        SetTextHoverColor(ParseColor(m_propTextHoverColor.value));
    if (m_propTextPushedColor.assigned)
        SetTextPushedColor(ParseColor(m_propTextPushedColor.value));
    if (m_propTextExtent.assigned)
        ParsePoint(m_propTextExtent.value, m_extentX, m_extentY);
    if (m_propTextPushOffset.assigned)
        ParsePoint(m_propTextPushOffset.value, m_pushOffsetX, m_pushOffsetY);
    if (m_propTextHorzAlign.assigned)
        m_textHorzAlign = ParseHorizontalAlign(m_propTextHorzAlign.value);
    if (m_propTextVertAlign.assigned)
        m_textVertAlign = ParseVerticalAlign(m_propTextVertAlign.value);
    if (m_propLineSpacing.assigned)
        m_lineSpacing = ParseFloat(m_propLineSpacing.value);
    // A false value clears all the flags, while a property that was not given leaves their initial
    // value in place.
    if (m_propForceIntXY.assigned)
        m_fontFlags = ParseBool(m_propForceIntXY.value) ? aFont::kSnap : 0;
}

bool ButtonBase::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void ButtonBase::SetTextColors(uint32_t normal, uint32_t hover, uint32_t pushed, uint32_t disabled)
{
    SetTextNormalColor(normal);
    SetTextHoverColor(hover);
    SetTextPushedColor(pushed);
    SetTextDisabledColor(disabled);
}

void ButtonBase::SetTextNormalColor(uint32_t argb)
{
    m_normalColor = ToColorF(argb);
}

void ButtonBase::SetTextHoverColor(uint32_t argb)
{
    m_hoverColor = ToColorF(argb);
}

void ButtonBase::SetTextPushedColor(uint32_t argb)
{
    m_pushedColor = ToColorF(argb);
}

void ButtonBase::SetTextDisabledColor(uint32_t argb)
{
    m_disabledColor = ToColorF(argb);
}

// Disabled wins over pushed, and pushed over hover. Otherwise each channel moves linearly with the
// hover level: normal red 0.2, hover red 1.0 and level 0.25 give 0.2 + 0.8 * 0.25 = 0.4.
uint32_t ButtonBase::GetTextColor() const
{
    ColorF c;
    if (!IsEnabled(false)) {
        c = m_disabledColor;
    } else if (m_pushed) {
        c = m_pushedColor;
    } else {
        const float h = m_hoverLevel;
        c.a = m_normalColor.a + (m_hoverColor.a - m_normalColor.a) * h;
        c.r = m_normalColor.r + (m_hoverColor.r - m_normalColor.r) * h;
        c.g = m_normalColor.g + (m_hoverColor.g - m_normalColor.g) * h;
        c.b = m_normalColor.b + (m_hoverColor.b - m_normalColor.b) * h;
    }
    return uint32_t(ColorByte(c.a)) << 24 | uint32_t(ColorByte(c.r)) << 16
        | uint32_t(ColorByte(c.g)) << 8 | uint32_t(ColorByte(c.b));
}

aFont* ButtonBase::PrepareFont() const
{
    aFont* font = GetFont(false);
    if (font) {
        // Size and angle are kept in the font object, so they are set before each use rather than
        // relied on from an earlier one.
        font->setSize(GetFontSize(false));
        font->setAngle(0.f);
    }
    return font;
}

// The vertical margin pushes the block away from the top or bottom edge and is ignored when
// centring. In an area 100 high with margin 5, a block 20 high starts 75 below the widget's top
// for bottom alignment and 40 below it for centre. Any other alignment value counts as top.
float ButtonBase::AlignedTop(float height) const
{
    const float absY = float(GetAbsoluteY());
    const float areaHeight = float(m_area.height);
    if (m_textVertAlign == kAlignCenter)
        return absY + (areaHeight - height) * 0.5f;
    if (m_textVertAlign == kAlignBottom)
        return absY + areaHeight - m_extentY - height;
    return absY + m_extentY;
}

void ButtonBase::Draw()
{
    if (m_text.empty())
        return;
    aFont* font = PrepareFont();
    if (!font)
        return;

    const std::vector<std::wstring> lines = splitLines(m_text);
    float width = 0.f;
    float lineHeight = 0.f;
    // The first line's height serves for all lines, so the rows are evenly spaced whatever the
    // later lines contain.
    font->getStringSize(width, lineHeight, lines.front());
    lineHeight += m_lineSpacing;
    // The spacing is counted after the last line too: two lines of 20 with spacing 4 make a block
    // of 48, not 44, and this shifts centred and bottom-aligned text up slightly.
    const float blockHeight = float(lines.size()) * lineHeight;

    const float absX = float(GetAbsoluteX());
    const float areaWidth = float(m_area.width);
    const float top = AlignedTop(blockHeight);

    font->color = GetTextColor();
    for (size_t i = 0; i < lines.size(); ++i) {
        float lineWidth = 0.f;
        float unused = 0.f;
        // Each line is measured on its own, so centred or right-aligned lines of different lengths
        // each get their own x.
        font->getStringSize(lineWidth, unused, lines[i]);
        float x = absX + m_extentX;
        if (m_textHorzAlign == kAlignCenter)
            x = absX + (areaWidth - lineWidth) * 0.5f;
        else if (m_textHorzAlign == kAlignRight)
            x = absX + areaWidth - m_extentX - lineWidth;
        float y = top + float(i) * lineHeight;
        // The push offset is added after alignment, so the whole caption shifts as one while the
        // button is held.
        if (m_pushed) {
            x += m_pushOffsetX;
            y += m_pushOffsetY;
        }
        font->drawString(x, y, lines[i], m_fontFlags);
    }
}

void ButtonBase::OnMouseDown(MouseEventArgs& args)
{
    // Set before the base handler runs, so whatever that triggers already sees the new pushed
    // state.
    m_pushed = args.button == 0;
    Widget::OnMouseDown(args);
}

void ButtonBase::OnMouseUp(MouseEventArgs& args)
{
    // The release of any mouse button clears the flag, again ahead of the base handler.
    m_pushed = false;
    Widget::OnMouseUp(args);
}

// --- ImageButton -----------------------------------------------------------------------------

ImageButton::ImageButton(const std::string& name) : ButtonBase(name)
{
    AddProperty("Image", &m_propImage);
    AddProperty("ImageRect", &m_propImageRect);
    AddProperty("Layout", &m_propLayout);
    AddProperty("GlyphCount", &m_propGlyphCount);
    AddProperty("NormalImage", &m_propNormalImage);
    AddProperty("DisabledImage", &m_propDisabledImage);
    AddProperty("HoverImage", &m_propHoverImage);
    AddProperty("PushedImage", &m_propPushedImage);
    AddProperty("NormalRect", &m_propNormalRect);
    AddProperty("DisabledRect", &m_propDisabledRect);
    AddProperty("HoverRect", &m_propHoverRect);
    AddProperty("PushedRect", &m_propPushedRect);
    AddProperty("RotAngle", &m_propRotAngle);
    AddProperty("RotCenter", &m_propRotCenter);
    AddProperty("TransparentAlpha", &m_propTransparentAlpha);
}

// Defined here, where aImage is a complete type, as the unique_ptr members need that to delete
// their images.
ImageButton::~ImageButton() = default;

// Fills the state slots from equal cuts of one picture. A horizontal strip 400 wide with four
// glyphs gives cuts 100 wide at 0, 100, 200 and 300 from its left edge, for normal, pushed, hover
// and disabled.
void ImageButton::AssignStrip()
{
    const aImage* image = findImage(m_propImage.value);
    aRect strip;
    if (m_propImageRect.assigned)
        strip = ParseRect(m_propImageRect.value);
    else if (image)
        strip = aRect(0, 0, image->getWidth(), image->getHeight());

    // The strip runs vertically unless told otherwise, and an unknown layout is logged and treated
    // as vertical.
    bool horizontal = false;
    if (m_propLayout.assigned) {
        if (StrEqualNoCase(m_propLayout.value, "horizontal"))
            horizontal = true;
        else if (!StrEqualNoCase(m_propLayout.value, "vertical"))
            a_log("ImageButton::EndFillProperties - invalid layout type '%s'",
                m_propLayout.value.c_str());
    }
    // A count of zero or less stops here, before the division below, and leaves the slots as they
    // were.
    const int count = m_propGlyphCount.assigned ? ParseInt(m_propGlyphCount.value) : 4;
    if (count <= 0)
        return;

    // The cut keeps the strip's full size across its direction. The division rounds down, so a
    // strip 130 high with four glyphs gives cuts of 32 and leaves the last 2 rows unused.
    aRect glyph = strip;
    if (horizontal)
        glyph.width = uint16_t(strip.width / count);
    else
        glyph.height = uint16_t(strip.height / count);
    // The strip holds the states in this order.
    struct Slot {
        std::unique_ptr<aImage>* image;
        aRect* rect;
    };
    const Slot slots[4] = {
        { &m_normalImage, &m_normalRect },
        { &m_pushedImage, &m_pushedRect },
        { &m_hoverImage, &m_hoverRect },
        { &m_disabledImage, &m_disabledRect },
    };
    // A count below four leaves the later states untouched, so 2 sets just normal and pushed. A
    // count above four still makes the cuts smaller, but the extra glyphs are not used.
    for (int i = 0; i < count && i < 4; ++i) {
        AssignImage(image, &glyph, slots[i].image, slots[i].rect);
        if (horizontal)
            glyph.x = int16_t(glyph.x + glyph.width);
        else
            glyph.y = int16_t(glyph.y + glyph.height);
    }
}

void ImageButton::EndFillProperties()
{
    ButtonBase::EndFillProperties();
    if (m_propImage.assigned)
        AssignStrip();

    // These come after the strip so that a picture given for a single state can take the place of
    // its cut. They must also precede the size fallback below, which reads the normal rectangle.
    AssignImageProperty(m_propNormalImage, m_propNormalRect, m_normalImage, m_normalRect);
    AssignImageProperty(m_propDisabledImage, m_propDisabledRect, m_disabledImage, m_disabledRect);
    AssignImageProperty(m_propHoverImage, m_propHoverRect, m_hoverImage, m_hoverRect);
    AssignImageProperty(m_propPushedImage, m_propPushedRect, m_pushedImage, m_pushedRect);

    // A layout may leave the size to the picture.
    if (m_area.width == 0)
        m_area.width = m_normalRect.width;
    if (m_area.height == 0)
        m_area.height = m_normalRect.height;

    if (m_propRotAngle.assigned)
        m_angle = ParseFloat(m_propRotAngle.value);
    if (m_propRotCenter.assigned) {
        ParsePoint(m_propRotCenter.value, m_center[0], m_center[1]);
        // Stays null until a centre is given, which tells the drawing code that none was set, as
        // opposed to a centre at 0, 0.
        m_centerInUse = m_center;
    }
    if (m_propTransparentAlpha.assigned)
        m_transparentAlpha = ParseInt(m_propTransparentAlpha.value);
}

bool ImageButton::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || ButtonBase::IsKindOf(name);
}

void ImageButton::SetDisabledImage(const aImage* image, const aRect* rect)
{
    AssignImage(image, rect, &m_disabledImage, &m_disabledRect);
}

void ImageButton::SetHoverImage(const aImage* image, const aRect* rect)
{
    AssignImage(image, rect, &m_hoverImage, &m_hoverRect);
}

// Picks the picture by priority: disabled, pushed, then hover or normal. A disabled or pushed
// button that has no picture for that state falls through to the later choices.
void ImageButton::DrawStateImage() const
{
    const aRect dest = GetAbsoluteRect();
    const float alpha = GetAlpha(false);
    const uint32_t color = WhiteWithAlpha(alpha);
    const float angle = m_angle * kButtonPi / 180.f;

    if (m_disabledImage && !IsEnabled(false)) {
        DrawImageRect(m_disabledImage.get(), m_disabledRect, dest, color, angle, m_centerInUse);
    } else if (m_pushed && m_pushedImage) {
        DrawImageRect(m_pushedImage.get(), m_pushedRect, dest, color, angle, m_centerInUse);
    } else if (m_fadeInTime != 0.f || m_fadeOutTime != 0.f) {
        // With a fade time set, the normal picture is drawn in full and the hover picture is laid
        // over it at the hover level. At widget alpha 0.8 and level 0.5 the overlay is drawn with
        // alpha 0.4.
        DrawImageRect(m_normalImage.get(), m_normalRect, dest, color, angle, m_centerInUse);
        DrawImageRect(m_hoverImage.get(), m_hoverRect, dest, WhiteWithAlpha(alpha * m_hoverLevel),
            angle, m_centerInUse);
    } else if (m_hoverLevel == 1.f && m_hoverImage) {
        DrawImageRect(m_hoverImage.get(), m_hoverRect, dest, color, angle, m_centerInUse);
    } else {
        DrawImageRect(m_normalImage.get(), m_normalRect, dest, color, angle, m_centerInUse);
    }
}

void ImageButton::Draw()
{
    DrawStateImage();
    ButtonBase::Draw();
}

bool ImageButton::IsTransparentAt(int x, int y) const
{
    // A rotated button, or one without a normal picture, takes the mouse over its whole rectangle.
    if (m_angle != 0.f || !m_normalImage)
        return false;
    // The widget shows the source rectangle stretched over its own size: the pixel under the
    // point is found the same way.
    int px = m_normalRect.x + x;
    int py = m_normalRect.y + y;
    // Scales the point from widget to source size: x = 100 on a widget 128 wide showing a source
    // 64 wide gives column 50. The product is formed in 64 bits so that it cannot overflow, and a
    // zero size skips the division and keeps the unscaled offset.
    if (m_area.width != 0)
        px = m_normalRect.x + int(int64_t(x) * m_normalRect.width / m_area.width);
    if (m_area.height != 0)
        py = m_normalRect.y + int(int64_t(y) * m_normalRect.height / m_area.height);
    // The normal picture is tested whatever state is showing, so the clickable shape does not
    // change on hover or push.
    const uint32_t pixelAlpha = m_normalImage->getAlpha(px, py);
    // The widget's own alpha counts too: a pixel of 200 at widget alpha 0.5 becomes 100, which is
    // transparent under a threshold of 128. With the initial threshold of 0 no pixel is
    // transparent.
    const int alpha = int(float(pixelAlpha) * GetAlpha(false));
    return (unsigned(alpha) & 0xFFu) < (unsigned(m_transparentAlpha) & 0xFFu);
}

} // namespace GUI
