// GUI::Shape: a widget drawing a filled and outlined rectangle or ellipse in flat colours, for
// frames, separators and markers in layouts. The widget's alpha is not applied to its colours.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gui/a_widget.h"
#include "kernel/a_types.h"

namespace GUI {

class Shape : public Widget {
public:
    enum ShapeStyle : int32_t { kRectangle = 0, kEllipse = 1 };

    // The widget's properties and events, then ShapeStyle, PenWidth, PenColor and FillColor.
    explicit Shape(const std::string& name);
    ~Shape() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Shape".
    bool IsKindOf(const std::string& name) const override;
    // The interior (unless the fill colour is fully transparent), then the outline.
    void Draw() override;

    static const char* GetClassStaticName() { return "Shape"; }

    // ARGB words.
    void SetPenColor(uint32_t argb);
    void SetFillColor(uint32_t argb);
    uint32_t GetPenColor() const { return m_penColor.argb; }
    uint32_t GetFillColor() const { return m_fillColor.argb; }
    int32_t GetShapeStyle() const { return m_shapeStyle; }
    float GetPenWidth() const { return m_penWidth; } // pixels

private:
    aColor m_penColor{0xFFFFFFFFu};
    aColor m_fillColor{0xFFFFFFFFu};
    int32_t m_shapeStyle = kRectangle;
    float m_penWidth = 1.f; // pixels

    Property m_propShapeStyle;
    Property m_propPenWidth;
    Property m_propPenColor;
    Property m_propFillColor;
};

} // namespace GUI
