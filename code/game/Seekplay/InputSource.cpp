/*
 * Answers the game's questions about mouse, buttons and keys. The base class builds its pressed
 * and down tests on the virtual state getters, so each source gets them from its own answers. The
 * server source forwards each call to an engine input server and gives neutral answers when it has
 * none. The application source at the end holds no server: it wraps the current one anew for each
 * call.
 */
#include "Seekplay/InputSource.h"

#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"

bool CInputSource::LeftPressed() const { return GetButtonState(0) == INPUT_PRESSED; }

bool CInputSource::KeyPressed(int key) const { return GetKeyState(key) == INPUT_PRESSED; }

// A key reads INPUT_PRESSED in the frame it goes down and INPUT_HELD afterwards, so both count;
// testing only the held state would miss the first frame.
bool CInputSource::KeyDown(int key) const
{
    const int32_t state = GetKeyState(key);
    return state == INPUT_PRESSED || state == INPUT_HELD;
}

wchar_t CInputSource::GetTypedChar(int key) const
{
    // Going through unsigned char keeps a code above 127 at its own value; a signed char would be
    // sign-extended when widened to wchar_t.
    return static_cast<unsigned char>(aKey::UsLayoutChar(key, GetModifiers()));
}

bool CInputServerSource::GetMousePos(int32_t& x, int32_t& y) const
{
    if (!m_server)
        return false;
    m_server->GetMousePos(x, y);
    return true;
}

void CInputServerSource::SetMousePos(int32_t x, int32_t y)
{
    if (m_server)
        m_server->SetMousePos(x, y);
}

int32_t CInputServerSource::GetButtonState(int button) const
{
    return m_server ? m_server->GetMouseButtonState(button) : INPUT_UP;
}

bool CInputServerSource::IsDoubleClicked(int button) const
{
    return m_server && m_server->IsDoubleClicked(button);
}

int32_t CInputServerSource::GetKeyState(int key) const
{
    return m_server ? m_server->GetKeyState(key) : INPUT_UP;
}

int CInputServerSource::GetModifiers() const { return m_server ? m_server->GetModifierFlags() : 0; }

wchar_t CInputServerSource::GetTypedChar(int key) const
{
    return m_server ? m_server->GetTypedChar(key) : 0;
}

bool CInputServerSource::IsSystemCursorShown() const
{
    // No server counts as a shown cursor, the one yes/no answer here that falls back to true.
    return !m_server || m_server->IsSystemCursorShown();
}

void CInputServerSource::ShowSystemCursor(bool show)
{
    if (m_server)
        m_server->ShowSystemCursor(show, false);
}

namespace {

// Follows the application's server as it comes and goes (tests make and delete applications).
class CApplicationInput final : public CInputSource {
public:
    bool GetMousePos(int32_t& x, int32_t& y) const override { return Current().GetMousePos(x, y); }
    void SetMousePos(int32_t x, int32_t y) override { Current().SetMousePos(x, y); }
    int32_t GetButtonState(int button) const override { return Current().GetButtonState(button); }
    bool IsDoubleClicked(int button) const override { return Current().IsDoubleClicked(button); }
    int32_t GetKeyState(int key) const override { return Current().GetKeyState(key); }
    int GetModifiers() const override { return Current().GetModifiers(); }
    wchar_t GetTypedChar(int key) const override { return Current().GetTypedChar(key); }
    bool IsSystemCursorShown() const override { return Current().IsSystemCursorShown(); }
    void ShowSystemCursor(bool show) override { Current().ShowSystemCursor(show); }

private:
    // The wrapper is a temporary that lasts for one call, so no server pointer is kept that could
    // dangle after an application is deleted.
    static CInputServerSource Current()
    {
        const aApplication* app = aApplication::Get();
        return CInputServerSource(app ? app->GetInputServer() : nullptr);
    }
};

} // namespace

CInputSource& ApplicationInputSource()
{
    // Made at the first call and shared by all callers, which is harmless because the object has
    // no state of its own.
    static CApplicationInput source;
    return source;
}
