// keyboard: the system's keyboard state beyond the key bytes the input server polls: the toggle
// states of the three lock keys and the double-click time. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::keyboard {

// The lock keys' toggle states (on/off), not whether the keys are held down.
struct ToggleState {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// The toggle states now.
ToggleState toggleState();
// Sets the toggle states the system reports from now on (until the next real lock-key press);
// used by tests and by code that must restore a known state.
void setToggleState(const ToggleState& state);

// Two clicks within this many milliseconds count as one multi-click.
uint32_t doubleClickTimeMs();

// Whether the window system's keymap puts the Russian letters on the letter keys (й on Q, ы on S).
bool russianLetterKeys();
// Makes russianLetterKeys() answer `value` instead of asking the window system; nullopt asks it again.
// For tests, which cannot switch the desktop's layout.
void overrideRussianLetterKeys(std::optional<bool> value);

} // namespace platform::keyboard
