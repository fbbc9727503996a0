// aInputServer: keyboard and mouse, polled once per frame by the main loop. Every key (engine key
// numbers, platform/input.h) and the three mouse buttons carry a four-valued state the rest of
// the system polls; the cursor position is kept in back-buffer pixels whatever the window size.
// It also chooses between the system cursor and a custom cursor animation that the graphics
// server draws. One instance, created after the graphics server, deleted through
// aApplication::DeleteInputServer. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/input.h"
#include "util/a_timer.h"

class aSprite;

// Input states of keys and buttons.
enum aInputState : int32_t {
    INPUT_UP = 0,
    INPUT_RELEASED = 1, // let go this frame
    INPUT_PRESSED = 2,  // pushed this frame
    INPUT_HELD = 3,
};

class aInputServer {
public:
    static constexpr int kKeyCount = platform::input::kKeyCount;
    static constexpr int kButtonCount = 3; // left, right, middle
    // Two presses at one pixel within this time make a double click (ms).
    static constexpr int32_t kDoubleClickMs = 500;

    // Where the raw device state comes from: the platform's keyboard and mouse by default; tests
    // put a scripted source in. Positions are window client coordinates.
    class Devices {
    public:
        virtual ~Devices() = default;
        // Answer false when the device could not be read (every key or button then reads up).
        virtual bool readKeyboard(platform::input::KeyBytes& keys) = 0;
        virtual bool readMouse(platform::input::MouseState& mouse) = 0;
        // What each key pressed in the last readKeyboard typed (platform/input.h). A source
        // that does not know the desktop's keyboard layout leaves it to the key's place.
        virtual void readTexts(platform::input::KeyTexts& texts)
        {
            texts.fill(platform::input::kTypedByPosition);
        }
    };

    // Registers in the application object (logged when there is none) and starts with every key
    // and button up, the system cursor shown and no custom cursor.
    aInputServer();
    // Unregisters and deletes the custom cursor.
    ~aInputServer();
    aInputServer(const aInputServer&) = delete;
    aInputServer& operator=(const aInputServer&) = delete;

    // Replaces the device source (null restores the platform's).
    void SetDevices(std::unique_ptr<Devices> devices);

    // Reads both devices and steps every state; nothing changes while the application is
    // inactive. Then the cursor position and the wheel movement of this frame.
    void Update();

    // The state of a key (engine key number) or a mouse button; 0 for numbers out of range.
    int32_t GetKeyState(int key) const;
    int32_t GetMouseButtonState(int button) const;
    // Pressed this frame or held.
    bool IsKeyDown(int key) const;
    bool IsMouseButtonDown(int button) const;
    // Some key / button is in state 2.
    bool AnyKeyPressed() const;
    bool AnyMouseButtonPressed() const;
    // True only in the frame of the second press of a double click.
    bool IsDoubleClicked(int button) const;
    // The character the key's last press typed through the desktop's keyboard layout (kept while
    // the key is held, so that a repeat types it again); 0 for none. A press from a source that
    // does not know the layout types the key's character on a US keyboard under this frame's
    // Shift and Caps Lock.
    wchar_t GetTypedChar(int key) const;
    // aKey::kModShift, kModCtrl and kModAlt from the key states of this frame (either side), and
    // the lock bits from the keys' toggle states.
    int GetModifierFlags() const;

    // Cursor in back-buffer pixels.
    void GetMousePos(int32_t& x, int32_t& y) const;
    // Moves the cursor to a back-buffer position (the system pointer follows).
    void SetMousePos(int32_t x, int32_t y);
    // Wheel movement of this frame, 120 per notch, positive away from the user.
    int32_t GetWheelDelta() const { return m_mouse.wheel; }

    // Shows or hides the system cursor; with reset, every button state and double-click record
    // starts afresh.
    void ShowSystemCursor(bool show, bool resetButtons);
    bool IsSystemCursorShown() const { return m_systemCursorShown; }

    // A custom cursor from the sprite's frames with the hot spot in sprite pixels. A null sprite
    // removes the custom cursor; the same sprite again keeps it and only moves the hot spot.
    void SetCursorImage(const aSprite* sprite, int16_t hotX, int16_t hotY);
    // Back to a system cursor of the given shape id (0x7F00 is the arrow).
    void SetCursorShape(uint32_t cursorId);
    int16_t GetHotSpotX() const { return m_hotX; }
    int16_t GetHotSpotY() const { return m_hotY; }

private:
    struct DoubleClick {
        bool clicked = false;
        bool waiting = false; // the first press was let go, the second is awaited
        int32_t timerMs = -1; // -1 when idle
        int32_t x = 0;
        int32_t y = 0;
    };

    void UpdateKeyboard();
    void UpdateMouse(uint32_t dtMs);
    void UpdateCursorPos();
    void ResetMouse();
    void RemoveCustomCursor();
    // Lets the application decide again whether the system pointer shows.
    void RefreshCursor() const;

    std::unique_ptr<Devices> m_devices;
    std::array<int32_t, kKeyCount> m_keys{};
    std::array<int32_t, kButtonCount> m_buttons{};
    std::array<DoubleClick, kButtonCount> m_doubleClicks{};
    platform::input::KeyBytes m_keyBytes{};
    platform::input::KeyTexts m_keyTexts{};
    std::array<char32_t, kKeyCount> m_typed{}; // by key: what its last press typed
    platform::input::MouseState m_mouse{};
    bool m_systemCursorShown = true;
    const aSprite* m_cursorImage = nullptr; // remembered to tell a new image from the same one
    int16_t m_hotX = 0;
    int16_t m_hotY = 0;
    int32_t m_cursorX = 0; // back-buffer pixels
    int32_t m_cursorY = 0;
    aTimer m_timer; // restarted at the end of every Update
};

// One step of an input state by the device's down bit.
int32_t a_stepInputState(int32_t state, bool down);
