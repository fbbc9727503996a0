// GUI buttons: ButtonBase, the abstract base of every push-style control (a caption drawn with
// per-state colours, alignment, margins and a push offset, and a pushed flag that follows the
// left mouse button), and ImageButton, which draws one image per state (normal, hover, pushed,
// disabled), cut from a glyph strip or given one by one, optionally rotated, and can let its
// transparent pixels click through. Screens find buttons by name and subscribe to Click.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/a_widget.h"
#include "kernel/a_types.h"

class aFont;
class aImage;

namespace GUI {

class ButtonBase : public Widget {
public:
    // Adds TextHorzAlign, TextVertAlign, TextPushOffset, TextExtent, TextColor, TextNormalColor,
    // TextDisabledColor, TextHoverColor, TextPushedColor, LineSpacing and ForceIntXY.
    explicit ButtonBase(const std::string& name);
    // Abstract: only derived buttons are made.
    ~ButtonBase() override = 0;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "ButtonBase".
    bool IsKindOf(const std::string& name) const override;
    // The caption, in the widget's rectangle.
    void Draw() override;
    // Pushed while the left button is down; any other button releases it.
    void OnMouseDown(MouseEventArgs& args) override;
    void OnMouseUp(MouseEventArgs& args) override;

    static const char* GetClassStaticName() { return "ButtonBase"; }

    // ARGB words.
    void SetTextColors(uint32_t normal, uint32_t hover, uint32_t pushed, uint32_t disabled);
    void SetTextNormalColor(uint32_t argb);
    void SetTextHoverColor(uint32_t argb);
    void SetTextPushedColor(uint32_t argb);
    void SetTextDisabledColor(uint32_t argb);
    // The colour the caption is drawn in now: disabled, pushed, or normal blended towards hover
    // by the hover level. The widget's alpha is not applied.
    uint32_t GetTextColor() const;

    bool IsPushed() const { return m_pushed; }
    int GetTextHorzAlign() const { return m_textHorzAlign; } // kAlignLeft/Center/Right
    int GetTextVertAlign() const { return m_textVertAlign; } // kAlignTop/Center/Bottom
    // The font draw flags: aFont::kSnap or 0.
    uint32_t GetFontFlags() const { return m_fontFlags; }

protected:
    // A colour as four 0..1 components, so that the hover blend is done before rounding.
    struct ColorF {
        float a = 1.f;
        float r = 1.f;
        float g = 1.f;
        float b = 1.f;
    };

    static ColorF ToColorF(uint32_t argb);
    // The effective font, sized for this widget and unrotated; null when there is none.
    aFont* PrepareFont() const;
    // The absolute y at which a block of text `height` pixels high starts under TextVertAlign.
    float AlignedTop(float height) const;

    ColorF m_normalColor;
    ColorF m_disabledColor;
    ColorF m_hoverColor;
    ColorF m_pushedColor;
    float m_pushOffsetX = 0.f; // pixels added to the caption while pushed
    float m_pushOffsetY = 0.f;
    float m_extentX = 0.f; // margins kept from the aligned edges, pixels
    float m_extentY = 0.f;
    int m_textHorzAlign = 1;
    int m_textVertAlign = 1;
    float m_lineSpacing = 0.f; // pixels added to every line's height
    bool m_pushed = false;
    uint32_t m_fontFlags = 16;

private:
    Property m_propTextHorzAlign;
    Property m_propTextVertAlign;
    Property m_propTextPushOffset;
    Property m_propTextExtent;
    Property m_propTextColor;
    Property m_propTextNormalColor;
    Property m_propTextDisabledColor;
    Property m_propTextHoverColor;
    Property m_propTextPushedColor;
    Property m_propLineSpacing;
    Property m_propForceIntXY;
};

class ImageButton : public ButtonBase {
public:
    // Adds Image, ImageRect, Layout, GlyphCount, NormalImage, DisabledImage, HoverImage,
    // PushedImage, NormalRect, DisabledRect, HoverRect, PushedRect, RotAngle, RotCenter and
    // TransparentAlpha.
    explicit ImageButton(const std::string& name);
    ~ImageButton() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "ImageButton" and "ButtonBase".
    bool IsKindOf(const std::string& name) const override;
    // The state image, then the caption.
    void Draw() override;
    // True where the normal image's pixel (mapped through its source rectangle and the stretch
    // to the widget) is less opaque than TransparentAlpha. A rotated button is never
    // transparent.
    bool IsTransparentAt(int x, int y) const override;

    static const char* GetClassStaticName() { return "ImageButton"; }

    // Give the button its own copy of `image` (null clears the slot) with the source rectangle,
    // or the whole image when `rect` is null.
    void SetDisabledImage(const aImage* image, const aRect* rect);
    void SetHoverImage(const aImage* image, const aRect* rect);

    const aImage* GetNormalImage() const { return m_normalImage.get(); }
    const aImage* GetDisabledImage() const { return m_disabledImage.get(); }
    const aImage* GetHoverImage() const { return m_hoverImage.get(); }
    const aImage* GetPushedImage() const { return m_pushedImage.get(); }
    const aRect& GetNormalRect() const { return m_normalRect; }
    const aRect& GetDisabledRect() const { return m_disabledRect; }
    const aRect& GetHoverRect() const { return m_hoverRect; }
    const aRect& GetPushedRect() const { return m_pushedRect; }
    float GetRotAngle() const { return m_angle; } // degrees
    int GetTransparentAlpha() const { return m_transparentAlpha; }

protected:
    // The image of the current state over the widget's rectangle, without the caption.
    void DrawStateImage() const;

    std::unique_ptr<aImage> m_normalImage;
    std::unique_ptr<aImage> m_disabledImage;
    std::unique_ptr<aImage> m_hoverImage;
    std::unique_ptr<aImage> m_pushedImage;
    float m_angle = 0.f; // degrees
    float m_center[2] = { 0.f, 0.f }; // source pixels
    const float* m_centerInUse = nullptr; // m_center once RotCenter was given
    aRect m_normalRect;
    aRect m_disabledRect;
    aRect m_hoverRect;
    aRect m_pushedRect;
    int m_transparentAlpha = 0;

private:
    void AssignStrip();

    Property m_propImage;
    Property m_propImageRect;
    Property m_propLayout;
    Property m_propGlyphCount;
    Property m_propNormalImage;
    Property m_propDisabledImage;
    Property m_propHoverImage;
    Property m_propPushedImage;
    Property m_propNormalRect;
    Property m_propDisabledRect;
    Property m_propHoverRect;
    Property m_propPushedRect;
    Property m_propRotAngle;
    Property m_propRotCenter;
    Property m_propTransparentAlpha;
};

} // namespace GUI
