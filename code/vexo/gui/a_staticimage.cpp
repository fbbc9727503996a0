#include "gui/a_staticimage.h"

#include "gfx/a_image.h"
#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"

namespace GUI {

namespace {

constexpr float kPi = 3.14159265f;

} // namespace

StaticImage::StaticImage(const std::string& name) : Widget(name)
{
    AddProperty("NormalImage", &m_propNormalImage);
    AddProperty("NormalRect", &m_propNormalRect);
    AddProperty("DisabledImage", &m_propDisabledImage);
    AddProperty("DisabledRect", &m_propDisabledRect);
    AddProperty("Color", &m_propColor);
    AddProperty("RotAngle", &m_propRotAngle);
    AddProperty("RotCenter", &m_propRotCenter);
}

StaticImage::~StaticImage() = default;

void StaticImage::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propColor.assigned)
        SetColor(ParseColor(m_propColor.value));
    if (m_propRotAngle.assigned)
        m_angle = ParseFloat(m_propRotAngle.value);
    if (m_propRotCenter.assigned) {
        ParsePoint(m_propRotCenter.value, m_center[0], m_center[1]);
        m_centerInUse = m_center;
    }
    AssignImageProperty(m_propNormalImage, m_propNormalRect, m_normalImage, m_normalRect);
    AssignImageProperty(m_propDisabledImage, m_propDisabledRect, m_disabledImage, m_disabledRect);
    // A layout may leave the size to the picture.
    if (m_area.width == 0)
        m_area.width = m_normalRect.width;
    if (m_area.height == 0)
        m_area.height = m_normalRect.height;
}

bool StaticImage::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void StaticImage::SetImage(const aImage* image, const aRect* rect)
{
    AssignImage(image, rect, &m_normalImage, &m_normalRect);
}

void StaticImage::SetColor(uint32_t argb)
{
    m_color = aColor(argb);
}

void StaticImage::Draw()
{
    const aRect dest(int16_t(GetAbsoluteX()), int16_t(GetAbsoluteY()), m_area.width,
        m_area.height);
    const uint32_t white = WhiteWithAlpha(GetAlpha(false));
    const float angle = m_angle * kPi / 180.f;
    if (m_disabledImage && !IsEnabled(false)) {
        DrawImageRect(m_disabledImage.get(), m_disabledRect, dest, white, angle, m_centerInUse);
        return;
    }
    // The tint's own alpha is not used: the widget's alpha alone sets the transparency.
    const uint32_t color = white & (m_color.argb | 0xFF000000u);
    DrawImageRect(m_normalImage.get(), m_normalRect, dest, color, angle, m_centerInUse);
}

} // namespace GUI
