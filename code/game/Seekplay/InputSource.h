// CInputSource: this frame's mouse, buttons, keys and modifiers as rooms and the puzzle kit read
// them. The game is handed one (the rooms manager holds it) instead of reaching for the
// application's input server, so that a room can be driven by a test or a fuzz target alone.
// Positions are back-buffer pixels, button and key states aInputState values, keys aKey numbers.
#pragma once

#include <cstdint>

class aInputServer;

class CInputSource {
public:
    virtual ~CInputSource() = default;

    // The mouse in back-buffer pixels; false when there is no mouse to follow (x, y unchanged).
    virtual bool GetMousePos(int32_t& x, int32_t& y) const = 0;
    virtual void SetMousePos(int32_t x, int32_t y) = 0;
    // aInputState of a mouse button: 0 left, 1 right, 2 middle; INPUT_UP for any other number.
    virtual int32_t GetButtonState(int button) const = 0;
    // True only in the frame of the second press of a double click.
    virtual bool IsDoubleClicked(int button) const = 0;
    // aInputState of a key (aKey number); INPUT_UP for numbers out of range.
    virtual int32_t GetKeyState(int key) const = 0;
    // aKey::kMod* bits, the lock keys' toggle states included.
    virtual int GetModifiers() const = 0;
    // The character the key's last press typed through the player's keyboard layout, 0 for none.
    // A source that does not know the layout types the key's character on a US keyboard.
    virtual wchar_t GetTypedChar(int key) const;
    virtual bool IsSystemCursorShown() const = 0;
    // Shows or hides the system cursor (a room shows it again when the player leaves); nothing
    // for a source without one.
    virtual void ShowSystemCursor(bool show) { (void)show; }

    // The left button went down this frame.
    bool LeftPressed() const;
    // The key went down this frame.
    bool KeyPressed(int key) const;
    // The key went down this frame or is held.
    bool KeyDown(int key) const;
};

// No mouse, nothing down, no modifiers, the system cursor shown.
class CNoInput final : public CInputSource {
public:
    bool GetMousePos(int32_t&, int32_t&) const override { return false; }
    void SetMousePos(int32_t, int32_t) override { }
    int32_t GetButtonState(int) const override { return 0; }
    bool IsDoubleClicked(int) const override { return false; }
    int32_t GetKeyState(int) const override { return 0; }
    int GetModifiers() const override { return 0; }
    wchar_t GetTypedChar(int) const override { return 0; }
    bool IsSystemCursorShown() const override { return true; }
};

// The keys of another source (not owned; it must outlive this one) and no mouse: for a frame in
// which the mouse belongs to the interface over the room while the keys are still the room's.
class CKeysOnlyInput final : public CInputSource {
public:
    explicit CKeysOnlyInput(const CInputSource& keys) : m_keys(keys) { }

    bool GetMousePos(int32_t&, int32_t&) const override { return false; }
    void SetMousePos(int32_t, int32_t) override { }
    int32_t GetButtonState(int) const override { return 0; }
    bool IsDoubleClicked(int) const override { return false; }
    int32_t GetKeyState(int key) const override { return m_keys.GetKeyState(key); }
    int GetModifiers() const override { return m_keys.GetModifiers(); }
    wchar_t GetTypedChar(int key) const override { return m_keys.GetTypedChar(key); }
    bool IsSystemCursorShown() const override { return m_keys.IsSystemCursorShown(); }

private:
    const CInputSource& m_keys;
};

// An engine input server as a source (not owned; it must outlive the source). A null server
// reads as CNoInput does.
class CInputServerSource final : public CInputSource {
public:
    explicit CInputServerSource(aInputServer* server) : m_server(server) { }

    bool GetMousePos(int32_t& x, int32_t& y) const override;
    void SetMousePos(int32_t x, int32_t y) override;
    int32_t GetButtonState(int button) const override;
    bool IsDoubleClicked(int button) const override;
    int32_t GetKeyState(int key) const override;
    int GetModifiers() const override;
    wchar_t GetTypedChar(int key) const override;
    bool IsSystemCursorShown() const override;
    void ShowSystemCursor(bool show) override;

    aInputServer* GetServer() const { return m_server; }

private:
    aInputServer* m_server;
};

// The application's input server as it is at each call (CNoInput's answers without an
// application or a server). Only for rooms whose rooms manager was handed no source yet.
CInputSource& ApplicationInputSource();
