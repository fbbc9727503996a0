/*
 * Once per frame, Update reads the devices into raw buffers, turns each down bit into a
 * four-valued state through a_stepInputState, and then maps the pointer to back-buffer pixels.
 * That mapping comes last, so presses and double clicks are judged by the position that the
 * previous Update or SetMousePos stored. The application object supplies the active flag and the
 * graphics server and holds the cursor animation; the code also runs without one.
 */
#include "kernel/a_inputserver.h"

#include <algorithm>
#include <cmath>

#include "gfx/a_anim.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_keys.h"
#include "platform/keyboard.h"
#include "util/a_log.h"

namespace {

// Keeps the texts from readKeyboard until readTexts asks, so both answers come from the same
// reading of the keyboard.
class PlatformDevices final : public aInputServer::Devices {
public:
    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        platform::input::readKeyboard(keys, &m_texts);
        return true;
    }
    void readTexts(platform::input::KeyTexts& texts) override { texts = m_texts; }
    bool readMouse(platform::input::MouseState& mouse) override
    {
        mouse = platform::input::readMouse();
        return true;
    }

private:
    platform::input::KeyTexts m_texts{};
};

bool applicationActive()
{
    const aApplication* app = aApplication::Get();
    return !app || app->IsActive();
}

const aGraphServer* inputGraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

bool validKey(int key) { return key >= 0 && key < aInputServer::kKeyCount; }
bool validButton(int button) { return button >= 0 && button < aInputServer::kButtonCount; }

} // namespace

// Needs nothing but the last state: fed down, down, up, up from INPUT_UP, it yields INPUT_PRESSED,
// INPUT_HELD, INPUT_RELEASED, INPUT_UP. A press right after INPUT_RELEASED is INPUT_PRESSED again.
int32_t a_stepInputState(int32_t state, bool down)
{
    const bool wasDown = state == INPUT_PRESSED || state == INPUT_HELD;
    if (down)
        return wasDown ? INPUT_HELD : INPUT_PRESSED;
    return wasDown ? INPUT_RELEASED : INPUT_UP;
}

aInputServer::aInputServer() : m_devices(std::make_unique<PlatformDevices>())
{
    if (aApplication* app = aApplication::Get())
        app->SetInputServer(this);
    else
        a_log("aInputServer. aApplication object not created!");
    ShowSystemCursor(true, true);
    RemoveCustomCursor();
    RefreshCursor();
    m_timer.Reset();
}

aInputServer::~aInputServer()
{
    if (aApplication* app = aApplication::Get()) {
        // Another server may have registered since; its registration is left alone, while the
        // cursor animation goes in either case.
        if (app->GetInputServer() == this)
            app->SetInputServer(nullptr);
        app->SetCursorAnim(nullptr);
    }
}

void aInputServer::SetDevices(std::unique_ptr<Devices> devices)
{
    // Never left null, because Update uses the source without a check.
    m_devices = devices ? std::move(devices) : std::make_unique<PlatformDevices>();
}

void aInputServer::Update()
{
    const uint32_t dtMs = m_timer.GetElapsedMs();
    UpdateKeyboard();
    UpdateMouse(dtMs);
    UpdateCursorPos();
    m_timer.Reset();
}

void aInputServer::UpdateKeyboard()
{
    if (!applicationActive())
        return;
    if (m_devices->readKeyboard(m_keyBytes)) {
        m_devices->readTexts(m_keyTexts);
    } else {
        a_log("aInputServer. Keyboard GetDeviceState failed (%s)", "device not readable");
        // A failed read counts as all keys up, so a held key goes through INPUT_RELEASED to
        // INPUT_UP. The texts may stay stale, as no key can step to INPUT_PRESSED from zero bytes.
        m_keyBytes.fill(0);
    }
    for (int key = 0; key < kKeyCount; ++key) {
        m_keys[key] = a_stepInputState(m_keys[key], (m_keyBytes[key] & platform::input::kDown) != 0);
        if (m_keys[key] == INPUT_PRESSED)
            m_typed[key] = m_keyTexts[key];
    }
}

void aInputServer::UpdateMouse(uint32_t dtMs)
{
    if (!applicationActive()) {
        // GetWheelDelta reads this field directly; left as it was, the last movement would be
        // reported again in each inactive frame.
        m_mouse.wheel = 0;
        return;
    }
    if (!m_devices->readMouse(m_mouse)) {
        a_log("aInputServer. Mouse GetDeviceState failed (%s)", "device not readable");
        m_mouse.buttons.fill(0);
        m_mouse.wheel = 0;
    }

    // Presses outside the back buffer (on the bars around it) do not count; releases count
    // anywhere, so a button is never left held.
    const aGraphServer* gs = inputGraphServer();
    // Without a graphics server the size is 0 by 0, so no position is inside and presses are
    // ignored.
    const int width = gs ? gs->getBackBufferWidth() : 0;
    const int height = gs ? gs->getBackBufferHeight() : 0;
    const int16_t cx = static_cast<int16_t>(m_cursorX);
    const int16_t cy = static_cast<int16_t>(m_cursorY);
    const bool inside = cx >= 0 && cx < width && cy >= 0 && cy < height;

    for (int b = 0; b < kButtonCount; ++b) {
        const bool down = (m_mouse.buttons[b] & platform::input::kDown) != 0;
        // A button down outside is not stepped at all: INPUT_UP stays INPUT_UP and INPUT_HELD
        // stays INPUT_HELD. If it is still down when the cursor comes inside, an INPUT_UP button
        // becomes INPUT_PRESSED then.
        if (!(down && !inside))
            m_buttons[b] = a_stepInputState(m_buttons[b], down);

        // The record goes from idle (-1) through first press and release to the second press. The
        // release restarts the timer, so the limit applies to each part separately: a release
        // after 200 ms and a press 300 ms later still make a double click, though the presses are
        // 500 ms apart.
        DoubleClick& dc = m_doubleClicks[b];
        dc.clicked = false;
        if (dc.timerMs != -1) {
            // Capped before the cast, so a long stall cannot overflow the signed timer; a single
            // step of 500 already ends the record.
            dc.timerMs += static_cast<int32_t>(std::min<uint32_t>(dtMs, kDoubleClickMs));
            if (dc.timerMs >= kDoubleClickMs || dc.x != m_cursorX || dc.y != m_cursorY) {
                dc.timerMs = -1;
                dc.waiting = false;
            } else if (dc.waiting && m_buttons[b] == INPUT_PRESSED) {
                dc.clicked = true;
                dc.timerMs = -1;
                dc.waiting = false;
            } else if (!dc.waiting && m_buttons[b] == INPUT_RELEASED) {
                dc.waiting = true;
                dc.timerMs = 0;
            }
        }
        // Comes after the checks, so a press that was too late or at another pixel starts a new
        // record at once. So does the press that completed a double click: a third quick press
        // counts as another one.
        if (dc.timerMs == -1 && m_buttons[b] == INPUT_PRESSED) {
            dc.timerMs = 0;
            dc.x = m_cursorX;
            dc.y = m_cursorY;
        }
    }
}

void aInputServer::UpdateCursorPos()
{
    const aGraphServer* gs = inputGraphServer();
    const platform::Renderer* renderer = gs ? gs->getRenderer() : nullptr;
    if (!renderer) {
        m_cursorX = m_mouse.x;
        m_cursorY = m_mouse.y;
        return;
    }
    // Rounded down so that a point on the bar left of or above the picture maps below 0.
    const platform::PointF p = renderer->windowToBackBuffer(
        static_cast<float>(m_mouse.x), static_cast<float>(m_mouse.y));
    // For -0.4 this gives -1, which is outside; a plain cast would give 0, the first column of the
    // picture.
    m_cursorX = static_cast<int32_t>(std::floor(p.x));
    m_cursorY = static_cast<int32_t>(std::floor(p.y));
}

int32_t aInputServer::GetKeyState(int key) const { return validKey(key) ? m_keys[key] : INPUT_UP; }

int32_t aInputServer::GetMouseButtonState(int button) const
{
    return validButton(button) ? m_buttons[button] : INPUT_UP;
}

bool aInputServer::IsKeyDown(int key) const
{
    const int32_t s = GetKeyState(key);
    return s == INPUT_PRESSED || s == INPUT_HELD;
}

wchar_t aInputServer::GetTypedChar(int key) const
{
    if (!validKey(key))
        return 0;
    const char32_t typed = m_typed[key];
    if (typed == platform::input::kTypedByPosition)
        return static_cast<unsigned char>(aKey::UsLayoutChar(key, GetModifierFlags()));
    // Wide text is UTF-16 wherever it is kept: a character beyond it is typed as none.
    return typed <= 0xFFFF ? static_cast<wchar_t>(typed) : 0;
}

int aInputServer::GetModifierFlags() const
{
    int flags = aKey::HeldModifiers([this](int key) { return IsKeyDown(key); });
    const platform::keyboard::ToggleState toggles = platform::keyboard::toggleState();
    if (toggles.capsLock)
        flags |= aKey::kModCapsLock;
    if (toggles.scrollLock)
        flags |= aKey::kModScrollLock;
    if (toggles.numLock)
        flags |= aKey::kModNumLock;
    return flags;
}

bool aInputServer::IsMouseButtonDown(int button) const
{
    const int32_t s = GetMouseButtonState(button);
    return s == INPUT_PRESSED || s == INPUT_HELD;
}

bool aInputServer::AnyKeyPressed() const
{
    return std::find(m_keys.begin(), m_keys.end(), INPUT_PRESSED) != m_keys.end();
}

bool aInputServer::AnyMouseButtonPressed() const
{
    return std::find(m_buttons.begin(), m_buttons.end(), INPUT_PRESSED) != m_buttons.end();
}

bool aInputServer::IsDoubleClicked(int button) const
{
    return validButton(button) && m_doubleClicks[button].clicked;
}

void aInputServer::GetMousePos(int32_t& x, int32_t& y) const
{
    x = m_cursorX;
    y = m_cursorY;
}

void aInputServer::SetMousePos(int32_t x, int32_t y)
{
    // Stored before the early return, so GetMousePos gives the new position even when there is no
    // window to move the pointer in.
    m_cursorX = x;
    m_cursorY = y;
    const aGraphServer* gs = inputGraphServer();
    platform::Window* window = gs ? gs->getWindow() : nullptr;
    const platform::Renderer* renderer = gs ? gs->getRenderer() : nullptr;
    if (!window || !renderer)
        return;
    const platform::PointF p =
        renderer->backBufferToWindow(static_cast<float>(x), static_cast<float>(y));
    window->warpMouse(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

void aInputServer::ResetMouse()
{
    // A button still physically down starts again from INPUT_UP, so the next active Update with
    // the cursor inside reports it as INPUT_PRESSED.
    m_mouse = platform::input::MouseState();
    m_buttons.fill(INPUT_UP);
    m_doubleClicks.fill(DoubleClick());
}

void aInputServer::ShowSystemCursor(bool show, bool resetButtons)
{
    if (resetButtons)
        ResetMouse();
    m_systemCursorShown = show;
    RefreshCursor();
}

void aInputServer::RemoveCustomCursor()
{
    if (aApplication* app = aApplication::Get())
        app->SetCursorAnim(nullptr);
    // Forgotten too, or SetCursorImage would take the same sprite for one already showing and
    // build no animation.
    m_cursorImage = nullptr;
}

// Sprites are compared by address: the same pointer leaves the running animation alone and changes
// only the hot spot. A null sprite is remembered as well, so whichever sprite follows counts as
// new.
void aInputServer::SetCursorImage(const aSprite* sprite, int16_t hotX, int16_t hotY)
{
    aApplication* app = aApplication::Get();
    if (!sprite) {
        if (app)
            app->SetCursorAnim(nullptr);
    } else if (sprite != m_cursorImage && app) {
        if (aAnim* anim = app->GetCursorAnim()) {
            anim->assign(*sprite);
            anim->play();
        } else {
            auto created = std::make_unique<aAnim>();
            created->assign(*sprite);
            created->play();
            app->SetCursorAnim(std::move(created));
        }
    }
    m_cursorImage = sprite;
    m_hotX = hotX;
    m_hotY = hotY;
    RefreshCursor();
}

void aInputServer::SetCursorShape(uint32_t cursorId)
{
    RemoveCustomCursor();
    if (aApplication* app = aApplication::Get())
        app->SetCursorShape(cursorId);
    RefreshCursor();
}

void aInputServer::RefreshCursor() const
{
    if (aApplication* app = aApplication::Get())
        app->UpdateSystemCursor();
}
