/*
 * Keeps a bounded number in step with an edit box and two buttons. Layout values go through the
 * setters in EndFillProperties, while the child widgets are looked up later, in Initialize. From
 * then on a button press makes a round trip: GetValue parses the edit box's text, the step is
 * added or subtracted, and SetValue clamps the sum, stores it, writes it back through FormatValue
 * and raises the event. Parsing and formatting both switch on the input mode, so the two must stay
 * matched.
 */
#include "gui/a_spinner.h"

#include "gui/a_guiformat.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <sstream>

namespace GUI {

namespace {

// Leading blanks, then the longest number in the base; false when no digit was read. Like the
// scanf conversions, sign and (base 16) "0x" are accepted and trailing text is ignored; unlike
// them, an out-of-range number saturates instead of being undefined.
bool readInteger(const std::wstring& text, int base, long long& result)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    // A number too long for 64 bits comes back as the nearest long long limit, which the callers
    // then clamp further. Without digits wcstoll leaves end at begin, which is how "abc" is told
    // from "0".
    result = std::wcstoll(begin, &end, base);
    return end != begin;
}

} // namespace

Spinner::Spinner(const std::string& name) : Widget(name)
{
    AddProperty("Minimum", &m_propMinimum);
    AddProperty("Maximum", &m_propMaximum);
    AddProperty("Value", &m_propValue);
    AddProperty("Step", &m_propStep);
    AddProperty("InputMode", &m_propInputMode);
    AddEvent(EventMinimumValueChanged);
    AddEvent(EventMaximumValueChanged);
    AddEvent(EventValueChanged);
    AddEvent(EventStepChanged);
    AddEvent(EventInputModeChanged);
}

Spinner::~Spinner()
{
    // The children's events hold handlers bound to this spinner, so they must be dropped before it
    // goes.
    m_links.Release(*this);
}

void Spinner::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propMinimum.assigned)
        SetMinimum(ParseFloat(m_propMinimum.value));
    if (m_propMaximum.assigned)
        SetMaximum(ParseFloat(m_propMaximum.value));
    if (m_propStep.assigned)
        SetStep(ParseFloat(m_propStep.value));
    if (m_propInputMode.assigned)
        SetInputMode(ParseInt(m_propInputMode.value));
    if (m_propValue.assigned) {
        SetValue(ParseFloat(m_propValue.value));
        // SetValue may have written no text: the edit box is not bound yet, and a value equal to
        // the stored one returns early. The flag makes Initialize write it in either case.
        m_showValuePending = true;
    }
}

bool Spinner::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void Spinner::Initialize()
{
    Widget::Initialize();
    // Without this a second Initialize would leave two handlers on a button, and one press would
    // step twice.
    m_links.Release(*this);

    m_editbox = FindChild(m_name + "_auto_editbox", true);
    if (m_editbox) {
        m_links.Subscribe(*this, m_editbox, EventTextChanged, &Spinner::OnEditboxTextChanged);
        if (m_showValuePending) {
            // Cleared so that a repeated Initialize keeps whatever has been typed since.
            m_showValuePending = false;
            m_editbox->SetText(FormatValue());
        }
    } else {
        a_log("Spinner::Initialize - Editbox for spinner '%s' not found", m_name.c_str());
    }

    // Returns null for a missing button, which the callers log; the spinner then works with the
    // parts it has.
    const auto bindButton = [this](const char* suffix, bool (Spinner::*handler)(const EventArgs&)) {
        Widget* button = FindChild(m_name + suffix, true);
        if (button) {
            button->SetMouseAutoRepeat(true);
            m_links.Subscribe(*this, button, EventMouseDown, handler);
        }
        return button;
    };
    m_incButton = bindButton("_auto_incbtn", &Spinner::OnIncButtonDown);
    if (!m_incButton)
        a_log("Spinner::Initialize - Increment button for spinner '%s' not found", m_name.c_str());
    m_decButton = bindButton("_auto_decbtn", &Spinner::OnDecButtonDown);
    if (!m_decButton)
        a_log("Spinner::Initialize - Decrement button for spinner '%s' not found", m_name.c_str());
}

float Spinner::GetValue() const
{
    if (!m_editbox)
        return m_value;
    const std::wstring& text = m_editbox->GetText();
    long long number = 0;
    switch (m_inputMode) {
    case kModeDecimal:
        if (!readInteger(text, 10, number))
            return 0.f;
        return float(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
    // "FF" gives 255. "-1" becomes the word FFFFFFFF, 4294967295, which a float rounds to
    // 4294967296.
    case kModeHex:
        if (!readInteger(text, 16, number))
            return 0.f;
        // Read as an unsigned 32-bit word, as negative words are written.
        return float(uint32_t(std::clamp<long long>(number, INT32_MIN, UINT32_MAX)));
    // Float mode. "1.5abc" gives 1.5, and "inf" passes as infinity, which SetValue cuts to a
    // limit.
    default: {
        const wchar_t* begin = text.c_str();
        wchar_t* end = nullptr;
        const float value = std::wcstof(begin, &end);
        // "nan" is not a number the limits could hold.
        return end == begin || std::isnan(value) ? 0.f : value;
    }
    }
}

std::wstring Spinner::FormatValue() const
{
    switch (m_inputMode) {
    case kModeDecimal: {
        // Any float's integer part fits; adding 0 turns a truncated −0 into 0.
        wchar_t text[64];
        // Truncating first matters because %.0f rounds: 2.7 must show as 2, not 3. The largest
        // float has 39 digits, well within the buffer.
        std::swprintf(text, 64, L"%.0f", std::trunc(double(m_value)) + 0.0);
        return text;
    }
    case kModeHex: {
        // The clamp keeps the integer conversions defined. 255.9 shows as FF, and −1 wraps to
        // FFFFFFFF, the longest possible result.
        const double whole = std::clamp(std::trunc(double(m_value)), double(INT32_MIN), double(UINT32_MAX));
        wchar_t text[16];
        std::swprintf(text, 16, L"%X", unsigned(uint32_t(int64_t(whole))));
        return text;
    }
    default: {
        // The stream's default six significant digits show 0.1f as 0.1 instead of its longer
        // binary expansion.
        std::wostringstream out;
        out << m_value;
        return out.str();
    }
    }
}

bool Spinner::OnIncButtonDown(const EventArgs&)
{
    // With 10 stored, limits 0 to 100 and step 1, a typed 50 becomes 51, while a typed 500 becomes
    // 501 and is clamped to 100.
    SetValue(GetValue() + m_step);
    return true;
}

bool Spinner::OnDecButtonDown(const EventArgs&)
{
    SetValue(GetValue() - m_step);
    return true;
}

bool Spinner::OnEditboxTextChanged(const EventArgs&)
{
    // Leaves m_value alone, so half-typed text is not clamped under the user's hands, and the
    // SetText inside SetValue cannot start another change from here.
    return true;
}

void Spinner::OnMinimumValueChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventMinimumValueChanged, args);
}

void Spinner::OnMaximumValueChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventMaximumValueChanged, args);
}

void Spinner::OnValueChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventValueChanged, args);
}

void Spinner::OnStepChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventStepChanged, args);
}

void Spinner::OnInputModeChanged(WidgetEventArgs& args)
{
    LaunchEvent(EventInputModeChanged, args);
}

void Spinner::SetValue(float x)
{
    if (x == m_value)
        return;
    // A NaN would pass both comparisons and be stored outside the limits.
    if (std::isnan(x) || x < m_minimum)
        x = m_minimum;
    else if (x > m_maximum)
        x = m_maximum;
    m_value = x;
    if (m_editbox)
        m_editbox->SetText(FormatValue());
    // Raised last, so a subscriber finds both the stored value and the text already updated.
    WidgetEventArgs changed(this);
    OnValueChanged(changed);
}

// A pointer to a virtual method still dispatches virtually, so a derived class's override of the
// handler is the one called.
void Spinner::ChangeField(float& field, float value, void (Spinner::*notify)(WidgetEventArgs&))
{
    if (value == field)
        return;
    field = value;
    WidgetEventArgs changed(this);
    (this->*notify)(changed);
}

void Spinner::SetMinimum(float minimum)
{
    ChangeField(m_minimum, minimum, &Spinner::OnMinimumValueChanged);
}

void Spinner::SetMaximum(float maximum)
{
    ChangeField(m_maximum, maximum, &Spinner::OnMaximumValueChanged);
}

void Spinner::SetStep(float step)
{
    ChangeField(m_step, step, &Spinner::OnStepChanged);
}

void Spinner::SetInputMode(int mode)
{
    // The range test relies on the modes being consecutive. It leaves kModeFloat as the one mode
    // that reaches the default branches of GetValue and FormatValue.
    if (mode < kModeDecimal || mode > kModeFloat) {
        a_log("Spinner::SetInputMode - unknown input mode %i for spinner '%s'", mode, m_name.c_str());
        return;
    }
    if (mode == m_inputMode)
        return;
    m_inputMode = mode;
    WidgetEventArgs changed(this);
    OnInputModeChanged(changed);
}

} // namespace GUI
