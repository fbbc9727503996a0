// GUI::Widget: the base of every GUI element. A named rectangle in a tree of widgets, configured
// from layout files through named properties, raising named events, drawn by a recursive render
// pass and hit-tested by a recursive search in z-order. The GUI server owns the root and feeds
// input into the handler slots; game code finds widgets by name and subscribes to their events.
//
// Ownership: a parent does not own its children. Destroying a widget detaches it from its parent,
// detaches its children (without deleting them), frees its two sounds, and makes the GUI server
// forget its focus and hover widgets. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/a_guievents.h"
#include "kernel/a_types.h"

class aFont;
class aSound;

namespace GUI {

class Region;

class Widget : public PropertySet, public EventSet {
public:
    // Shared event names; every widget registers these 24 in its constructor.
    static constexpr const char* EventFocusGain = "FocusGain";
    static constexpr const char* EventFocusLost = "FocusLost";
    static constexpr const char* EventHide = "Hide";
    static constexpr const char* EventShow = "Show";
    static constexpr const char* EventEnabled = "Enabled";
    static constexpr const char* EventDisabled = "Disabled";
    static constexpr const char* EventMouseEnter = "MouseEnter";
    static constexpr const char* EventMouseLeave = "MouseLeave";
    static constexpr const char* EventMouseDown = "MouseDown";
    static constexpr const char* EventMouseUp = "MouseUp";
    static constexpr const char* EventMouseMove = "MouseMove";
    static constexpr const char* EventMouseWheel = "MouseWheel";
    static constexpr const char* EventClick = "Click";
    static constexpr const char* EventDoubleClick = "DoubleClick";
    static constexpr const char* EventTripleClick = "TripleClick";
    static constexpr const char* EventKeyDown = "KeyDown";
    static constexpr const char* EventKeyUp = "KeyUp";
    static constexpr const char* EventKeyPress = "KeyPress";
    static constexpr const char* EventTextChanged = "TextChanged";
    static constexpr const char* EventFontChanged = "FontChanged";
    static constexpr const char* EventMoved = "Moved";
    static constexpr const char* EventSized = "Sized";
    static constexpr const char* EventBeginRender = "BeginRender";
    static constexpr const char* EventEndRender = "EndRender";

    // SetTextFormatted output is cut to this many characters.
    static constexpr size_t kMaxFormattedText = 1999;

    // Registers the 30 properties and 24 events and sets the defaults; no parent.
    explicit Widget(const std::string& name);
    ~Widget() override;

    // --- Virtual slots (order matters to nothing outside, kept as the toolkit lists them).
    // Applies the assigned properties; derived classes call this first, then apply their own.
    void EndFillProperties() override;
    virtual std::string GetClassName() const { return GetClassStaticName(); }
    // True when the name equals, exactly, the class name of this object's class or of one of its
    // bases below Widget. Widget itself answers false to every name.
    virtual bool IsKindOf(const std::string& name) const;
    // Called by the server's InitWidgets after each layout load (so possibly more than once).
    virtual void Initialize();
    // UpdateSelf, then every child's Update in children order, visible or not.
    virtual void Update(float seconds);
    virtual void Render();
    // Draws the widget itself (not its children); the base draws nothing.
    virtual void Draw() {}
    // Hover fade and click timer.
    virtual void UpdateSelf(float seconds);
    virtual bool CanFocus() const { return false; }
    // True when the widget-relative point must not hit the widget.
    virtual bool IsTransparentAt(int x, int y) const;
    virtual void OnMouseEnter(WidgetEventArgs& args);
    virtual void OnMouseLeave(WidgetEventArgs& args);
    virtual void OnMouseMove(MouseEventArgs& args);
    virtual void OnMouseDown(MouseEventArgs& args);
    virtual void OnMouseUp(MouseEventArgs& args);
    virtual void OnMouseWheel(MouseEventArgs& args);
    virtual void OnClick(MouseEventArgs& args);
    virtual void OnDoubleClick(MouseEventArgs& args);
    virtual void OnTripleClick(MouseEventArgs& args);
    virtual void OnFocusGain(WidgetEventArgs& args);
    virtual void OnFocusLost(WidgetEventArgs& args);
    virtual void OnKeyDown(KeybEventArgs& args);
    virtual void OnKeyUp(KeybEventArgs& args);
    virtual void OnKeyPress(KeybEventArgs& args);
    virtual void OnEnabled(WidgetEventArgs& args);
    virtual void OnDisabled(WidgetEventArgs& args);
    virtual void OnShow(WidgetEventArgs& args);
    // Drops the server's focus first when it lies in this subtree.
    virtual void OnHide(WidgetEventArgs& args);
    virtual void OnTextChanged(WidgetEventArgs& args);
    virtual void OnFontChanged(WidgetEventArgs& args);
    virtual void OnMoved(WidgetEventArgs& args);
    virtual void OnSized(WidgetEventArgs& args);
    // Raised only when notifyRender is set.
    virtual void OnBeginRender(WidgetEventArgs& args);
    virtual void OnEndRender(WidgetEventArgs& args);

    static const char* GetClassStaticName() { return "Widget"; }

    // --- Tree.
    const std::string& GetName() const { return m_name; }
    Widget* GetParent() const { return m_parent; }
    // In the order they were added.
    const std::vector<Widget*>& GetChildren() const { return m_children; }
    // Bottom first, top last.
    const std::vector<Widget*>& GetZOrder() const { return m_zOrder; }
    // Detaches the child from its old parent, appends it and inserts it into the z-order.
    void AddChild(Widget* child);
    // A widget that is not a child changes nothing.
    void RemoveChild(Widget* child);
    void SetParent(Widget* parent);
    // Below the run of always-on-top children at the top, or at the very top when the child is
    // always-on-top itself.
    void InsertIntoZOrder(Widget* child);
    void RemoveFromZOrder(Widget* child);
    void BringToFront();
    // For this widget and then each ancestor: brings it to the front when it rises on click.
    void RiseWithParents();
    // First child (depth first when recursive) whose name matches without regard to case.
    Widget* FindChild(const std::string& name, bool recursive) const;
    // Detaches every child, first child first; deletes none.
    void DestroyChildren();

    // --- Geometry: integer back-buffer pixels, relative to the parent's alignment point.
    const aRect& GetArea() const { return m_area; }
    // Raises Moved when x or y changed, then Sized when width or height changed.
    void SetArea(const aRect& area);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    void SetWidth(int width);
    void SetHeight(int height);
    int GetWidth() const { return m_area.width; }
    int GetHeight() const { return m_area.height; }
    // x (y) plus the alignment offset inside the parent.
    int GetParentRelativeX() const;
    int GetParentRelativeY() const;
    int GetAbsoluteX() const;
    int GetAbsoluteY() const;
    aRect GetAbsoluteRect() const;
    // Widget-relative point; tested against the region (scaled to the widget) when there is one.
    bool IsPointInside(int x, int y) const;
    int GetHorizontalAlign() const { return m_horizontalAlign; }
    int GetVerticalAlign() const { return m_verticalAlign; }
    void SetHorizontalAlign(int align) { m_horizontalAlign = align; }
    void SetVerticalAlign(int align) { m_verticalAlign = align; }

    // --- State.
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    // ownOnly false: also false when an ancestor is not visible / enabled.
    bool IsVisible(bool ownOnly = false) const;
    bool IsEnabled(bool ownOnly = false) const;
    // ownOnly false: multiplied by the parent's alpha when alpha is inherited.
    float GetAlpha(bool ownOnly = false) const;
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool GetInheritsAlpha() const { return m_inheritsAlpha; }
    void SetInheritsAlpha(bool inherits) { m_inheritsAlpha = inherits; }
    // The font is shared (the server owns it); null = inherit from the parent.
    void SetFont(aFont* font);
    void SetFontSize(float size);
    aFont* GetFont(bool ownOnly = false) const;
    // 0 = inherit.
    float GetFontSize(bool ownOnly = false) const;
    const std::wstring& GetText() const { return m_text; }
    // Always raises TextChanged.
    void SetText(const std::wstring& text);
    // Wide printf conventions (%ls for a wide string); cut to kMaxFormattedText characters.
    void SetTextFormatted(const wchar_t* format, ...);
    // Offers the key to the children (top first) and then to this widget's own hotkey.
    bool HandleHotkey(int keyCode, int modifiers);
    // The widget under the widget-relative point, searched in z-order, or null.
    Widget* FindWidgetAt(int x, int y, bool recursive, bool skipStatic);

    bool IsStatic() const { return m_static; }
    void SetStatic(bool value) { m_static = value; }
    bool IsModal() const { return m_modal; }
    void SetModal(bool value) { m_modal = value; }
    bool IsAlwaysOnTop() const { return m_alwaysOnTop; }
    void SetAlwaysOnTop(bool value) { m_alwaysOnTop = value; }
    bool IsClipByParent() const { return m_clipByParent; }
    void SetClipByParent(bool value) { m_clipByParent = value; }
    bool GetRiseOnClick() const { return m_riseOnClick; }
    void SetRiseOnClick(bool value) { m_riseOnClick = value; }
    bool GetNotifyRender() const { return m_notifyRender; }
    void SetNotifyRender(bool value) { m_notifyRender = value; }
    bool GetMouseAutoRepeat() const { return m_mouseAutoRepeat; }
    void SetMouseAutoRepeat(bool value) { m_mouseAutoRepeat = value; }
    float GetAutoRepeatRate() const { return m_autoRepeatRate; } // seconds
    float GetAutoRepeatDelay() const { return m_autoRepeatDelay; } // seconds
    bool GetMultiClick() const { return m_multiClick; }
    void SetMultiClick(bool value) { m_multiClick = value; }
    float GetMultiClickTime() const { return m_multiClickTime; } // seconds
    int GetClickCount() const { return m_clickCount; }
    bool IsHovered() const { return m_hovered; }
    bool IsFocused() const { return m_focused; }
    float GetHoverLevel() const { return m_hoverLevel; } // 0..1
    const std::string& GetCursor() const { return m_cursor; }
    void SetCursor(const std::string& cursor) { m_cursor = cursor; }
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    Region* GetRegion() const { return m_region; } // owned by the server
    void SetRegion(Region* region) { m_region = region; }
    aSound* GetSoundMove() const { return m_soundMove; }
    aSound* GetSoundClick() const { return m_soundClick; }
    int GetHotkeyCode() const { return m_hotkeyCode; }
    int GetHotkeyModifiers() const { return m_hotkeyModifiers; }

protected:
    // Stores a changed flag and raises the handler for its new value.
    void SetFlag(bool Widget::*flag, bool value, void (Widget::*onSet)(WidgetEventArgs&),
        void (Widget::*onClear)(WidgetEventArgs&));
    // The flag, and (ownOnly false) the same flag of every ancestor.
    bool FlagAlongChain(bool Widget::*flag, bool ownOnly) const;

    bool m_enabled = true;
    bool m_visible = true;
    Widget* m_parent = nullptr;
    bool m_static = false; // the hover search skips the widget and its subtree
    bool m_mouseAutoRepeat = false;
    float m_autoRepeatRate = 0.05f; // seconds
    float m_autoRepeatDelay = 0.3f; // seconds
    bool m_alwaysOnTop = false;
    float m_fadeInTime = 0.f; // seconds
    float m_fadeOutTime = 0.f; // seconds
    float m_hoverLevel = 0.f; // 0..1
    float m_alpha = 1.f;
    bool m_inheritsAlpha = true;
    bool m_notifyRender = false;
    bool m_focused = false;
    bool m_riseOnClick = false;
    int m_clickCount = 0;
    float m_clickTimer = 0.f; // seconds since the last press
    float m_multiClickTime; // seconds
    bool m_multiClick = false;
    bool m_modal = false;
    bool m_clipByParent = true;
    std::string m_cursor = "default";
    aFont* m_font = nullptr; // shared; null = inherit
    float m_fontSize = 1.f; // 0 = inherit
    aSound* m_soundMove = nullptr; // owned
    aSound* m_soundClick = nullptr; // owned
    std::string m_name;
    aRect m_area{0, 0, 1, 1};
    int m_tag = 0;
    bool m_hovered = false;
    Region* m_region = nullptr; // owned by the server
    std::vector<Widget*> m_children;
    std::vector<Widget*> m_zOrder;
    int m_verticalAlign = 0;
    int m_horizontalAlign = 0;
    std::wstring m_text;
    int m_hotkeyCode = 0; // key code, 0 = none
    int m_hotkeyModifiers = 0; // kModShift | kModCtrl | kModAlt

    Property m_propAreaRect;
    Property m_propRegion;
    Property m_propVisible;
    Property m_propEnabled;
    Property m_propStatic;
    Property m_propMouseAutoRepeat;
    Property m_propAutoRepeatRate;
    Property m_propAutoRepeatDelay;
    Property m_propFadeInTime;
    Property m_propFadeOutTime;
    Property m_propSoundMove;
    Property m_propSoundClick;
    Property m_propParent;
    Property m_propFont;
    Property m_propFontSize;
    Property m_propText;
    Property m_propAlpha;
    Property m_propInheritsAlpha;
    Property m_propAlwaysOnTop;
    Property m_propRiseOnClick;
    Property m_propNotifyRender;
    Property m_propMultiClick;
    Property m_propMultiClickTime;
    Property m_propHorizontalAlign;
    Property m_propVerticalAlign;
    Property m_propModal;
    Property m_propCursor;
    Property m_propClipByParent;
    Property m_propTag;
    Property m_propHotkey;
};

} // namespace GUI
