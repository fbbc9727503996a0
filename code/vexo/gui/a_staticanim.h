// GUI::StaticAnim: a widget playing a frame animation cut from an image into its rectangle,
// tinted and rotated, with a second animation shown while the widget is disabled. Both start
// when the layout section ends and run for the widget's life, hidden or not. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/a_anim.h"
#include "gui/a_imagetransform.h"
#include "gui/a_widget.h"
#include "kernel/a_types.h"

namespace GUI {

class StaticAnim : public Widget {
public:
    // The widget's properties and events, then AnimType, NumFrames, FrameSize, FPS, StartFrame,
    // NormalImage, NormalRect, DisabledImage, DisabledRect, Color, RotAngle and RotCenter.
    explicit StaticAnim(const std::string& name);
    ~StaticAnim() override;

    // Cuts and starts both animations; a widget without a size takes the normal frame's size.
    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "StaticAnim".
    bool IsKindOf(const std::string& name) const override;
    void Draw() override;
    // Advances both animations unless paused.
    void UpdateSelf(float seconds) override;

    static const char* GetClassStaticName() { return "StaticAnim"; }

    // ARGB word; red, green and blue tint the normal animation, its alpha is not drawn.
    void SetColor(uint32_t argb);
    uint32_t GetColor() const { return m_transform.GetColor(); }

    const aAnim& GetNormalAnim() const { return m_normalAnim; }
    const aAnim& GetDisabledAnim() const { return m_disabledAnim; }
    float GetRotAngle() const { return m_transform.GetAngle(); } // degrees
    // Two floats in source pixels, or null for the frame's middle.
    const float* GetRotCenter() const { return m_transform.GetCenter(); }

    // The aAnim mode flags of an AnimType text: loop unless "noloop", then "back" and
    // "pingpong" (up to three words, any letter case; others ignored; no word: loop).
    static uint32_t ParseAnimType(const std::string& text);

protected:
    // Nothing in the toolkit sets it; a derived widget may hold its animations still.
    bool m_paused = false;

private:
    // Cuts `anim` from the image property (nothing unless assigned) and starts it.
    void SetupAnim(aAnim& anim, const Property& image, const Property& rect, uint32_t mode,
        float frameTime, uint16_t width, uint16_t height, uint16_t count, uint16_t startFrame);

    aAnim m_normalAnim;
    aAnim m_disabledAnim;
    ImageTransform m_transform;

    Property m_propAnimType;
    Property m_propNumFrames;
    Property m_propFrameSize;
    Property m_propFPS;
    Property m_propStartFrame;
    Property m_propNormalImage;
    Property m_propNormalRect;
    Property m_propDisabledImage;
    Property m_propDisabledRect;
};

} // namespace GUI
