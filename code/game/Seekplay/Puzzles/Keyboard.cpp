#include "Seekplay/Puzzles/Keyboard.h"

#include "Seekplay/InputSource.h"
#include "gui/a_guiserver.h"
#include "kernel/a_keys.h"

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

} // namespace

int GetKeyModifiers(const CInputSource& input)
{
    return input.GetModifiers();
}

char ScanCodeToChar(int key, int modifiers)
{
    for (const KeypadDigit& digit : kKeypadDigits) {
        if (digit.pad == key) {
            key = digit.row;
            break;
        }
    }
    return GUI::Server::ScanCodeToChar(key, modifiers & (aKey::kModShift | aKey::kModCapsLock));
}
