// Keys to text for the puzzle kit and the rooms that type: the modifier bits of this frame, the
// character a key gives on the US layout, and the one a press typed through the player's layout.
// Keys are aKey numbers read from the room's input source.
#pragma once

#include <string>

class CInputSource;

// The modifier bits (aKey::kModShift ...): 1 Shift (either side) pressed this frame or held, 2
// Ctrl, 4 Alt; 8, 16, 32 the toggle states of Caps Lock, Scroll Lock and Num Lock.
int GetKeyModifiers(const CInputSource& input);
// The character a key gives on the US layout, or 0. The keypad digits give their digits whatever
// Num Lock says; Caps Lock changes the case of letters; Ctrl and Alt change nothing.
char ScanCodeToChar(int key, int modifiers);
// What the key's last press typed, as the game's 8-bit text (Windows-1251) writes it: the
// keypad's digits whatever Num Lock says; else what the player's keyboard layout typed, where a
// letter of another alphabet than the Latin one is the key's US character (the puzzles are
// answered in Latin letters, whatever layout the player writes with) and a Latin letter the code
// page lacks is the letter or letters a reader takes for it (StrCp1251Spelling: ö -> "o",
// ß -> "ss"); "" for a press that typed nothing the code page can write.
std::string TypedText(const CInputSource& input, int key);
// Whether a key pressed this frame typed a character (TypedText): a page or an error shown over a
// field closes on it, so that the player who types on finds the key in the field.
bool AnyKeyTyped(const CInputSource& input);
