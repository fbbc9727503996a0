// input: the keyboard and the mouse as the engine's input server reads them, once per frame. Keys
// are numbered as the engine numbers them (1 Esc, 2-11 digits, 28 Return, 0x38 Left Alt, 0xB7
// Print Screen, 200/203/205/208 arrows, ...); a key byte has 0x80 set while the key is down. The
// window's event pump feeds events in (feedEvent), so that a key pressed and let go between two
// reads still reads as down once, and wheel notches add up until read.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

union SDL_Event;

namespace platform::input {

constexpr int kKeyCount = 256;
constexpr uint8_t kDown = 0x80;
// Wheel movement of one notch, away from the user positive.
constexpr int32_t kWheelNotch = 120;

// Engine key numbers the frame itself looks at.
enum Key : uint8_t {
    KeyEscape = 0x01,
    KeyReturn = 0x1C,
    KeyLeftAlt = 0x38,
    KeyPrintScreen = 0xB7,
    KeyRightAlt = 0xB8,
};

using KeyBytes = std::array<uint8_t, kKeyCount>;

struct MouseState {
    int32_t x = 0;     // cursor in the window's client coordinates (window points)
    int32_t y = 0;
    int32_t wheel = 0; // movement since the last read, kWheelNotch per notch
    std::array<uint8_t, 3> buttons{}; // left, right, middle; kDown while held
};

// The engine key number of an SDL scancode; 0 for keys the engine has no number for.
uint8_t keyFromScancode(int scancode);

// The 256 key bytes now: a key is down when SDL holds it down or when a key-down for it was fed
// since the last read (the latch is cleared by this read).
void readKeyboard(KeyBytes& keys);

// The mouse now: position and buttons from SDL, and the wheel movement fed since the last read
// (cleared by this read).
MouseState readMouse();

// Takes the events the readers need: key-down (latched by key number) and mouse wheel. Other
// events are ignored. The window's event pump passes every event it takes.
void feedEvent(const SDL_Event& event);
// What feedEvent does for a key-down and a wheel event, for pumps and tests without SDL events.
void latchKey(uint8_t key);
void addWheel(int32_t delta);

// Forgets latched keys and wheel movement (the application lost the foreground).
void clearPending();

} // namespace platform::input
