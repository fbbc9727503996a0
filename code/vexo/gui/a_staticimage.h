// GUI::StaticImage: a widget showing one image, or a part of it, stretched into its rectangle,
// tinted and rotated; a second image replaces it while the widget is disabled. The widget keeps
// its own image handles (sharing the image manager's pixels). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/a_imagetransform.h"
#include "gui/a_widget.h"
#include "kernel/a_types.h"

class aImage;

namespace GUI {

class StaticImage : public Widget {
public:
    // The widget's properties and events, then NormalImage, NormalRect, DisabledImage,
    // DisabledRect, Color, RotAngle and RotCenter.
    explicit StaticImage(const std::string& name);
    ~StaticImage() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "StaticImage".
    bool IsKindOf(const std::string& name) const override;
    void Draw() override;

    static const char* GetClassStaticName() { return "StaticImage"; }

    // Takes a copy of the image as the normal one (null clears it) with the source rectangle,
    // or the whole image when `rect` is null.
    void SetImage(const aImage* image, const aRect* rect = nullptr);
    // ARGB word; red, green and blue tint the normal image.
    void SetColor(uint32_t argb);
    uint32_t GetColor() const { return m_transform.GetColor(); }

    const aImage* GetImage() const { return m_normalImage.get(); }
    const aRect& GetImageRect() const { return m_normalRect; }
    const aImage* GetDisabledImage() const { return m_disabledImage.get(); }
    const aRect& GetDisabledRect() const { return m_disabledRect; }
    float GetRotAngle() const { return m_transform.GetAngle(); } // degrees
    // Two floats in source pixels, or null for the image's middle.
    const float* GetRotCenter() const { return m_transform.GetCenter(); }

private:
    std::unique_ptr<aImage> m_normalImage;
    std::unique_ptr<aImage> m_disabledImage;
    aRect m_normalRect;
    aRect m_disabledRect;
    ImageTransform m_transform;

    Property m_propNormalImage;
    Property m_propNormalRect;
    Property m_propDisabledImage;
    Property m_propDisabledRect;
};

} // namespace GUI
