// GUI::Window: the framed container of the GUI. It draws itself with up to three styles
// (normal, hover fading in over the normal one, disabled) and, with Drag set, follows the left
// mouse button inside its parent. The GUI server owns the styles. Main thread only.
#pragma once

#include <string>

#include "gui/a_widget.h"

namespace GUI {

class Style;

class Window : public Widget {
public:
    static constexpr const char* EventDragStarted = "DragStarted";
    static constexpr const char* EventDragging = "Dragging";
    static constexpr const char* EventDragFinished = "DragFinished";

    // The widget's properties and events, then Drag, NormalStyle, HoverStyle, DisabledStyle and
    // the three drag events.
    explicit Window(const std::string& name);

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Window".
    bool IsKindOf(const std::string& name) const override;
    void Draw() override;
    void OnMouseMove(MouseEventArgs& args) override;
    void OnMouseDown(MouseEventArgs& args) override;
    void OnMouseUp(MouseEventArgs& args) override;
    virtual void OnDragStarted(WidgetEventArgs& args);
    virtual void OnDragging(WidgetEventArgs& args);
    virtual void OnDragFinished(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Window"; }

    bool GetDrag() const { return m_drag; }
    void SetDrag(bool drag) { m_drag = drag; }
    bool IsDragging() const { return m_dragging; }
    Style* GetNormalStyle() const { return m_normalStyle; }
    Style* GetHoverStyle() const { return m_hoverStyle; }
    Style* GetDisabledStyle() const { return m_disabledStyle; }

private:
    bool m_drag = false;
    bool m_dragging = false;
    Style* m_normalStyle = nullptr; // owned by the server
    Style* m_hoverStyle = nullptr;
    Style* m_disabledStyle = nullptr;
    // The mouse in the parent's coordinates at the last drag step.
    int m_anchorX = 0;
    int m_anchorY = 0;

    Property m_propDrag;
    Property m_propNormalStyle;
    Property m_propHoverStyle;
    Property m_propDisabledStyle;
};

} // namespace GUI
