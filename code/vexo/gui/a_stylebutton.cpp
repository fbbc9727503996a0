#include "gui/a_stylebutton.h"

#include "gui/a_guidraw.h"
#include "gui/a_guiserver.h"
#include "gui/a_style.h"

namespace GUI {

namespace {

// An assigned style name looked up on the server (which logs a name it does not hold); an
// unassigned one leaves the slot as it was.
void AssignStyle(const PropertySet::Property& prop, const Style*& slot)
{
    if (!prop.assigned)
        return;
    const Server* server = Server::Get();
    slot = server ? server->GetStyle(prop.value) : nullptr;
}

void DrawStyle(const Style* style, const aRect& target, float alpha)
{
    if (style)
        style->Draw(target, WhiteWithAlpha(alpha));
}

} // namespace

StyleButton::StyleButton(const std::string& name) : ButtonBase(name)
{
    AddProperty("NormalStyle", &m_propNormalStyle);
    AddProperty("DisabledStyle", &m_propDisabledStyle);
    AddProperty("HoverStyle", &m_propHoverStyle);
    AddProperty("PushedStyle", &m_propPushedStyle);
}

StyleButton::~StyleButton() = default;

void StyleButton::EndFillProperties()
{
    ButtonBase::EndFillProperties();
    AssignStyle(m_propNormalStyle, m_normalStyle);
    AssignStyle(m_propDisabledStyle, m_disabledStyle);
    AssignStyle(m_propHoverStyle, m_hoverStyle);
    AssignStyle(m_propPushedStyle, m_pushedStyle);
}

bool StyleButton::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || ButtonBase::IsKindOf(name);
}

void StyleButton::Draw()
{
    const aRect target = GetAbsoluteRect();
    const float alpha = GetAlpha(false);
    if (m_disabledStyle && !IsEnabled(false)) {
        DrawStyle(m_disabledStyle, target, alpha);
    } else if (m_pushed && m_pushedStyle) {
        DrawStyle(m_pushedStyle, target, alpha);
    } else if (m_fadeInTime != 0.f || m_fadeOutTime != 0.f) {
        // Fading buttons cross-fade: the hover frame is laid over the normal one.
        DrawStyle(m_normalStyle, target, alpha);
        DrawStyle(m_hoverStyle, target, alpha * m_hoverLevel);
    } else if (m_hoverLevel == 1.f && m_hoverStyle) {
        DrawStyle(m_hoverStyle, target, alpha);
    } else {
        DrawStyle(m_normalStyle, target, alpha);
    }
    ButtonBase::Draw();
}

} // namespace GUI
