// aKey: the engine's key numbers by name (the numbers aInputServer::GetKeyState takes and the
// platform layer maps the keyboard to), their script names, and the modifier bits the engine and
// the GUI share. Code above the engine names a key here instead of writing its number.
#pragma once

#include <string_view>

namespace aKey {

constexpr int kNone = 0;
constexpr int kEscape = 0x01;
constexpr int k1 = 0x02;
constexpr int k2 = 0x03;
constexpr int k3 = 0x04;
constexpr int k4 = 0x05;
constexpr int k5 = 0x06;
constexpr int k6 = 0x07;
constexpr int k7 = 0x08;
constexpr int k8 = 0x09;
constexpr int k9 = 0x0A;
constexpr int k0 = 0x0B;
constexpr int kMinus = 0x0C;
constexpr int kEquals = 0x0D;
constexpr int kBackspace = 0x0E;
constexpr int kTab = 0x0F;
constexpr int kQ = 0x10;
constexpr int kW = 0x11;
constexpr int kE = 0x12;
constexpr int kR = 0x13;
constexpr int kT = 0x14;
constexpr int kY = 0x15;
constexpr int kU = 0x16;
constexpr int kI = 0x17;
constexpr int kO = 0x18;
constexpr int kP = 0x19;
constexpr int kLeftBracket = 0x1A;
constexpr int kRightBracket = 0x1B;
constexpr int kReturn = 0x1C;
constexpr int kLeftCtrl = 0x1D;
constexpr int kA = 0x1E;
constexpr int kS = 0x1F;
constexpr int kD = 0x20;
constexpr int kF = 0x21;
constexpr int kG = 0x22;
constexpr int kH = 0x23;
constexpr int kJ = 0x24;
constexpr int kK = 0x25;
constexpr int kL = 0x26;
constexpr int kSemicolon = 0x27;
constexpr int kApostrophe = 0x28;
constexpr int kGrave = 0x29;
constexpr int kLeftShift = 0x2A;
constexpr int kBackslash = 0x2B;
constexpr int kZ = 0x2C;
constexpr int kX = 0x2D;
constexpr int kC = 0x2E;
constexpr int kV = 0x2F;
constexpr int kB = 0x30;
constexpr int kN = 0x31;
constexpr int kM = 0x32;
constexpr int kComma = 0x33;
constexpr int kPeriod = 0x34;
constexpr int kSlash = 0x35;
constexpr int kRightShift = 0x36;
constexpr int kPadMultiply = 0x37;
constexpr int kLeftAlt = 0x38;
constexpr int kSpace = 0x39;
constexpr int kCapsLock = 0x3A;
constexpr int kF1 = 0x3B;
constexpr int kF2 = 0x3C;
constexpr int kF3 = 0x3D;
constexpr int kF4 = 0x3E;
constexpr int kF5 = 0x3F;
constexpr int kF6 = 0x40;
constexpr int kF7 = 0x41;
constexpr int kF8 = 0x42;
constexpr int kF9 = 0x43;
constexpr int kF10 = 0x44;
constexpr int kNumLock = 0x45;
constexpr int kScrollLock = 0x46;
constexpr int kPad7 = 0x47;
constexpr int kPad8 = 0x48;
constexpr int kPad9 = 0x49;
constexpr int kPadMinus = 0x4A;
constexpr int kPad4 = 0x4B;
constexpr int kPad5 = 0x4C;
constexpr int kPad6 = 0x4D;
constexpr int kPadPlus = 0x4E;
constexpr int kPad1 = 0x4F;
constexpr int kPad2 = 0x50;
constexpr int kPad3 = 0x51;
constexpr int kPad0 = 0x52;
constexpr int kPadPeriod = 0x53;
constexpr int kF11 = 0x57;
constexpr int kF12 = 0x58;
constexpr int kPadEnter = 0x9C;
constexpr int kRightCtrl = 0x9D;
constexpr int kPadDivide = 0xB5;
constexpr int kPrintScreen = 0xB7;
constexpr int kRightAlt = 0xB8;
constexpr int kPause = 0xC5;
constexpr int kHome = 0xC7;
constexpr int kUp = 0xC8;
constexpr int kPageUp = 0xC9;
constexpr int kLeft = 0xCB;
constexpr int kRight = 0xCD;
constexpr int kEnd = 0xCF;
constexpr int kDown = 0xD0;
constexpr int kPageDown = 0xD1;
constexpr int kInsert = 0xD2;
constexpr int kDelete = 0xD3;
constexpr int kLeftWin = 0xDB;
constexpr int kRightWin = 0xDC;
constexpr int kApps = 0xDD;

// Modifier bits: held keys (either side) and the lock keys' toggle states. The GUI's kMod* flags
// have the same values.
constexpr int kModShift = 1;
constexpr int kModCtrl = 2;
constexpr int kModAlt = 4;
constexpr int kModCapsLock = 8;
constexpr int kModScrollLock = 16;
constexpr int kModNumLock = 32;

// kModShift, kModCtrl and kModAlt for the modifier keys `down(key)` reports down, either side.
template <class Down> int HeldModifiers(Down down)
{
    int bits = 0;
    if (down(kLeftShift) || down(kRightShift))
        bits |= kModShift;
    if (down(kLeftCtrl) || down(kRightCtrl))
        bits |= kModCtrl;
    if (down(kLeftAlt) || down(kRightAlt))
        bits |= kModAlt;
    return bits;
}

// The character a key types on a US keyboard with the Shift (kModShift) and Caps Lock
// (kModCapsLock) bits of `modifiers`: printable ASCII, or 0 for a key that types none (the keypad,
// Enter, Tab, Backspace, the function keys) or none with that Shift. Caps Lock swaps the case of
// letters; Ctrl and Alt change nothing. What a key types where nothing tells the desktop's
// layout.
char UsLayoutChar(int key, int modifiers);
// What a key's press typed, for text written in Latin letters: a letter of another alphabet
// (Greek, Cyrillic and the scripts after them) becomes the key's UsLayoutChar, so that the player
// of such a layout writes it without switching layouts, as the game always let them; anything
// else stays.
wchar_t LatinTyped(wchar_t typed, int key, int modifiers);

// The upper-case script name of a key number ("ESCAPE", "A", "7", "F12", "LSHIFT", "PAD0"); ""
// for numbers no key has.
std::string_view Name(int key);
// The key number of a script name: every name Name gives, and "SHIFT", "CTRL", "ALT" (the left
// keys), "ENTER" and "ESC"; upper case only. 0 for any other text.
int Named(std::string_view name);

} // namespace aKey
