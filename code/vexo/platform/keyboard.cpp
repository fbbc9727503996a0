#include "platform/keyboard.h"

#include <SDL.h>

namespace platform::keyboard {

namespace {
// The desktop's setting is not available through SDL; this is the usual default.
constexpr uint32_t kDoubleClickTimeMs = 500;
constexpr int kLockMask = KMOD_CAPS | KMOD_NUM | KMOD_SCROLL;

std::optional<bool>& russianOverride()
{
    static std::optional<bool> value;
    return value;
}

// The keymap may report a letter in either case.
bool keyTypes(SDL_Scancode scancode, SDL_Keycode lower)
{
    const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    return key == lower || key == lower - 0x20;
}
} // namespace

ToggleState toggleState()
{
    const int mods = SDL_GetModState();
    ToggleState state;
    state.capsLock = (mods & KMOD_CAPS) != 0;
    state.numLock = (mods & KMOD_NUM) != 0;
    state.scrollLock = (mods & KMOD_SCROLL) != 0;
    return state;
}

void setToggleState(const ToggleState& state)
{
    int mods = SDL_GetModState() & ~kLockMask;
    if (state.capsLock)
        mods |= KMOD_CAPS;
    if (state.numLock)
        mods |= KMOD_NUM;
    if (state.scrollLock)
        mods |= KMOD_SCROLL;
    SDL_SetModState(static_cast<SDL_Keymod>(mods));
}

uint32_t doubleClickTimeMs() { return kDoubleClickTimeMs; }

bool russianLetterKeys()
{
    if (russianOverride())
        return *russianOverride();
    // Other Cyrillic layouts put other letters on these keys (і on S, љ on Q), so a single
    // "is it Cyrillic" test would give them Russian letters they never typed.
    return keyTypes(SDL_SCANCODE_Q, 0x439) && keyTypes(SDL_SCANCODE_S, 0x44B);
}

void overrideRussianLetterKeys(std::optional<bool> value) { russianOverride() = value; }

} // namespace platform::keyboard
