/*
 * Reads a picture's tint, angle and centre from layout text: AddProperties hands three property
 * slots to the owner, and ApplyProperties parses the ones that were filled.
 */
#include "gui/a_imagetransform.h"

#include "gui/a_guiformat.h"

namespace GUI {

namespace {

constexpr float kImagetransformPi = 3.1415927f;

} // namespace

void ImageTransform::AddProperties(PropertySet& owner)
{
    owner.AddProperty("Color", &m_propColor);
    owner.AddProperty("RotAngle", &m_propRotAngle);
    owner.AddProperty("RotCenter", &m_propRotCenter);
}

void ImageTransform::ApplyProperties()
{
    if (m_propColor.assigned)
        SetColor(ParseColor(m_propColor.value));
    if (m_propRotAngle.assigned)
        m_angle = ParseFloat(m_propRotAngle.value);
    if (m_propRotCenter.assigned) {
        ParsePoint(m_propRotCenter.value, m_center[0], m_center[1]);
        // Stays true from here on, so GetCenter stops returning null.
        m_hasCenter = true;
    }
}

float ImageTransform::GetAngleRadians() const
{
    // 90 degrees gives about 1.5708.
    return m_angle * kImagetransformPi / 180.f;
}

} // namespace GUI
