/*
 * Resolves a window's style names, paints the styles and runs its drag. EndFillProperties turns
 * assigned properties into style pointers and the drag flag, which Draw and OnMouseDown then read.
 * In a drag, OnMouseDown records the grabbed point in parent coordinates and sets m_dragging,
 * OnMouseMove shifts the window by the change since that point, and OnMouseUp ends it.
 */
#include "gui/a_window.h"

#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "gui/a_style.h"

#include <algorithm>

namespace GUI {

namespace {

Style* findStyle(const std::string& name)
{
    Server* server = Server::Get();
    return server ? server->GetStyle(name) : nullptr;
}

} // namespace

Window::Window(const std::string& name) : Widget(name)
{
    AddProperty("Drag", &m_propDrag);
    AddProperty("NormalStyle", &m_propNormalStyle);
    AddProperty("HoverStyle", &m_propHoverStyle);
    AddProperty("DisabledStyle", &m_propDisabledStyle);
    AddEvent(EventDragStarted);
    AddEvent(EventDragging);
    AddEvent(EventDragFinished);
}

void Window::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propNormalStyle.assigned)
        m_normalStyle = findStyle(m_propNormalStyle.value);
    if (m_propHoverStyle.assigned)
        m_hoverStyle = findStyle(m_propHoverStyle.value);
    if (m_propDisabledStyle.assigned)
        m_disabledStyle = findStyle(m_propDisabledStyle.value);
    if (m_propDrag.assigned)
        m_drag = ParseBool(m_propDrag.value);
}

bool Window::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void Window::Draw()
{
    const aRect target = GetAbsoluteRect();
    const float alpha = GetAlpha(false);
    // Also taken when only an ancestor is disabled; without a disabled style the window keeps its
    // normal look.
    if (m_disabledStyle && !IsEnabled(false)) {
        m_disabledStyle->Draw(target, WhiteWithAlpha(alpha));
        return;
    }
    if (m_normalStyle)
        m_normalStyle->Draw(target, WhiteWithAlpha(alpha));
    // With alpha 0.8 and a hover level of 0.5, this layer is drawn at 0.4.
    if (m_hoverStyle)
        m_hoverStyle->Draw(target, WhiteWithAlpha(alpha * m_hoverLevel));
}

void Window::OnMouseDown(MouseEventArgs& args)
{
    Widget::OnMouseDown(args);
    if (!m_drag || args.button != 0 || !m_parent)
        return;
    m_anchorX = GetParentRelativeX() + args.x;
    m_anchorY = GetParentRelativeY() + args.y;
    // A press on a part hanging outside the parent starts no drag.
    if (!m_parent->IsPointInside(m_anchorX, m_anchorY))
        return;
    m_dragging = true;
    WidgetEventArgs dragArgs(this);
    OnDragStarted(dragArgs);
}

void Window::OnMouseMove(MouseEventArgs& args)
{
    Widget::OnMouseMove(args);
    if (!m_dragging || (args.dx == 0 && args.dy == 0))
        return;
    // Detached in the middle of a drag: there is no parent to move in any more.
    if (!m_parent) {
        m_dragging = false;
        return;
    }
    // The grabbed point stays inside the parent, however far the mouse goes.
    const int x = std::max(0, std::min(GetParentRelativeX() + args.x, m_parent->GetWidth() - 1));
    const int y = std::max(0, std::min(GetParentRelativeY() + args.y, m_parent->GetHeight() - 1));
    // With m_area.x 10, anchor 50 and x 58, the window moves to 18. Adding a difference keeps the
    // alignment offset out of m_area.
    SetPosition(m_area.x + x - m_anchorX, m_area.y + y - m_anchorY);
    // Storing the clamped point means a mouse beyond the parent's edge adds no movement until it
    // comes back inside.
    m_anchorX = x;
    m_anchorY = y;
    WidgetEventArgs dragArgs(this);
    OnDragging(dragArgs);
}

void Window::OnMouseUp(MouseEventArgs& args)
{
    Widget::OnMouseUp(args);
    if (!m_dragging)
        return;
    // Cleared before the event, so handlers already see IsDragging() as false.
    m_dragging = false;
    WidgetEventArgs dragArgs(this);
    OnDragFinished(dragArgs);
}

void Window::OnDragStarted(WidgetEventArgs& args)
{
    LaunchEvent(EventDragStarted, args);
}

void Window::OnDragging(WidgetEventArgs& args)
{
    LaunchEvent(EventDragging, args);
}

void Window::OnDragFinished(WidgetEventArgs& args)
{
    LaunchEvent(EventDragFinished, args);
}

} // namespace GUI
