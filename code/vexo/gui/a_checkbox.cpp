/*
 * Turns clicks on button-like widgets into a stored state and an event: a flag for the check box
 * and radio button, an index for the option button. A left click on the first two leads to
 * SetChecked, which stores the flag and calls the virtual OnCheckChanged. There the check box
 * launches its event, while the radio button unchecks its group instead. The option button changes
 * its index in OnClick and reads it back in Draw.
 */
#include "gui/a_checkbox.h"

#include "gfx/a_font.h"
#include "gui/a_guiformat.h"
#include "util/a_log.h"

#include <algorithm>

namespace GUI {

// --- Checkbox --------------------------------------------------------------------------------

Checkbox::Checkbox(const std::string& name) : ImageButton(name)
{
    AddProperty("Checked", &m_propChecked);
    AddProperty("RightAlign", &m_propRightAlign);
    AddEvent(EventCheckChanged);
}

Checkbox::~Checkbox() = default;

void Checkbox::EndFillProperties()
{
    ImageButton::EndFillProperties();
    if (m_propChecked.assigned)
        SetChecked(ParseBool(m_propChecked.value));
    if (m_propRightAlign.assigned)
        m_rightAlign = ParseBool(m_propRightAlign.value);
}

bool Checkbox::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || ImageButton::IsKindOf(name);
}

void Checkbox::Initialize()
{
    Widget::Initialize();
    m_checkWidget = FindChild(m_name + "_auto_check", true);
    if (m_checkWidget)
        m_checkWidget->SetVisible(m_checked);
    else
        a_log("Checkbox::Initialize - Check widget for checkbox '%s' not found", m_name.c_str());
}

void Checkbox::Draw()
{
    // Both passes draw in a temporary area; setting the field directly raises no Moved or Sized.
    const aRect own = m_area;
    const int boxWidth = m_normalRect.width;
    const int boxHeight = m_normalRect.height;

    // With x 10, width 100 and a box 16 wide, the box starts at 94 when right-aligned, else at 10.
    // In a height of 20, a 16-high box moves down by 2.
    m_area.x = int16_t(m_rightAlign ? own.x + own.width - boxWidth : own.x);
    m_area.y = int16_t(own.y + (int(own.height) - boxHeight) / 2);
    m_area.width = uint16_t(boxWidth);
    m_area.height = uint16_t(boxHeight);
    DrawStateImage();

    // A box wider than the widget leaves no room for the caption (not a wrapped-around width).
    m_area.x = int16_t(m_rightAlign ? own.x : own.x + boxWidth);
    m_area.y = own.y;
    m_area.width = uint16_t(std::max(0, int(own.width) - boxWidth));
    m_area.height = own.height;
    ButtonBase::Draw();

    m_area = own;
}

void Checkbox::OnClick(MouseEventArgs& args)
{
    if (args.button == 0)
        SetChecked(!m_checked);
    Widget::OnClick(args);
}

void Checkbox::OnDoubleClick(MouseEventArgs& args)
{
    if (args.button == 0)
        SetChecked(!m_checked);
    Widget::OnDoubleClick(args);
}

void Checkbox::SetChecked(bool value)
{
    // The tick is set ahead of the equality test, so a call with the unchanged value still brings
    // the child into line.
    if (m_checkWidget)
        m_checkWidget->SetVisible(value);
    if (value == m_checked)
        return;
    // The flag must be stored before the notification, because RadioButton::OnCheckChanged reads
    // it to tell checking from unchecking.
    m_checked = value;
    WidgetEventArgs changed(this);
    OnCheckChanged(changed);
}

void Checkbox::OnCheckChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventCheckChanged, args);
}

// --- RadioButton -----------------------------------------------------------------------------

RadioButton::RadioButton(const std::string& name) : Checkbox(name)
{
    AddProperty("GroupID", &m_propGroupID);
}

RadioButton::~RadioButton() = default;

void RadioButton::EndFillProperties()
{
    Checkbox::EndFillProperties();
    if (m_propGroupID.assigned)
        m_groupId = ParseInt(m_propGroupID.value);
}

bool RadioButton::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || Checkbox::IsKindOf(name);
}

void RadioButton::OnClick(MouseEventArgs& args)
{
    if (args.button == 0 && !m_checked)
        SetChecked(true);
    // Checkbox::OnClick is bypassed because its toggle would uncheck the button that was just
    // checked.
    Widget::OnClick(args);
}

void RadioButton::OnDoubleClick(MouseEventArgs& args)
{
    if (args.button == 0 && !m_checked)
        SetChecked(true);
    Widget::OnDoubleClick(args);
}

void RadioButton::OnCheckChanged(WidgetEventArgs&)
{
    // SetChecked(false) on a sibling comes back here with its flag cleared and returns at once,
    // which ends the recursion. With A checked in group 2, clicking B runs this for B, then for A.
    if (!m_checked || m_groupId == 0 || !m_parent)
        return;
    // A copy: an unchecked sibling's handlers may change the parent's children.
    const std::vector<Widget*> siblings = m_parent->GetChildren();
    for (Widget* sibling : siblings) {
        // The kind test makes the cast below valid; a plain check box does not answer to this
        // class's name.
        if (sibling == this || !sibling->IsKindOf(GetClassStaticName()))
            continue;
        auto* radio = static_cast<RadioButton*>(sibling);
        if (radio->m_groupId == m_groupId && radio->m_checked)
            radio->SetChecked(false);
    }
}

// --- OptionButton ----------------------------------------------------------------------------

OptionButton::OptionButton(const std::string& name) : ButtonBase(name)
{
    AddEvent(EventOptionChanged);
}

OptionButton::~OptionButton() = default;

bool OptionButton::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || ButtonBase::IsKindOf(name);
}

void OptionButton::Draw()
{
    aFont* font = PrepareFont();
    if (!font)
        return;

    float captionWidth = 0.f;
    float captionHeight = 0.f;
    font->getStringSize(captionWidth, captionHeight, m_text);
    const float absX = float(GetAbsoluteX());
    const float areaWidth = float(m_area.width);
    float y = AlignedTop(captionHeight);
    float x = absX + m_extentX;
    const bool pushed = IsEnabled(false) && m_pushed;
    if (pushed) {
        x += m_pushOffsetX;
        y += m_pushOffsetY;
    }
    font->color = GetTextColor();
    font->drawString(x, y, m_text, m_fontFlags);

    if (m_selected < 0 || size_t(m_selected) >= m_options.size())
        return;
    const std::wstring& option = m_options[size_t(m_selected)];
    float optionWidth = 0.f;
    float optionHeight = 0.f;
    font->getStringSize(optionWidth, optionHeight, option);
    // The option is right-aligned inside the caption's margin: at 100, with width 200, margin 8
    // and option width 50, it starts at 242. Its y already holds the push offset.
    float optionX = absX + areaWidth - m_extentX - optionWidth;
    if (pushed)
        optionX += m_pushOffsetX;
    font->drawString(optionX, y, option, m_fontFlags);
}

void OptionButton::OnClick(MouseEventArgs& args)
{
    // The base call comes before the step, so Click handlers see the old index, and the options
    // are counted after any change they make.
    Widget::OnClick(args);
    if (m_options.empty())
        return;
    // From -1 a left click gives 0 and a right click the last option; with three options, left
    // takes 2 to 0 and right takes 0 to 2.
    const int count = int(m_options.size());
    if (args.button == 0)
        m_selected = m_selected + 1 >= count ? 0 : m_selected + 1;
    else if (args.button == 1)
        m_selected = m_selected - 1 < 0 ? count - 1 : m_selected - 1;
    else
        return;
    WidgetEventArgs changed(this);
    OnOptionChanged(changed);
}

void OptionButton::OnOptionChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventOptionChanged, args);
}

void OptionButton::AddOption(const std::wstring& text)
{
    m_options.push_back(text);
}

void OptionButton::ClearOptions()
{
    m_options.clear();
    m_selected = -1;
}

} // namespace GUI
