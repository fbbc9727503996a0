// The GUI server's per-frame input dispatch: hover, focus, mouse buttons, keys, hotkeys,
// auto-repeat and the cursor shown over widgets.
#include "gui/a_guiserver.h"

#include "gui/a_mousecursor.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"
#include "platform/keyboard.h"

namespace GUI {

// The engine reads the modifiers; the GUI's flags are the same bits.
static_assert(kModShift == aKey::kModShift && kModCtrl == aKey::kModCtrl && kModAlt == aKey::kModAlt
    && kModCapsLock == aKey::kModCapsLock && kModScrollLock == aKey::kModScrollLock
    && kModNumLock == aKey::kModNumLock);

namespace {

// Raw wheel units per notch: a delta of -240 reaches the widgets as -2.
constexpr float kWheelNotch = 120.f;

// Pressed and held count alike. The dispatchers find the moment of a press by comparing with
// m_pressedButton and m_keyDown instead.
bool isDown(int32_t state) { return state == INPUT_PRESSED || state == INPUT_HELD; }

} // namespace

char Server::ScanCodeToChar(int key, int modifiers) { return aKey::UsLayoutChar(key, modifiers); }

wchar_t Server::TypedChar(int key) const
{
    if (m_input)
        return m_input->GetTypedChar(key);
    // Without an input server the US layout stands in. The cast keeps a char above 127 from
    // turning into a negative value where char is signed.
    return static_cast<unsigned char>(ScanCodeToChar(key, m_modifiers));
}

int Server::GetModifierFlags() const
{
    if (m_input)
        return m_input->GetModifierFlags();
    // Without an input server just the lock toggles are known; shift, ctrl and alt read as up.
    const platform::keyboard::ToggleState toggles = platform::keyboard::toggleState();
    return (toggles.capsLock ? kModCapsLock : 0) | (toggles.scrollLock ? kModScrollLock : 0)
        | (toggles.numLock ? kModNumLock : 0);
}

// Null counts as disabled, so callers can pass m_hover or m_focus without a null test of their
// own.
bool Server::IsEnabledChain(const Widget* widget) { return widget && widget->IsEnabled(false); }

void Server::FillMouseArgs(
    MouseEventArgs& args, const Widget& target, int button, int dx, int dy, float wheel) const
{
    args.modifiers = m_modifiers;
    args.button = button;
    args.wheel = wheel;
    // A pointer at 110 over a widget whose absolute x is 100 gives 10; left of the widget the
    // result is negative.
    args.x = m_mouseX - target.GetAbsoluteX();
    args.y = m_mouseY - target.GetAbsoluteY();
    args.dx = dx;
    args.dy = dy;
}

// Samples the pointer, modifiers and wheel once, so the dispatchers of one frame work from the
// same values. Buttons go before hover, so a press lands on the widget that was hovered at the end
// of the previous frame. Without an input server the position stays put and the movement is 0.
void Server::Update(float dt)
{
    int32_t x = m_mouseX;
    int32_t y = m_mouseY;
    if (m_input)
        m_input->GetMousePos(x, y);
    const int dx = x - m_mouseX;
    const int dy = y - m_mouseY;
    m_mouseX = x;
    m_mouseY = y;

    m_modifiers = GetModifierFlags();
    const float wheel = m_input ? static_cast<float>(m_input->GetWheelDelta()) / kWheelNotch : 0.f;

    DispatchMouseButtons(dx, dy, wheel);
    DispatchKeys();
    DispatchRepeat(dt, dx, dy, wheel);
    DispatchHover(dx, dy, wheel);
    m_root->Update(dt);
}

// Tracks one button at a time. While m_pressedButton is set, and in the frame that releases it,
// the other buttons are not looked at; one still down is picked up on the next frame. The lowest
// numbered button wins when several go down together.
void Server::DispatchMouseButtons(int dx, int dy, float wheel)
{
    auto buttonState = [this](int b) { return m_input ? m_input->GetMouseButtonState(b) : INPUT_UP; };

    if (m_pressedButton != kNoButton) {
        if (!isDown(buttonState(m_pressedButton))) {
            if (IsEnabledChain(m_hover)) {
                MouseEventArgs args(m_hover);
                FillMouseArgs(args, *m_hover, m_pressedButton, dx, dy, wheel);
                m_hover->OnMouseUp(args);
            }
            // Cleared even when no enabled widget could take the release; otherwise hover and new
            // key presses would stay blocked.
            m_pressedButton = kNoButton;
        }
        return;
    }

    for (int b = 0; b < aInputServer::kButtonCount; ++b) {
        if (!isDown(buttonState(b)))
            continue;
        // Claimed even with nothing under the pointer: it freezes the hover in DispatchHover and
        // holds back new keys. Resetting the repeat fields ends a running key repeat and starts
        // the delay for the button.
        m_pressedButton = b;
        m_repeatTimer = 0.f;
        m_repeatKey = -1;
        m_repeatStarted = false;
        if (IsEnabledChain(m_hover)) {
            m_hover->RiseWithParents();
            MouseEventArgs args(m_hover);
            FillMouseArgs(args, *m_hover, b, dx, dy, wheel);
            m_hover->OnMouseDown(args);
        }
        return;
    }
}

void Server::DispatchKeys()
{
    for (int key = 0; key < aInputServer::kKeyCount; ++key) {
        const int32_t state = m_input ? m_input->GetKeyState(key) : INPUT_UP;
        if (isDown(state)) {
            // Keys that go down under a held mouse button count once the button is let go.
            if (m_keyDown[key] || m_pressedButton != kNoButton)
                continue;
            m_keyDown[key] = true;
            m_repeatTimer = 0.f;
            // The key pressed last takes over the repeat.
            m_repeatKey = key;
            m_repeatStarted = false;
            // A hotkey that is handled keeps this press from the focus widget. The focus is read
            // after this call because the handler may change it.
            if (m_root->HandleHotkey(key, m_modifiers))
                continue;
            if (IsEnabledChain(m_focus)) {
                KeybEventArgs args(m_focus);
                args.modifiers = m_modifiers;
                args.scancode = key;
                args.character = TypedChar(key);
                m_focus->OnKeyDown(args);
            }
        } else if (m_keyDown[key]) {
            m_keyDown[key] = false;
            // Letting go of a key other than the repeating one leaves the repeat running.
            if (m_repeatKey == key)
                m_repeatKey = -1;
            if (IsEnabledChain(m_focus)) {
                KeybEventArgs args(m_focus);
                args.modifiers = m_modifiers;
                args.scancode = key;
                args.character = TypedChar(key);
                m_focus->OnKeyUp(args);
            }
        }
    }
}

// Resends the down event for the held button or the last key: first after the target's delay, then
// at its rate. At most one repeat is sent per frame.
void Server::DispatchRepeat(float dt, int dx, int dy, float wheel)
{
    const bool mouse = m_pressedButton != kNoButton;
    if (!mouse && m_repeatKey < 0)
        return;
    m_repeatTimer += dt;
    Widget* target = mouse ? m_hover : m_focus;
    if (!IsEnabledChain(target))
        return;

    if (!m_repeatStarted) {
        if (m_repeatTimer < target->GetAutoRepeatDelay())
            return;
        m_repeatStarted = true;
        // The first repeat goes out in this same call, and the rate is counted from here.
        m_repeatTimer = 0.f;
    } else {
        if (m_repeatTimer < target->GetAutoRepeatRate())
            return;
        // Subtracting instead of zeroing keeps the average rate steady: with a rate of 0.1 and a
        // timer at 0.13, the next repeat starts from 0.03.
        m_repeatTimer -= target->GetAutoRepeatRate();
    }

    // The timer has already been advanced, so a pointer outside the widget skips this repeat
    // without restarting the delay.
    if (mouse) {
        if (!target->GetMouseAutoRepeat()
            || !target->IsPointInside(m_mouseX - target->GetAbsoluteX(), m_mouseY - target->GetAbsoluteY()))
            return;
        MouseEventArgs args(target);
        FillMouseArgs(args, *target, m_pressedButton, dx, dy, wheel);
        target->OnMouseDown(args);
    } else {
        KeybEventArgs args(target);
        args.modifiers = m_modifiers;
        args.scancode = m_repeatKey;
        args.character = TypedChar(m_repeatKey);
        target->OnKeyDown(args);
    }
}

void Server::DispatchHover(int dx, int dy, float wheel)
{
    // While a button is held the hover stays where it is, so moves and the release go to the
    // widget that was pressed even when the pointer leaves it.
    if (m_pressedButton == kNoButton) {
        Widget* found = m_root->FindWidgetAt(
            m_mouseX - m_root->GetAbsoluteX(), m_mouseY - m_root->GetAbsoluteY(), true, true);
        // A disabled widget hides what lies beneath it.
        if (found && !IsEnabledChain(found))
            found = nullptr;
        SetMouseOverWidget(found);
    }

    if (IsEnabledChain(m_hover) && (dx != 0 || dy != 0)) {
        MouseEventArgs args(m_hover);
        FillMouseArgs(args, *m_hover, m_pressedButton, dx, dy, wheel);
        m_hover->OnMouseMove(args);
    }
    // Looked at again: a move handler may have hidden or deleted the widget.
    if (IsEnabledChain(m_hover) && wheel != 0.f) {
        MouseEventArgs args(m_hover);
        FillMouseArgs(args, *m_hover, m_pressedButton, dx, dy, wheel);
        m_hover->OnMouseWheel(args);
    }
}

void Server::Render() { m_root->Render(); }

// Null clears the focus; a widget that cannot take it leaves the old one in place. Setting the
// current focus again still raises lost and gain.
void Server::SetFocus(Widget* widget)
{
    if (widget && !widget->CanFocus())
        return;
    if (Widget* old = m_focus) {
        WidgetEventArgs args(old);
        // m_focus still names the old widget while this handler runs.
        old->OnFocusLost(args);
    }
    m_focus = widget;
    m_repeatKey = -1;
    // Forgets which keys are down, so a key still held counts as a new press the next time
    // DispatchKeys looks at it.
    m_keyDown.fill(false);
    if (m_focus) {
        WidgetEventArgs args(m_focus);
        m_focus->OnFocusGain(args);
    }
}

// Compares the two ancestor chains from the root down and notifies the part that differs. Going
// from root/A/B to root/A/C shares two widgets, so B gets the leave and C the enter while root and
// A hear nothing. Both passes run from the outermost widget inwards.
void Server::SetMouseOverWidget(Widget* widget)
{
    if (widget == m_hover)
        return;
    auto chainOf = [](Widget* w) {
        std::vector<Widget*> chain;
        for (; w; w = w->GetParent())
            chain.insert(chain.begin(), w);
        return chain;
    };
    const std::vector<Widget*> oldChain = chainOf(m_hover);
    const std::vector<Widget*> newChain = chainOf(widget);
    size_t shared = 0;
    while (shared < oldChain.size() && shared < newChain.size() && oldChain[shared] == newChain[shared])
        ++shared;

    for (size_t i = shared; i < oldChain.size(); ++i) {
        WidgetEventArgs args(oldChain[i]);
        oldChain[i]->OnMouseLeave(args);
    }
    for (size_t i = shared; i < newChain.size(); ++i) {
        WidgetEventArgs args(newChain[i]);
        newChain[i]->OnMouseEnter(args);
    }
    // Assigned last, so m_hover still holds the old widget during the leave and enter handlers.
    m_hover = widget;
}

// Drops both pointers without raising focus or mouse events.
void Server::ForgetWidgets()
{
    m_focus = nullptr;
    m_hover = nullptr;
}

void Server::InitWidgets()
{
    std::vector<Widget*> stack{m_root.get()};
    while (!stack.empty()) {
        Widget* widget = stack.back();
        stack.pop_back();
        widget->Initialize();
        // Pushed in order, so the last child is initialised first.
        for (Widget* child : widget->GetChildren())
            stack.push_back(child);
    }
    // The input state restarts without events. With the position at 0, the next Update reports the
    // whole pointer position as movement: a pointer at 300, 200 gives dx 300 and dy 200.
    m_focus = nullptr;
    m_hover = nullptr;
    m_pressedButton = kNoButton;
    m_mouseX = 0;
    m_mouseY = 0;
    m_currentCursor = nullptr;
    m_cursorShown = true;
    m_repeatKey = -1;
}

// Switching off selects the arrow shape and keeps m_currentCursor, so switching on again can
// restore it. Switching on with no current cursor selects the arrow as well.
void Server::ShowMouseCursor(bool show)
{
    if (show == m_cursorShown)
        return;
    m_cursorShown = show;
    if (show && m_currentCursor)
        m_currentCursor->SetActive(true);
    else if (m_input)
        m_input->SetCursorShape(A_CURSOR_ARROW);
}

void Server::SetCursor(const std::string& name)
{
    if (name.empty())
        return;
    MouseCursor* cursor = GetMouseCursor(name);
    if (!cursor || cursor == m_currentCursor)
        return;
    // While the cursor is switched off the choice is just recorded; ShowMouseCursor(true)
    // activates it later.
    if (m_cursorShown) {
        if (m_currentCursor)
            m_currentCursor->SetActive(false);
        cursor->SetActive(true);
    }
    m_currentCursor = cursor;
}

} // namespace GUI
