#include "platform/input.h"

#include <map>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace platform::input;

TEST(InputKeys, ScancodesMapToTheEngineKeyNumbers)
{
    const struct {
        int scancode;
        int key;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52},
        {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55},
        {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69},
        {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78},
        {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
        // Keys the engine has no number for, and values outside SDL's range.
        {SDL_SCANCODE_F13, 0}, {SDL_SCANCODE_UNKNOWN, 0}, {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key, keyFromScancode(c.scancode)) << "scancode " << c.scancode;

    // Every engine key comes from one scancode only, so no two keys read as one.
    std::map<int, int> owner;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (const int key = keyFromScancode(scancode)) {
            EXPECT_TRUE(owner.emplace(key, scancode).second)
                << "key " << key << " from scancodes " << owner[key] << " and " << scancode;
        }
    EXPECT_EQ(83u + 2 + 19, owner.size()); // 1-83, F11 and F12, 19 extended keys
}

TEST(InputKeys, APressBetweenTwoReadsIsSeenOnce)
{
    clearPending();
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;
    feedEvent(down);
    SDL_Event up = down; // let go before the frame reads: the held state alone would miss it
    up.type = SDL_KEYUP;
    feedEvent(up);

    KeyBytes keys{};
    readKeyboard(keys);
    EXPECT_EQ(kDown, keys[KeyPrintScreen]);
    EXPECT_EQ(0, keys[KeyReturn]);
    readKeyboard(keys);
    EXPECT_EQ(0, keys[KeyPrintScreen]);

    latchKey(KeyReturn);
    clearPending();
    readKeyboard(keys);
    EXPECT_EQ(0, keys[KeyReturn]);
}

TEST(InputMouse, WheelMovementAddsUpUntilRead)
{
    clearPending();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    feedEvent(wheel);
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED; // natural scrolling: the notch counts backwards
    feedEvent(wheel);
    EXPECT_EQ(kWheelNotch, readMouse().wheel);
    EXPECT_EQ(0, readMouse().wheel);

    addWheel(-kWheelNotch);
    addWheel(-kWheelNotch);
    EXPECT_EQ(-2 * kWheelNotch, readMouse().wheel);

    addWheel(INT32_MAX);
    addWheel(INT32_MAX);
    EXPECT_EQ(INT32_MAX, readMouse().wheel);
}
