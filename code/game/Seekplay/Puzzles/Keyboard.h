// Keys to text for the puzzle kit and the rooms that type: the modifier bits of this frame and the
// character a key gives on the US layout. Keys are aKey numbers read from the room's input source.
#pragma once

class CInputSource;

// The modifier bits (aKey::kModShift ...): 1 Shift (either side) pressed this frame or held, 2
// Ctrl, 4 Alt; 8, 16, 32 the toggle states of Caps Lock, Scroll Lock and Num Lock.
int GetKeyModifiers(const CInputSource& input);
// The character a key gives on the US layout, or 0. The keypad digits give their digits whatever
// Num Lock says; Caps Lock changes the case of letters; Ctrl and Alt change nothing.
char ScanCodeToChar(int key, int modifiers);
