// input: the keyboard and the mouse as the engine's input server reads them, once per frame. Keys
// are numbered as the engine numbers them (1 Esc, 2-11 digits, 28 Return, 0x38 Left Alt, 0xB7
// Print Screen, 200/203/205/208 arrows, ...); a key byte has 0x80 set while the key is down. The
// window's event pump feeds events in (feedEvent): every press and release of a key or a mouse
// button is kept until a read has reported it, so that a press let go before the next frame
// still reads as down for one read and up on the read after, and wheel notches add up until read.
// A key's press also carries what it typed through the desktop's keyboard layout, so that text
// follows the player's keyboard while the keys keep their places. Main thread only.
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

// What a key's press typed, by key number: the one character the desktop's keyboard layout made
// of the key with the modifiers held and a dead key pressed before it. 0 when the press typed
// nothing (the keys that act: arrows, Enter, Escape, Backspace, Delete, Tab; a chord with Ctrl; a
// dead key). kTypedByPosition for a press that came without the desktop's word on it (a test's,
// or a source that does not know the layout): the key's place on a US keyboard decides.
using KeyTexts = std::array<char32_t, kKeyCount>;
constexpr char32_t kTypedByPosition = 0xFFFFFFFFu;

struct MouseState {
    int32_t x = 0;     // cursor in the window's client coordinates (window points)
    int32_t y = 0;
    int32_t wheel = 0; // movement since the last read, kWheelNotch per notch
    std::array<uint8_t, 3> buttons{}; // left, right, middle; kDown while held
};

// Presses and releases kept per device (keyboard, mouse) until read. Enough for a burst of quick
// clicks or keys within one frame; beyond it the oldest gives way, so a flood of events costs
// neither memory nor frames of delay without limit, and the state the events end in is always the
// one reported.
constexpr int kMaxPendingEvents = 32;

// The engine key number of an SDL scancode; 0 for keys the engine has no number for.
uint8_t keyFromScancode(int scancode);

// The 256 key bytes now: SDL's held keys, then consumePending. `texts`, when given, gets what
// each key whose press the read takes typed (0 for every other key, and for a key found down
// with no press waiting).
void readKeyboard(KeyBytes& keys, KeyTexts* texts = nullptr);

// The mouse now: position and buttons from SDL, then consumePending.
MouseState readMouse();

// Turns the devices' state as it is now into what this read reports. The presses and releases
// the pump took are read in the order they came, the keyboard's and the mouse's as one stream: a
// read takes them up to and with the next press, and never two of one key or button, and an edge
// of one device waits while one of the other that came before it waits. A key pressed and let go
// between two frames so reads down once and up on the read after; a press reads with every other
// key as it was when the press came (a modifier let go right after another key was pressed still
// reads down with it); and a key typed right after a click reads once the click's release has,
// as the player made them. A key or button whose next press or release waits reads as the last
// one taken left it; one with nothing pending keeps the state given (the device is believed, so
// an event lost while the window was in the background cannot leave a key stuck).
// When a read takes a mouse button's press or release, the position is the one it happened at, so
// that a quick click lands where it was made even if the mouse moved on before the frame. A press
// made away from where the last read put the pointer waits one read, which puts the pointer there
// with the button still up: the engine finds what is under the pointer from the frame before, and
// the press lands on that. The wheel movement fed since the last read is added.
void consumePending(KeyBytes& keys, KeyTexts* texts = nullptr);
void consumePending(MouseState& mouse);

// Takes the events the readers need: key presses and releases (by key number; repeats of a held
// key are not presses), the text the desktop made of a press, mouse button presses and releases
// of the left, right and middle buttons, and the wheel. Other events are ignored. The window's
// event pump passes every event it takes.
void feedEvent(const SDL_Event& event);
// What feedEvent does for each kind, for pumps and tests without SDL events. A press of a key or
// button that is already down, or a release of one that is up, changes nothing. `typed` is what
// a key's press typed (keyTyped may still give it). Buttons are 0 left, 1 right, 2 middle; the
// position is in window client coordinates.
void keyEdge(uint8_t key, bool down, char32_t typed = kTypedByPosition);
// The desktop's text for the key press fed last (it comes right after the press): that press
// typed `ch`, if it still waits to be read and typed nothing yet. Text that follows anything
// else (a held key's repeat, a key the engine has no number for) is dropped.
void keyTyped(char32_t ch);
void buttonEdge(int button, bool down, int32_t x, int32_t y);
void addWheel(int32_t delta);

// Forgets pending presses, releases and wheel movement (the application lost the foreground).
void clearPending();

} // namespace platform::input
