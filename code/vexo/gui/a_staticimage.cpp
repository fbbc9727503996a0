/*
 * Shows a still picture, or a second one while the widget is disabled. EndFillProperties loads
 * both images with their source rectangles and fills in a missing widget size from the normal one;
 * Draw then picks the image and applies the shared rotation, with the tint on the normal picture
 * only.
 */
#include "gui/a_staticimage.h"

#include "gfx/a_image.h"
#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"

namespace GUI {

StaticImage::StaticImage(const std::string& name) : Widget(name)
{
    AddProperty("NormalImage", &m_propNormalImage);
    AddProperty("NormalRect", &m_propNormalRect);
    AddProperty("DisabledImage", &m_propDisabledImage);
    AddProperty("DisabledRect", &m_propDisabledRect);
    m_transform.AddProperties(*this);
}

StaticImage::~StaticImage() = default;

void StaticImage::EndFillProperties()
{
    Widget::EndFillProperties();
    m_transform.ApplyProperties();
    AssignImageProperty(m_propNormalImage, m_propNormalRect, m_normalImage, m_normalRect);
    AssignImageProperty(m_propDisabledImage, m_propDisabledRect, m_disabledImage, m_disabledRect);
    // A layout may leave the size to the picture.
    if (m_area.width == 0)
        m_area.width = m_normalRect.width;
    // Checked separately from the width, and only after the images are assigned, because the
    // rectangle is filled in there.
    if (m_area.height == 0)
        m_area.height = m_normalRect.height;
}

bool StaticImage::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void StaticImage::SetImage(const aImage* image, const aRect* rect)
{
    // Replaces just the normal picture; m_area keeps its size, so the new picture is drawn into
    // the same rectangle.
    AssignImage(image, rect, &m_normalImage, &m_normalRect);
}

void StaticImage::SetColor(uint32_t argb)
{
    m_transform.SetColor(argb);
}

void StaticImage::Draw()
{
    const aRect dest(int16_t(GetAbsoluteX()), int16_t(GetAbsoluteY()), m_area.width,
        m_area.height);
    const uint32_t white = WhiteWithAlpha(GetAlpha(false));
    const float angle = m_transform.GetAngleRadians();
    const float* center = m_transform.GetCenter();
    // Without a disabled image the normal one is drawn in both states.
    if (m_disabledImage && !IsEnabled(false)) {
        DrawImageRect(m_disabledImage.get(), m_disabledRect, dest, white, angle, center);
        return;
    }
    DrawImageRect(m_normalImage.get(), m_normalRect, dest, m_transform.Tint(white), angle, center);
}

} // namespace GUI
