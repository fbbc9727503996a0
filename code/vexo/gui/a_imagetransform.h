// GUI picture tint and rotation: the colour, rotation angle and rotation centre shared by the
// widgets that draw one picture, together with their "Color", "RotAngle" and "RotCenter" layout
// properties. Main thread only.
#pragma once

#include <cstdint>

#include "gui/a_guievents.h"
#include "kernel/a_types.h"

namespace GUI {

class ImageTransform {
public:
    // Registers "Color", "RotAngle" and "RotCenter" on the owner, in that order.
    void AddProperties(PropertySet& owner);
    // Takes the properties assigned since the owner's fill began; the others keep their values.
    void ApplyProperties();

    void SetColor(uint32_t argb) { m_color = aColor(argb); }
    uint32_t GetColor() const { return m_color.argb; }
    float GetAngle() const { return m_angle; } // degrees
    float GetAngleRadians() const;
    // Two floats in source pixels, or null for the picture's middle.
    const float* GetCenter() const { return m_hasCenter ? m_center : nullptr; }
    // The colour's red, green and blue over `white`; the colour's own alpha is not used, so the
    // widget's alpha alone sets the transparency.
    uint32_t Tint(uint32_t white) const { return white & (m_color.argb | 0xFF000000u); }

private:
    aColor m_color{0xFFFFFFFFu};
    float m_angle = 0.f; // degrees
    float m_center[2] = { 0.f, 0.f };
    bool m_hasCenter = false; // once RotCenter was given

    PropertySet::Property m_propColor;
    PropertySet::Property m_propRotAngle;
    PropertySet::Property m_propRotCenter;
};

} // namespace GUI
