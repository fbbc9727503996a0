// GUI::StyleButton: a button whose background in each state (normal, hover, pushed, disabled) is
// a nine-part style frame stretched to any size instead of an image. The styles belong to the
// GUI server. Main thread only.
#pragma once

#include <string>

#include "gui/a_button.h"

namespace GUI {

class Style;

class StyleButton : public ButtonBase {
public:
    // The button's properties and events, then NormalStyle, DisabledStyle, HoverStyle and
    // PushedStyle.
    explicit StyleButton(const std::string& name);
    ~StyleButton() override;

    // The button's properties, then the four styles (unknown names are logged and give none).
    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "StyleButton" and "ButtonBase".
    bool IsKindOf(const std::string& name) const override;
    // The state's style over the widget's rectangle, then the caption.
    void Draw() override;

    static const char* GetClassStaticName() { return "StyleButton"; }

    // Owned by the GUI server; null when not set.
    const Style* GetNormalStyle() const { return m_normalStyle; }
    const Style* GetDisabledStyle() const { return m_disabledStyle; }
    const Style* GetHoverStyle() const { return m_hoverStyle; }
    const Style* GetPushedStyle() const { return m_pushedStyle; }

private:
    const Style* m_normalStyle = nullptr;
    const Style* m_disabledStyle = nullptr;
    const Style* m_hoverStyle = nullptr;
    const Style* m_pushedStyle = nullptr;

    Property m_propNormalStyle;
    Property m_propDisabledStyle;
    Property m_propHoverStyle;
    Property m_propPushedStyle;
};

} // namespace GUI
