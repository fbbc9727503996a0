/*
 * Translates engine key numbers to names and back, and to the characters of a US keyboard, from
 * two constant tables. Name and Named search one list in opposite directions, so its order decides
 * which name a key gets. UsLayoutChar indexes arrays filled at compile time, and LatinTyped falls
 * back on it when a key typed a character of another alphabet. Nothing here changes at run time.
 */
#include "kernel/a_keys.h"

namespace aKey {

namespace {

struct Entry {
    int key;
    std::string_view name;
};

// Names first, then the aliases Named also accepts (Name gives the first entry of a key).
constexpr Entry kEntries[] = {
    {kEscape, "ESCAPE"}, {k1, "1"}, {k2, "2"}, {k3, "3"}, {k4, "4"}, {k5, "5"}, {k6, "6"},
    {k7, "7"}, {k8, "8"}, {k9, "9"}, {k0, "0"}, {kMinus, "MINUS"}, {kEquals, "EQUALS"},
    {kBackspace, "BACKSPACE"}, {kTab, "TAB"}, {kQ, "Q"}, {kW, "W"}, {kE, "E"}, {kR, "R"},
    {kT, "T"}, {kY, "Y"}, {kU, "U"}, {kI, "I"}, {kO, "O"}, {kP, "P"},
    {kLeftBracket, "LBRACKET"}, {kRightBracket, "RBRACKET"}, {kReturn, "RETURN"},
    {kLeftCtrl, "LCTRL"}, {kA, "A"}, {kS, "S"}, {kD, "D"}, {kF, "F"}, {kG, "G"}, {kH, "H"},
    {kJ, "J"}, {kK, "K"}, {kL, "L"}, {kSemicolon, "SEMICOLON"}, {kApostrophe, "APOSTROPHE"},
    {kGrave, "GRAVE"}, {kLeftShift, "LSHIFT"}, {kBackslash, "BACKSLASH"}, {kZ, "Z"}, {kX, "X"},
    {kC, "C"}, {kV, "V"}, {kB, "B"}, {kN, "N"}, {kM, "M"}, {kComma, "COMMA"},
    {kPeriod, "PERIOD"}, {kSlash, "SLASH"}, {kRightShift, "RSHIFT"},
    {kPadMultiply, "PADMULTIPLY"}, {kLeftAlt, "LALT"}, {kSpace, "SPACE"},
    {kCapsLock, "CAPSLOCK"}, {kF1, "F1"}, {kF2, "F2"}, {kF3, "F3"}, {kF4, "F4"}, {kF5, "F5"},
    {kF6, "F6"}, {kF7, "F7"}, {kF8, "F8"}, {kF9, "F9"}, {kF10, "F10"}, {kNumLock, "NUMLOCK"},
    {kScrollLock, "SCROLLLOCK"}, {kPad7, "PAD7"}, {kPad8, "PAD8"}, {kPad9, "PAD9"},
    {kPadMinus, "PADMINUS"}, {kPad4, "PAD4"}, {kPad5, "PAD5"}, {kPad6, "PAD6"},
    {kPadPlus, "PADPLUS"}, {kPad1, "PAD1"}, {kPad2, "PAD2"}, {kPad3, "PAD3"}, {kPad0, "PAD0"},
    {kPadPeriod, "PADPERIOD"}, {kF11, "F11"}, {kF12, "F12"}, {kPadEnter, "PADENTER"},
    {kRightCtrl, "RCTRL"}, {kPadDivide, "PADDIVIDE"}, {kPrintScreen, "PRINTSCREEN"},
    {kRightAlt, "RALT"}, {kPause, "PAUSE"}, {kHome, "HOME"}, {kUp, "UP"}, {kPageUp, "PAGEUP"},
    {kLeft, "LEFT"}, {kRight, "RIGHT"}, {kEnd, "END"}, {kDown, "DOWN"},
    {kPageDown, "PAGEDOWN"}, {kInsert, "INSERT"}, {kDelete, "DELETE"}, {kLeftWin, "LWIN"},
    {kRightWin, "RWIN"}, {kApps, "APPS"},
    // Aliases.
    {kLeftShift, "SHIFT"}, {kLeftCtrl, "CTRL"}, {kLeftAlt, "ALT"}, {kReturn, "ENTER"},
    {kEscape, "ESC"},
};

// The characters of the US layout by key, without and with Shift (0: none).
struct UsChars {
    char plain[256] = {};
    char shifted[256] = {};
    constexpr UsChars()
    {
        struct Row {
            int key;
            char plain;
            char shifted;
        };
        constexpr Row rows[] = {
            {k1, '1', '!'}, {k2, '2', '@'}, {k3, '3', '#'}, {k4, '4', '$'}, {k5, '5', '%'},
            {k6, '6', '^'}, {k7, '7', '&'}, {k8, '8', '*'}, {k9, '9', '('}, {k0, '0', ')'},
            {kMinus, '-', '_'}, {kEquals, '=', '+'},
            {kQ, 'q', 'Q'}, {kW, 'w', 'W'}, {kE, 'e', 'E'}, {kR, 'r', 'R'}, {kT, 't', 'T'},
            {kY, 'y', 'Y'}, {kU, 'u', 'U'}, {kI, 'i', 'I'}, {kO, 'o', 'O'}, {kP, 'p', 'P'},
            {kLeftBracket, '[', '{'}, {kRightBracket, ']', '}'},
            {kA, 'a', 'A'}, {kS, 's', 'S'}, {kD, 'd', 'D'}, {kF, 'f', 'F'}, {kG, 'g', 'G'},
            {kH, 'h', 'H'}, {kJ, 'j', 'J'}, {kK, 'k', 'K'}, {kL, 'l', 'L'},
            {kSemicolon, ';', ':'}, {kApostrophe, '\'', '"'}, {kGrave, '`', '~'},
            {kBackslash, '\\', '|'},
            {kZ, 'z', 'Z'}, {kX, 'x', 'X'}, {kC, 'c', 'C'}, {kV, 'v', 'V'}, {kB, 'b', 'B'},
            {kN, 'n', 'N'}, {kM, 'm', 'M'},
            {kComma, ',', '<'}, {kPeriod, '.', '>'}, {kSlash, '/', '?'},
            {kSpace, ' ', 0},
        };
        // Runs during compilation, so a row whose key lies outside 0 to 255 fails to build instead
        // of writing past the arrays. Keys without a row keep 0, which callers read as no
        // character.
        for (const Row& r : rows) {
            plain[r.key] = r.plain;
            shifted[r.key] = r.shifted;
        }
    }
};
constexpr UsChars kUsChars;

} // namespace

char UsLayoutChar(int key, int modifiers)
{
    if (key < 0 || key > 255)
        return 0;
    char c = (modifiers & kModShift) ? kUsChars.shifted[key] : kUsChars.plain[key];
    // Caps Lock flips the case of letters alone, after Shift has chosen the column: A with Caps
    // Lock gives 0x61 ^ 0x20 = 0x41, 'A', and with Shift as well 'A' turns back into 'a'. The 1
    // key stays '1'.
    if ((modifiers & kModCapsLock) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        c = static_cast<char>(c ^ 0x20);
    return c;
}

// Replaces a character by what the same key gives on a US keyboard when it falls in the ranges
// below: Cyrillic 0x444 typed on kA without modifiers becomes 'a'. Accented Latin such as 0xE9
// passes unchanged, as does 0x1E00 to 0x1EFF between the two ranges. A replaced character becomes
// 0 when the key has no US character.
wchar_t LatinTyped(wchar_t typed, int key, int modifiers)
{
    // From Greek up to the Latin additions, and the Greek additions after them.
    const bool otherAlphabet
        = (typed >= 0x370 && typed < 0x1E00) || (typed >= 0x1F00 && typed < 0x2000);
    return otherAlphabet ? static_cast<unsigned char>(UsLayoutChar(key, modifiers)) : typed;
}

std::string_view Name(int key)
{
    if (key == kNone)
        return {};
    // The first match wins, so aliases must stay behind the main names: kLeftShift gives "LSHIFT",
    // not "SHIFT". The view points at a string literal and stays valid for the whole run.
    for (const Entry& entry : kEntries)
        if (entry.key == key)
            return entry.name;
    return {};
}

int Named(std::string_view name)
{
    if (name.empty())
        return kNone;
    // The comparison is exact, so "escape" finds nothing and gives kNone. An alias does not
    // survive a round trip: "ENTER" gives kReturn, whose Name is "RETURN".
    for (const Entry& entry : kEntries)
        if (entry.name == name)
            return entry.key;
    return kNone;
}

} // namespace aKey
