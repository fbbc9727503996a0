// The input the kit's suites hand to the pieces: keys, mouse buttons and the mouse as the test sets
// them, stepped a frame at a time. A key or button down in this frame and not in the last is
// pressed, down in both held, down only in the last released; the lock toggles and what the
// player's keyboard layout types are set directly.
#pragma once

#include "Seekplay/InputSource.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace kit_test {

class FrameInput final : public CInputSource {
public:
    // The next frame: these keys and buttons (bit 0 left, 1 right, 2 middle) down, the mouse here.
    void Step(const std::vector<uint8_t>& keys, int buttons, int32_t x, int32_t y)
    {
        m_wasDown = m_down;
        m_down.fill(false);
        for (const uint8_t key : keys)
            m_down[key] = true;
        m_buttonsBefore = m_buttons;
        m_buttons = buttons;
        m_x = x;
        m_y = y;
    }

    bool GetMousePos(int32_t& x, int32_t& y) const override
    {
        x = m_x;
        y = m_y;
        return true;
    }
    void SetMousePos(int32_t x, int32_t y) override
    {
        m_x = x;
        m_y = y;
    }
    int32_t GetButtonState(int button) const override
    {
        if (button < 0 || button > 2)
            return INPUT_UP;
        return State((m_buttonsBefore >> button) & 1, (m_buttons >> button) & 1);
    }
    bool IsDoubleClicked(int) const override { return false; }
    int32_t GetKeyState(int key) const override
    {
        if (key < 0 || key >= int(m_down.size()))
            return INPUT_UP;
        return State(m_wasDown[size_t(key)], m_down[size_t(key)]);
    }
    int GetModifiers() const override
    {
        int bits = locks;
        if (KeyDown(aKey::kLeftShift) || KeyDown(aKey::kRightShift))
            bits |= aKey::kModShift;
        if (KeyDown(aKey::kLeftCtrl) || KeyDown(aKey::kRightCtrl))
            bits |= aKey::kModCtrl;
        if (KeyDown(aKey::kLeftAlt) || KeyDown(aKey::kRightAlt))
            bits |= aKey::kModAlt;
        return bits;
    }
    wchar_t GetTypedChar(int key) const override
    {
        const auto found = typed.find(key);
        return found != typed.end() ? found->second : CInputSource::GetTypedChar(key);
    }
    bool IsSystemCursorShown() const override { return false; }

    // aKey::kModCapsLock, kModScrollLock, kModNumLock as toggled on.
    int locks = 0;
    // What a press of the key types through the player's keyboard layout; a key without an
    // entry types its character on a US keyboard.
    std::map<int, wchar_t> typed;

private:
    static int32_t State(bool was, bool is)
    {
        if (is)
            return was ? INPUT_HELD : INPUT_PRESSED;
        return was ? INPUT_RELEASED : INPUT_UP;
    }

    std::array<bool, 256> m_down {};
    std::array<bool, 256> m_wasDown {};
    int m_buttons = 0;
    int m_buttonsBefore = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
};

} // namespace kit_test
