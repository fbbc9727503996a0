/*
 * Turns key numbers into text by folding keypad digits onto the main-row keys first, then asking
 * either the GUI server or the input source what the key gives.
 */
#include "Seekplay/Puzzles/Keyboard.h"

#include "Seekplay/InputSource.h"
#include "gui/a_guiserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"
#include "util/a_string.h"

#include <string>

namespace {

// The keypad digits and the main-row keys of the same digits.
struct KeypadDigit {
    int pad;
    int row;
};
constexpr KeypadDigit kKeypadDigits[] = { { aKey::kPad7, aKey::k7 }, { aKey::kPad8, aKey::k8 },
    { aKey::kPad9, aKey::k9 }, { aKey::kPad4, aKey::k4 }, { aKey::kPad5, aKey::k5 },
    { aKey::kPad6, aKey::k6 }, { aKey::kPad1, aKey::k1 }, { aKey::kPad2, aKey::k2 },
    { aKey::kPad3, aKey::k3 }, { aKey::kPad0, aKey::k0 } };

// The keypad key's digit key, or the key itself.
int MainRowKey(int key)
{
    for (const KeypadDigit& digit : kKeypadDigits)
        if (digit.pad == key)
            return digit.row;
    // Returning the key unchanged is what lets TypedText tell a keypad digit from the rest.
    return key;
}

} // namespace

int GetKeyModifiers(const CInputSource& input)
{
    return input.GetModifiers();
}

char ScanCodeToChar(int key, int modifiers)
{
    return GUI::Server::ScanCodeToChar(
        MainRowKey(key), modifiers & (aKey::kModShift | aKey::kModCapsLock));
}

std::string TypedText(const CInputSource& input, int key)
{
    // A key that maps elsewhere is a keypad digit; passing no modifiers keeps a held Shift from
    // turning its digit into a symbol.
    if (MainRowKey(key) != key)
        return std::string(1, ScanCodeToChar(key, 0));
    const wchar_t typed = aKey::LatinTyped(input.GetTypedChar(key), key, GetKeyModifiers(input));
    return StrWideToCp1251(StrCp1251Spelling(typed));
}

bool AnyKeyTyped(const CInputSource& input)
{
    for (int key = 0; key < 255; ++key)
        if (input.GetKeyState(key) == INPUT_PRESSED && !TypedText(input, key).empty())
            return true;
    return false;
}
