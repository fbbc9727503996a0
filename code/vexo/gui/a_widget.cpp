/*
 * Implements the base of the widget tree: layout strings become state in EndFillProperties, input
 * handlers update hover, focus and click state and launch named events, and setters report changes
 * through the same handlers. Every child sits in two lists that AddChild and RemoveChild keep in
 * step: m_children in the order added, m_zOrder in drawing order. Render walks m_zOrder from the
 * back to the top, while the hit search and the hotkeys walk it the other way, so what is drawn
 * last is asked first. Position, visibility, alpha and font are worked out through m_parent at
 * each query and are not cached. The GUI server may be absent, so its users test for null.
 */
#include "gui/a_widget.h"

#include "gui/a_guigraph.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cwchar>
#include <memory>

#include "gfx/a_graphserver.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "gui/a_region.h"
#include "kernel/a_application.h"
#include "kernel/a_locale.h"
#include "platform/keyboard.h"
#include "sound/a_sound.h"
#include "util/a_gamestr.h"
#include "util/a_string.h"

namespace GUI {

namespace {

// The instance of an optional singleton, or null without the missing-instance log line: widgets
// also live without a GUI server or text tables (tools, tests), and that is not a fault.
template <class T>
struct OptionalSingleton : T {
    // Deriving from T gives access to its instance pointer even where that is protected; no object
    // of this type is ever created.
    static T* Get() { return OptionalSingleton::ms_Singleton; }
};

Server* guiServer()
{
    return OptionalSingleton<Server>::Get();
}

// The caller owns the result and must delete it, since release() gives up the server's smart
// pointer. Null without a server.
aSound* newSound(const std::string& name)
{
    Server* server = guiServer();
    return server ? server->NewSound(name).release() : nullptr;
}

// Scales a widget-relative point to the region's size and tests it there. 64-bit, so that a
// point left of or above the widget stays negative (outside) instead of wrapping into the mask.
bool regionHit(const Region& region, int x, int y, int width, int height)
{
    // A widget without area has no point to map (and the scale would divide by zero).
    if (width <= 0 || height <= 0 || x < 0 || y < 0)
        return false;
    // Multiplying before dividing keeps the precision. With a region 50 wide on a widget 200 wide,
    // x = 100 maps to 100 * 50 / 200 = 25.
    const int64_t rx = int64_t{x} * region.GetWidth() / width;
    const int64_t ry = int64_t{y} * region.GetHeight() / height;
    // Checked before the casts below, which would otherwise cut a large value down to one that
    // might lie inside the region.
    if (rx > INT32_MAX || ry > INT32_MAX)
        return false;
    return region.Contains(static_cast<int>(rx), static_cast<int>(ry));
}

} // namespace

// The multi-click limit starts as the platform's double-click time, turned from milliseconds into
// seconds because m_clickTimer counts seconds. The MultiClickTime property can replace it.
Widget::Widget(const std::string& name)
    : m_multiClickTime(static_cast<float>(platform::keyboard::doubleClickTimeMs() / 1000.0))
    , m_name(name)
{
    // Each name is tied to a member slot. Filling the slots changes no widget state by itself;
    // EndFillProperties reads them and applies the values.
    AddProperty("AreaRect", &m_propAreaRect);
    AddProperty("Region", &m_propRegion);
    AddProperty("Visible", &m_propVisible);
    AddProperty("Enabled", &m_propEnabled);
    AddProperty("Static", &m_propStatic);
    AddProperty("MouseAutoRepeat", &m_propMouseAutoRepeat);
    AddProperty("AutoRepeatRate", &m_propAutoRepeatRate);
    AddProperty("AutoRepeatDelay", &m_propAutoRepeatDelay);
    AddProperty("FadeInTime", &m_propFadeInTime);
    AddProperty("FadeOutTime", &m_propFadeOutTime);
    AddProperty("SoundMove", &m_propSoundMove);
    AddProperty("SoundClick", &m_propSoundClick);
    AddProperty("Parent", &m_propParent);
    AddProperty("Font", &m_propFont);
    AddProperty("FontSize", &m_propFontSize);
    AddProperty("Text", &m_propText);
    AddProperty("Alpha", &m_propAlpha);
    AddProperty("InheritsAlpha", &m_propInheritsAlpha);
    AddProperty("AlwaysOnTop", &m_propAlwaysOnTop);
    AddProperty("RiseOnClick", &m_propRiseOnClick);
    AddProperty("NotifyRender", &m_propNotifyRender);
    AddProperty("MultiClick", &m_propMultiClick);
    AddProperty("MultiClickTime", &m_propMultiClickTime);
    AddProperty("HorizontalAlign", &m_propHorizontalAlign);
    AddProperty("VerticalAlign", &m_propVerticalAlign);
    AddProperty("Modal", &m_propModal);
    AddProperty("Cursor", &m_propCursor);
    AddProperty("ClipByParent", &m_propClipByParent);
    AddProperty("Tag", &m_propTag);
    AddProperty("Hotkey", &m_propHotkey);

    static constexpr std::string_view kEvents[] = {EventFocusGain, EventFocusLost, EventHide,
        EventShow, EventEnabled, EventDisabled, EventMouseEnter, EventMouseLeave, EventMouseDown,
        EventMouseUp, EventMouseMove, EventMouseWheel, EventClick, EventDoubleClick,
        EventTripleClick, EventKeyDown, EventKeyUp, EventKeyPress, EventTextChanged,
        EventFontChanged, EventMoved, EventSized, EventBeginRender, EventEndRender};
    for (std::string_view event : kEvents)
        AddEvent(event);
}

Widget::~Widget()
{
    // A parent would otherwise keep pointing at a freed child.
    if (m_parent)
        m_parent->RemoveChild(this);
    // The children must be detached while this widget still exists, or their m_parent would point
    // at freed memory and their upward walks would follow it.
    DestroyChildren();
    delete m_soundMove;
    delete m_soundClick;
    if (Server* server = guiServer())
        server->ForgetWidgets();
}

// --- Properties ------------------------------------------------------------------------------

void Widget::EndFillProperties()
{
    PropertySet::EndFillProperties();
    Server* server = guiServer();

    // Only assigned properties are applied, here and below, so whatever a layout leaves out keeps
    // its present value.
    if (m_propAreaRect.assigned)
        m_area = ParseRect(m_propAreaRect.value);
    if (m_propRegion.assigned)
        m_region = server ? server->GetRegion(m_propRegion.value) : nullptr;
    // The widget owns its sounds, so the old one is deleted before its pointer is replaced.
    // Without a server the slot becomes null and the widget is silent.
    if (m_propSoundMove.assigned) {
        delete m_soundMove;
        m_soundMove = newSound(m_propSoundMove.value);
    }
    if (m_propSoundClick.assigned) {
        delete m_soundClick;
        m_soundClick = newSound(m_propSoundClick.value);
    }
    // An assigned font without a server clears the widget's own font, after which GetFont(false)
    // falls back to the ancestors.
    if (m_propFont.assigned)
        SetFont(server ? server->GetFont(m_propFont.value) : nullptr);
    if (m_propFontSize.assigned)
        SetFontSize(ParseFloat(m_propFontSize.value));
    if (m_propText.assigned) {
        const aLocaleServer* texts = OptionalSingleton<aLocaleServer>::Get();
        // The property is first taken as a key into the text tables. When there are no tables or
        // the key is not found, the value itself, read as UTF-8, becomes the text.
        const std::wstring* found = texts ? texts->Find(m_propText.value, "") : nullptr;
        SetText(found ? *found : StrUtf8ToWide(m_propText.value));
    }
    // Enabled and Visible go through their setters, so a changed value runs the handlers, and
    // hiding can take the focus away. The flags below are written directly and launch nothing.
    if (m_propEnabled.assigned)
        SetEnabled(ParseBool(m_propEnabled.value));
    if (m_propVisible.assigned)
        SetVisible(ParseBool(m_propVisible.value));
    if (m_propStatic.assigned)
        m_static = ParseBool(m_propStatic.value);
    if (m_propMouseAutoRepeat.assigned)
        m_mouseAutoRepeat = ParseBool(m_propMouseAutoRepeat.value);
    if (m_propAutoRepeatDelay.assigned)
        m_autoRepeatDelay = ParseFloat(m_propAutoRepeatDelay.value);
    if (m_propAutoRepeatRate.assigned)
        m_autoRepeatRate = ParseFloat(m_propAutoRepeatRate.value);
    if (m_propFadeInTime.assigned)
        m_fadeInTime = ParseFloat(m_propFadeInTime.value);
    if (m_propFadeOutTime.assigned)
        m_fadeOutTime = ParseFloat(m_propFadeOutTime.value);
    if (m_propHorizontalAlign.assigned)
        m_horizontalAlign = ParseHorizontalAlign(m_propHorizontalAlign.value);
    if (m_propVerticalAlign.assigned)
        m_verticalAlign = ParseVerticalAlign(m_propVerticalAlign.value);
    if (m_propAlwaysOnTop.assigned)
        m_alwaysOnTop = ParseBool(m_propAlwaysOnTop.value);
    if (m_propRiseOnClick.assigned)
        m_riseOnClick = ParseBool(m_propRiseOnClick.value);
    if (m_propNotifyRender.assigned)
        m_notifyRender = ParseBool(m_propNotifyRender.value);
    if (m_propMultiClick.assigned)
        m_multiClick = ParseBool(m_propMultiClick.value);
    if (m_propMultiClickTime.assigned)
        m_multiClickTime = ParseFloat(m_propMultiClickTime.value);
    if (m_propModal.assigned)
        m_modal = ParseBool(m_propModal.value);
    if (m_propCursor.assigned)
        m_cursor = m_propCursor.value;
    if (m_propClipByParent.assigned)
        m_clipByParent = ParseBool(m_propClipByParent.value);
    if (m_propTag.assigned)
        m_tag = ParseInt(m_propTag.value);
    if (m_propAlpha.assigned)
        m_alpha = ParseFloat(m_propAlpha.value);
    if (m_propInheritsAlpha.assigned)
        m_inheritsAlpha = ParseBool(m_propInheritsAlpha.value);
    if (m_propHotkey.assigned) {
        const Hotkey hotkey = ParseHotkey(m_propHotkey.value);
        m_hotkeyCode = hotkey.code;
        m_hotkeyModifiers = hotkey.modifiers;
    }
}

// The base answers false to every name; derived classes compare their own name in their overrides.
bool Widget::IsKindOf(const std::string&) const
{
    return false;
}

// --- Frame -----------------------------------------------------------------------------------

void Widget::Initialize()
{
    // Clears the click series and the focus flag without launching a focus event.
    m_clickCount = 0;
    m_focused = false;
}

void Widget::Update(float seconds)
{
    // The widget advances before its children, so a child's update already sees its parent's new
    // state.
    UpdateSelf(seconds);
    // By index: an update may add or remove children.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Update(seconds);
}

// Moves the hover level between 0 and 1 at a speed set by the fade times. With a fade-in time of
// 0.5 and steps of 0.1 seconds, each update adds 0.2 and the level is full after five. A fade time
// of 0 or less jumps straight to the end value and also avoids the division by zero. A change of
// direction goes on from the current level.
void Widget::UpdateSelf(float seconds)
{
    if (m_hovered) {
        m_hoverLevel = m_fadeInTime > 0.f ? std::min(1.f, m_hoverLevel + seconds / m_fadeInTime) : 1.f;
    } else {
        m_hoverLevel
            = m_fadeOutTime > 0.f ? std::max(0.f, m_hoverLevel - seconds / m_fadeOutTime) : 0.f;
    }
    // Measures the time since the last left press; OnMouseDown sets it back to 0.
    m_clickTimer += seconds;
}

void Widget::Render()
{
    // Asks the whole parent chain, so rendering a subtree directly still draws nothing when an
    // ancestor is hidden.
    if (!IsVisible(false))
        return;
    aGraphServer* graph = CurrentGraphServer();
    // The clip rectangle on entry is the limit for this whole subtree. It is put back before
    // returning, so that siblings drawn later are not cut to this widget.
    const aRect saved = graph ? graph->getClipRect() : aRect();

    WidgetEventArgs begin(this);
    OnBeginRender(begin);
    Draw();

    bool clipped = false;
    for (size_t i = 0; i < m_zOrder.size(); ++i) {
        Widget* child = m_zOrder[i];
        // The clip rectangle is changed only where the flag differs from that of the child before.
        // This relies on each child's Render leaving the rectangle as it found it.
        if (child->m_clipByParent != clipped) {
            clipped = child->m_clipByParent;
            // Intersecting with the saved rectangle means that nested clipping can only narrow the
            // area. A child that does not clip by its parent still gets the saved rectangle, so a
            // clip set further up continues to hold.
            if (graph)
                graph->setClipRect(clipped ? saved.Intersection(GetAbsoluteRect()) : saved);
        }
        child->Render();
    }
    if (clipped && graph)
        graph->setClipRect(saved);

    WidgetEventArgs end(this);
    OnEndRender(end);
}

// The base is solid everywhere. FindWidgetAt asks this only for widgets without a region.
bool Widget::IsTransparentAt(int, int) const
{
    return false;
}

// --- Handlers --------------------------------------------------------------------------------

void Widget::OnMouseEnter(WidgetEventArgs& args)
{
    // The flag alone starts the fade; UpdateSelf moves the level on later updates. It is set
    // before the event, so listeners see the new state.
    m_hovered = true;
    LaunchEvent(EventMouseEnter, args);
}

void Widget::OnMouseLeave(WidgetEventArgs& args)
{
    m_hovered = false;
    LaunchEvent(EventMouseLeave, args);
}

void Widget::OnMouseMove(MouseEventArgs& args)
{
    if (Server* server = guiServer())
        server->SetCursor(m_cursor);
    LaunchEvent(EventMouseMove, args);
    // Moving between presses breaks a multi-click series.
    m_clickTimer = m_multiClickTime + 1.f;
}

// Counts left presses into a series. With a limit of 0.5 seconds, presses at 0, 0.3 and 0.7 give
// counts 1, 2 and 3, because the limit applies to each gap and not to the whole series. The press
// event always comes before the double or triple click event.
void Widget::OnMouseDown(MouseEventArgs& args)
{
    LaunchEvent(EventMouseDown, args);
    if (args.button == 0) {
        // With MultiClick off, each press restarts at 1, so a double click is never reported. A
        // fourth quick press also starts a new series.
        if (!m_multiClick || m_clickCount >= 3 || m_clickTimer > m_multiClickTime)
            m_clickCount = 0;
        ++m_clickCount;
        if (m_clickCount == 2)
            OnDoubleClick(args);
        else if (m_clickCount == 3)
            OnTripleClick(args);
        m_clickTimer = 0.f;
    }
    // Any button takes the focus, not just the left one, and only after the press events have been
    // launched.
    if (Server* server = guiServer())
        server->SetFocus(this);
}

void Widget::OnMouseUp(MouseEventArgs& args)
{
    LaunchEvent(EventMouseUp, args);
    // A click needs the release to fall inside the widget, in coordinates relative to it, so
    // dragging off before letting go cancels it. The releases after a second or third press have a
    // count of 2 or 3 and make no further click.
    if (args.button == 0 && m_clickCount == 1 && IsPointInside(args.x, args.y))
        OnClick(args);
}

void Widget::OnMouseWheel(MouseEventArgs& args)
{
    LaunchEvent(EventMouseWheel, args);
}

void Widget::OnClick(MouseEventArgs& args)
{
    if (m_soundClick)
        m_soundClick->Play(false, false);
    LaunchEvent(EventClick, args);
}

void Widget::OnDoubleClick(MouseEventArgs& args)
{
    LaunchEvent(EventDoubleClick, args);
}

void Widget::OnTripleClick(MouseEventArgs& args)
{
    LaunchEvent(EventTripleClick, args);
}

void Widget::OnFocusGain(WidgetEventArgs& args)
{
    m_focused = true;
    LaunchEvent(EventFocusGain, args);
}

void Widget::OnFocusLost(WidgetEventArgs& args)
{
    m_focused = false;
    LaunchEvent(EventFocusLost, args);
}

void Widget::OnKeyDown(KeybEventArgs& args)
{
    LaunchEvent(EventKeyDown, args);
}

void Widget::OnKeyUp(KeybEventArgs& args)
{
    LaunchEvent(EventKeyUp, args);
}

void Widget::OnKeyPress(KeybEventArgs& args)
{
    LaunchEvent(EventKeyPress, args);
}

void Widget::OnEnabled(WidgetEventArgs& args)
{
    LaunchEvent(EventEnabled, args);
}

void Widget::OnDisabled(WidgetEventArgs& args)
{
    LaunchEvent(EventDisabled, args);
}

void Widget::OnShow(WidgetEventArgs& args)
{
    LaunchEvent(EventShow, args);
}

void Widget::OnHide(WidgetEventArgs& args)
{
    if (Server* server = guiServer()) {
        // The focus is matched by identity, not by name: another dialog may hold a widget of
        // the same name, and its focus must survive this one being hidden.
        bool inSubtree = false;
        // Walking up from the focused widget finds out whether it is this one or lies anywhere
        // below it.
        for (const Widget* w = server->GetFocus(); w && !inSubtree; w = w->m_parent)
            inSubtree = (w == this);
        if (inSubtree)
            server->SetFocus(nullptr);
    }
    // Launched after the focus has been dealt with, so listeners may set a new focus without it
    // being cleared here.
    LaunchEvent(EventHide, args);
}

void Widget::OnTextChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventTextChanged, args);
}

void Widget::OnFontChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventFontChanged, args);
}

void Widget::OnMoved(WidgetEventArgs& args)
{
    LaunchEvent(EventMoved, args);
}

void Widget::OnSized(WidgetEventArgs& args)
{
    LaunchEvent(EventSized, args);
}

void Widget::OnBeginRender(WidgetEventArgs& args)
{
    // Without this flag, every visible widget would launch two events on each render.
    if (m_notifyRender)
        LaunchEvent(EventBeginRender, args);
}

void Widget::OnEndRender(WidgetEventArgs& args)
{
    if (m_notifyRender)
        LaunchEvent(EventEndRender, args);
}

// --- Tree ------------------------------------------------------------------------------------

void Widget::AddChild(Widget* child)
{
    if (!child)
        return;
    // A widget cannot hold itself or one of its ancestors: the tree would become a loop that
    // every walk (render, hit search, FindChild) follows for ever.
    for (const Widget* w = this; w; w = w->m_parent)
        if (w == child)
            return;
    // Leaving the old parent first keeps a widget in only one tree. Adding a child to its present
    // parent again therefore moves it to the end of m_children.
    if (child->m_parent)
        child->m_parent->RemoveChild(child);
    child->m_parent = this;
    m_children.push_back(child);
    InsertIntoZOrder(child);
}

// A widget that is not a child of this one is left alone: neither list holds it, and its m_parent
// stays as it was.
void Widget::RemoveChild(Widget* child)
{
    RemoveFromZOrder(child);
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
}

void Widget::SetParent(Widget* parent)
{
    if (parent == m_parent)
        return;
    // AddChild does the detaching and the loop check; a refused parent leaves the widget where it
    // was. In the other branch m_parent cannot be null, because equal parents have already
    // returned.
    if (parent)
        parent->AddChild(this);
    else
        m_parent->RemoveChild(this);
}

// Puts an ordinary child below the always-on-top ones at the end of the list, and an always-on-top
// child at the very end. With A, B and the on-top T in the list, inserting C gives A, B, C, T. The
// flag is read at this moment.
void Widget::InsertIntoZOrder(Widget* child)
{
    auto pos = m_zOrder.end();
    if (!child->m_alwaysOnTop) {
        while (pos != m_zOrder.begin() && (*(pos - 1))->m_alwaysOnTop)
            --pos;
    }
    m_zOrder.insert(pos, child);
}

void Widget::RemoveFromZOrder(Widget* child)
{
    auto it = std::find(m_zOrder.begin(), m_zOrder.end(), child);
    if (it != m_zOrder.end())
        m_zOrder.erase(it);
}

// Taking the widget out and inserting it again brings it to the top of its own group, so an
// ordinary widget still stays below the always-on-top ones. The order in m_children does not
// change.
void Widget::BringToFront()
{
    if (!m_parent)
        return;
    m_parent->RemoveFromZOrder(this);
    m_parent->InsertIntoZOrder(this);
}

// An ancestor without RiseOnClick stays in place but does not stop the walk, so those above it can
// still rise.
void Widget::RiseWithParents()
{
    for (Widget* w = this; w; w = w->m_parent) {
        if (w->m_riseOnClick && w->m_parent)
            w->BringToFront();
    }
}

// Searches depth first, ignoring case: a child's whole subtree comes before its next sibling, and
// the first match wins when names repeat.
Widget* Widget::FindChild(const std::string& name, bool recursive) const
{
    for (Widget* child : m_children) {
        if (StrEqualNoCase(child->m_name, name))
            return child;
        if (recursive) {
            if (Widget* found = child->FindChild(name, true))
                return found;
        }
    }
    return nullptr;
}

// Detaches the children without deleting them; each keeps its own subtree. Every call shortens the
// list by one, which ends the loop.
void Widget::DestroyChildren()
{
    while (!m_children.empty())
        RemoveChild(m_children.front());
}

// --- Geometry --------------------------------------------------------------------------------

void Widget::SetArea(const aRect& area)
{
    // The old area is kept so that the new one can be stored before the handlers run; they read
    // the new geometry. A change of both place and size reports the move first, and an equal area
    // reports nothing.
    const aRect old = m_area;
    m_area = area;
    if (old.x != area.x || old.y != area.y) {
        WidgetEventArgs args(this);
        OnMoved(args);
    }
    if (old.width != area.width || old.height != area.height) {
        WidgetEventArgs args(this);
        OnSized(args);
    }
}

// The area holds 16-bit values, so x and y must lie within -32768 to 32767.
void Widget::SetPosition(int x, int y)
{
    SetArea(aRect(static_cast<int16_t>(x), static_cast<int16_t>(y), m_area.width, m_area.height));
}

// Width and height must lie within 0 to 65535; a negative size would wrap to a large one.
void Widget::SetSize(int width, int height)
{
    SetArea(aRect(m_area.x, m_area.y, static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
}

void Widget::SetWidth(int width)
{
    SetSize(width, m_area.height);
}

void Widget::SetHeight(int height)
{
    SetSize(m_area.width, height);
}

namespace {

// Gives the point of the parent from which the child's area is measured. The child's own size is
// not taken into account: to centre a child 100 wide in a parent 800 wide, its x must be -50,
// which gives 400 - 50 = 350.
int alignOffset(int align, int parentSize)
{
    if (align == kAlignCenter)
        return parentSize / 2;
    if (align == kAlignRight)
        return parentSize;
    return 0;
}

} // namespace

int Widget::GetParentRelativeX() const
{
    return m_area.x + (m_parent ? alignOffset(m_horizontalAlign, m_parent->m_area.width) : 0);
}

// Uses the same helper as the horizontal case, so only the values equal to kAlignCenter and
// kAlignRight shift the widget down.
int Widget::GetParentRelativeY() const
{
    return m_area.y + (m_parent ? alignOffset(m_verticalAlign, m_parent->m_area.height) : 0);
}

// Adds up the offsets to the root; a widget without a parent is placed by its area alone and its
// alignment has no effect.
int Widget::GetAbsoluteX() const
{
    return GetParentRelativeX() + (m_parent ? m_parent->GetAbsoluteX() : 0);
}

int Widget::GetAbsoluteY() const
{
    return GetParentRelativeY() + (m_parent ? m_parent->GetAbsoluteY() : 0);
}

aRect Widget::GetAbsoluteRect() const
{
    return aRect(static_cast<int16_t>(GetAbsoluteX()), static_cast<int16_t>(GetAbsoluteY()),
        m_area.width, m_area.height);
}

// Takes a point relative to the widget's top left corner. A region replaces the rectangle test
// entirely; without one the right and bottom edges lie outside.
bool Widget::IsPointInside(int x, int y) const
{
    if (m_region)
        return regionHit(*m_region, x, y, m_area.width, m_area.height);
    return x >= 0 && x < m_area.width && y >= 0 && y < m_area.height;
}

// --- State -----------------------------------------------------------------------------------

void Widget::SetFlag(bool Widget::*flag, bool value, void (Widget::*onSet)(WidgetEventArgs&),
    void (Widget::*onClear)(WidgetEventArgs&))
{
    // Setting the value the flag already has launches nothing. Otherwise the flag is stored first,
    // so the handlers see the new state.
    if (this->*flag == value)
        return;
    this->*flag = value;
    WidgetEventArgs args(this);
    (this->*(value ? onSet : onClear))(args);
}

// With ownOnly false, the flag must be set on this widget and on every ancestor; one cleared flag
// on the way up is enough for false.
bool Widget::FlagAlongChain(bool Widget::*flag, bool ownOnly) const
{
    if (ownOnly)
        return this->*flag;
    for (const Widget* w = this; w; w = w->m_parent) {
        if (!(w->*flag))
            return false;
    }
    return true;
}

void Widget::SetVisible(bool visible)
{
    SetFlag(&Widget::m_visible, visible, &Widget::OnShow, &Widget::OnHide);
}

void Widget::SetEnabled(bool enabled)
{
    SetFlag(&Widget::m_enabled, enabled, &Widget::OnEnabled, &Widget::OnDisabled);
}

bool Widget::IsVisible(bool ownOnly) const
{
    return FlagAlongChain(&Widget::m_visible, ownOnly);
}

bool Widget::IsEnabled(bool ownOnly) const
{
    return FlagAlongChain(&Widget::m_enabled, ownOnly);
}

// Multiplies the alphas up the chain: 0.5 inside a parent of 0.5 gives 0.25. A widget that does
// not inherit ends the chain with its own value, for its descendants too.
float Widget::GetAlpha(bool ownOnly) const
{
    if (!ownOnly && m_inheritsAlpha && m_parent)
        return m_alpha * m_parent->GetAlpha(false);
    return m_alpha;
}

void Widget::SetFont(aFont* font)
{
    // Reports a change even when the font is the same, unlike SetFontSize.
    m_font = font;
    WidgetEventArgs args(this);
    OnFontChanged(args);
}

void Widget::SetFontSize(float size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    WidgetEventArgs args(this);
    OnFontChanged(args);
}

aFont* Widget::GetFont(bool ownOnly) const
{
    if (m_font || ownOnly)
        return m_font;
    for (const Widget* w = m_parent; w; w = w->m_parent) {
        if (w->m_font)
            return w->m_font;
    }
    return nullptr;
}

// A size of 0 means not set and takes the nearest ancestor's. Font and size are looked up
// separately, so they may come from different ancestors.
float Widget::GetFontSize(bool ownOnly) const
{
    if (m_fontSize != 0.f || ownOnly)
        return m_fontSize;
    for (const Widget* w = m_parent; w; w = w->m_parent) {
        if (w->m_fontSize != 0.f)
            return w->m_fontSize;
    }
    return 0.f;
}

void Widget::SetText(const std::wstring& text)
{
    m_text = text;
    WidgetEventArgs args(this);
    OnTextChanged(args);
}

void Widget::SetTextFormatted(const wchar_t* format, ...)
{
    // vswprintf reports an overflow without saying how long the text would be, so the buffer
    // grows until the whole text fits; it is then cut to the widget text limit.
    std::wstring buffer(kMaxFormattedText + 1, L'\0');
    int length = -1;
    for (;;) {
        va_list args;
        // The argument list must be started anew for each attempt, because vswprintf uses it up.
        va_start(args, format);
        length = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        // A negative result can also mean text that cannot be converted, which no buffer size
        // cures; the size limit ends the loop then, and the text becomes empty.
        if (length >= 0 || buffer.size() >= (1u << 20))
            break;
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), kMaxFormattedText));
    SetText(buffer);
}

// Offers the key to the children from the top down and then to this widget, so a child wins over
// its parent when both have the same hotkey.
bool Widget::HandleHotkey(int keyCode, int modifiers)
{
    for (size_t i = m_zOrder.size(); i-- > 0;) {
        if (i >= m_zOrder.size()) // a hotkey handler below shrank the list
            continue;
        Widget* child = m_zOrder[i];
        // The widget's own flag is enough, since the walk has already passed the ancestors' flags
        // on its way down.
        if (!child->IsVisible(true))
            continue;
        if (child->IsEnabled(true) && child->HandleHotkey(keyCode, modifiers))
            return true;
        // A visible modal child keeps the key from the siblings below it, even when it is
        // disabled. The break still lets this widget try its own hotkey.
        if (child->m_modal)
            break;
    }
    // Code 0 means no hotkey. Modifier bits other than shift, ctrl and alt are ignored, but those
    // three must match exactly: a hotkey with ctrl does not answer to ctrl and shift together.
    if (m_hotkeyCode != 0 && m_hotkeyCode == keyCode
        && (modifiers & (kModShift | kModCtrl | kModAlt)) == m_hotkeyModifiers) {
        MouseEventArgs args(this);
        args.handled = true;
        // Takes the same path as a mouse click, with the sound and the click event, but does not
        // touch the click series.
        OnClick(args);
        return true;
    }
    return false;
}

// Takes a point relative to this widget and returns the topmost descendant there, or null; it
// never returns this widget itself.
Widget* Widget::FindWidgetAt(int x, int y, bool recursive, bool skipStatic)
{
    for (size_t i = m_zOrder.size(); i-- > 0;) {
        Widget* child = m_zOrder[i];
        // A skipped child is passed over with its whole subtree, and its modal flag does not count
        // either.
        if (!child->IsVisible(false) || (skipStatic && child->m_static))
            continue;
        const int px = child->GetParentRelativeX();
        const int py = child->GetParentRelativeY();
        if (recursive) {
            // The subtree is searched before the child's own rectangle is tested, so a grandchild
            // reaching beyond its parent can still be hit. The point is shifted into the child's
            // coordinates: x = 120 with the child at 100 becomes 20.
            if (Widget* found = child->FindWidgetAt(x - px, y - py, true, skipStatic))
                return found;
        }
        int left = px, top = py;
        int right = px + child->m_area.width, bottom = py + child->m_area.height;
        // Cuts the hit area to this widget's rectangle, which starts at 0, 0 in these coordinates,
        // so the parts that Render clips away do not take the mouse.
        if (child->m_clipByParent) {
            left = std::max(left, 0);
            top = std::max(top, 0);
            right = std::min(right, static_cast<int>(m_area.width));
            bottom = std::min(bottom, static_cast<int>(m_area.height));
        }
        if (x >= left && x < right && y >= top && y < bottom) {
            if (child->m_region) {
                if (regionHit(*child->m_region, x - px, y - py, child->m_area.width,
                        child->m_area.height))
                    return child;
            } else if (!child->IsTransparentAt(x - px, y - py)) {
                return child;
            }
        }
        // A modal child blocks the siblings below it even when the point misses it.
        if (child->m_modal)
            return nullptr;
    }
    return nullptr;
}

} // namespace GUI
