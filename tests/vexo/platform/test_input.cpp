#include "platform/input.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

namespace {

SDL_Event keyEvent(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event buttonEvent(Uint8 button, bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// One read of a key or of the left button after feeding a batch of events: 'd' a press, 'u' a
// release, 'r' a press again while down (for a key the system's auto-repeat; the mouse has none,
// so for the button a plain second press).
struct Read {
    const char* batch;
    bool deviceDown; // what the device holds at the read
    bool reads;      // down in the read
};

void feedBatch(const char* batch, bool key)
{
    for (const char* c = batch; *c; ++c) {
        const bool down = *c != 'u';
        feedEvent(key ? keyEvent(SDL_SCANCODE_SPACE, down, *c == 'r')
                      : buttonEvent(SDL_BUTTON_LEFT, down, 10, 20));
    }
}

// The mouse as the device has it: the pointer at a point, the left button down or up.
MouseState mouseAt(int x, int y, bool leftDown = false)
{
    MouseState mouse;
    mouse.x = x;
    mouse.y = y;
    mouse.buttons[0] = leftDown ? kDown : 0;
    return mouse;
}

// Nothing pending, and a read that found the pointer at the point.
void restPointerAt(int x, int y)
{
    clearPending();
    MouseState mouse = mouseAt(x, y);
    consumePending(mouse);
}

bool readDown(bool key, bool deviceDown)
{
    if (key) {
        KeyBytes keys{};
        keys[0x39] = deviceDown ? kDown : 0;
        consumePending(keys);
        return keys[0x39] == kDown;
    }
    MouseState mouse = mouseAt(10, 20, deviceDown);
    consumePending(mouse);
    return mouse.buttons[0] == kDown;
}

} // namespace

TEST(InputLatch, EveryPressAndReleaseIsReadOnceInOrder)
{
    const struct {
        const char* name;
        std::vector<Read> reads;
    } cases[] = {
        // Pressed and let go between two frames: down for one read, up on the next.
        {"instant click", {{"du", false, true}, {"", false, false}, {"", false, false}}},
        {"two instant clicks",
            {{"dudu", false, true}, {"", false, false}, {"", false, true}, {"", false, false},
                {"", false, false}}},
        // Let go and pressed again between two frames while held: a release, then a press.
        {"release and press while held",
            {{"d", true, true}, {"ud", true, false}, {"", true, true}, {"", true, true}}},
        {"repeats of a held press",
            {{"drr", true, true}, {"r", true, true}, {"u", false, false}, {"", false, false}}},
        // A release lost while in the background: the second press is no new one.
        {"press twice", {{"dd", false, true}, {"", false, false}}},
        {"release while up", {{"u", false, false}, {"", false, false}}},
        // Nothing pending: the device decides, so a key can neither stick nor be missed.
        {"device alone", {{"", true, true}, {"", true, true}, {"", false, false}}},
        {"press, device let go", {{"d", false, true}, {"", false, false}}},
        {"pressed across frames", {{"d", true, true}, {"", true, true}, {"u", false, false}}},
    };
    for (const bool key : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(key ? "key: " : "button: ") + c.name);
            restPointerAt(10, 20);
            for (size_t i = 0; i < c.reads.size(); ++i) {
                feedBatch(c.reads[i].batch, key);
                EXPECT_EQ(c.reads[i].reads, readDown(key, c.reads[i].deviceDown)) << "read " << i;
            }
        }
}

TEST(InputLatch, AFloodOfClicksIsBoundedAndEndsInItsLastState)
{
    for (const bool keys : {false, true})
        for (const bool endsDown : {false, true}) {
            SCOPED_TRACE(std::string(keys ? "keys, " : "buttons, ")
                + (endsDown ? "ends pressed" : "ends let go"));
            restPointerAt(1, 1);
            const auto edge = [keys](bool down) {
                if (keys)
                    keyEdge(KeyReturn, down);
                else
                    buttonEdge(0, down, 1, 1);
            };
            for (int i = 0; i < 10000; ++i) {
                edge(true);
                edge(false);
            }
            if (endsDown)
                edge(true);
            // The newest events are kept, a read each, the last one in the state the flood ended
            // in; after them the device decides.
            std::vector<bool> reads;
            for (int read = 0; read < kMaxPendingEvents + 2; ++read) {
                MouseState mouse = mouseAt(1, 1, !keys && endsDown);
                consumePending(mouse);
                KeyBytes bytes{};
                bytes[KeyReturn] = keys && endsDown ? kDown : 0;
                consumePending(bytes);
                reads.push_back(keys ? bytes[KeyReturn] == kDown : mouse.buttons[0] == kDown);
            }
            std::vector<bool> expected;
            for (int read = 0; read < kMaxPendingEvents + 2; ++read)
                expected.push_back(read < kMaxPendingEvents
                        ? ((kMaxPendingEvents - 1 - read) % 2 == 0) == endsDown
                        : endsDown);
            EXPECT_EQ(expected, reads);
        }
}

TEST(InputLatch, KeysAndButtonsAreReadInTheOrderTheyCame)
{
    // Edges fed before the first read: 'B' the left button pressed, 'b' let go, 'K' Return
    // pressed, 'k' let go. Each read takes the keyboard, then the mouse, as a frame does; what it
    // finds: Return and the button, 1 down.
    const struct {
        const char* name;
        const char* edges;
        std::vector<const char*> reads;
    } cases[] = {
        // The click's release reads first, so the key lands where the click put the focus.
        {"a key typed right after a click", "BbKk", {"01", "00", "10", "00"}},
        {"a click right after a key", "KkBb", {"10", "01", "00"}},
        {"a key held through a click", "KBbk", {"11", "10", "00"}},
        {"a key pressed under a held button", "BKbk", {"01", "10", "00"}},
        {"alone, each device as before", "BbBb", {"01", "00", "01", "00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restPointerAt(10, 20);
        for (const char* e = c.edges; *e; ++e) {
            const bool down = *e == 'B' || *e == 'K';
            if (*e == 'B' || *e == 'b')
                buttonEdge(0, down, 10, 20);
            else
                keyEdge(KeyReturn, down);
        }
        for (size_t i = 0; i < c.reads.size(); ++i) {
            KeyBytes keys{};
            consumePending(keys);
            MouseState mouse = mouseAt(10, 20);
            consumePending(mouse);
            const std::string found
                = {keys[KeyReturn] ? '1' : '0', mouse.buttons[0] ? '1' : '0'};
            EXPECT_EQ(c.reads[i], found) << "read " << i;
        }
    }
}

TEST(InputLatch, PressesAndReleasesOfDifferentKeysKeepTheirOrder)
{
    // Batches fed before each read: 'A' Alt pressed, 'a' let go, 'R' Return pressed, 'r' let go.
    // What each read finds: Alt and Return, 1 down. The device holds nothing.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> reads;
    } cases[] = {
        // Each press in a read of its own, with the keys as they were when it came.
        {"Alt+Enter at once", {{"ARra", "10"}, {"", "11"}, {"", "00"}}},
        {"Alt let go right after Return", {{"A", "10"}, {"Rar", "11"}, {"", "00"}}},
        {"Alt let go before Return", {{"AaRr", "10"}, {"", "01"}, {"", "00"}}},
        {"Return before Alt", {{"RAar", "01"}, {"", "11"}, {"", "00"}}},
        {"Return twice under Alt",
            {{"ARrRra", "10"}, {"", "11"}, {"", "10"}, {"", "11"}, {"", "00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearPending();
        for (size_t i = 0; i < c.reads.size(); ++i) {
            for (const char* e = c.reads[i].first; *e; ++e)
                keyEdge(*e == 'A' || *e == 'a' ? KeyLeftAlt : KeyReturn, *e == 'A' || *e == 'R');
            KeyBytes keys{};
            consumePending(keys);
            const std::string found = {keys[KeyLeftAlt] ? '1' : '0', keys[KeyReturn] ? '1' : '0'};
            EXPECT_EQ(c.reads[i].second, found) << "read " << i;
        }
    }
}

TEST(InputLatch, AButtonReadsAtThePointItWasPressedAndLetGoAt)
{
    // Clicked away from where the pointer was last read, the mouse moved on before the frame.
    restPointerAt(300, 400);
    feedEvent(buttonEvent(SDL_BUTTON_LEFT, true, 10, 20));
    feedEvent(buttonEvent(SDL_BUTTON_LEFT, false, 10, 20));
    feedEvent(buttonEvent(SDL_BUTTON_RIGHT, true, 30, 40));
    feedEvent(buttonEvent(SDL_BUTTON_MIDDLE, false, 50, 60)); // already up: nothing
    feedEvent(buttonEvent(SDL_BUTTON_X1, true, 70, 80));      // no engine button
    const struct {
        int x;
        int y;
        std::array<uint8_t, 3> buttons;
    } reads[] = {
        {10, 20, {0, 0, 0}},     // the pointer at the first press, both presses waiting
        {10, 20, {kDown, 0, 0}}, // the left press; the right one is elsewhere and waits
        {10, 20, {0, 0, 0}},     // the left release
        {30, 40, {0, 0, 0}},     // the pointer at the right press
        {30, 40, {0, kDown, 0}}, // the right press
        {300, 400, {0, 0, 0}},   // nothing pending: the device's pointer, its buttons up
    };
    for (const auto& r : reads) {
        MouseState mouse = mouseAt(300, 400);
        consumePending(mouse);
        EXPECT_EQ(r.x, mouse.x);
        EXPECT_EQ(r.y, mouse.y);
        EXPECT_EQ(r.buttons, mouse.buttons);
    }
}

TEST(InputLatch, ReadersAddTheDevicesStateAndClearingForgetsAll)
{
    clearPending();
    feedEvent(keyEvent(SDL_SCANCODE_PRINTSCREEN, true));
    feedEvent(keyEvent(SDL_SCANCODE_PRINTSCREEN, false));
    feedEvent(keyEvent(SDL_SCANCODE_F13, true)); // no engine key: ignored
    KeyBytes keys{};
    readKeyboard(keys);
    EXPECT_EQ(kDown, keys[KeyPrintScreen]);
    EXPECT_EQ(0, keys[KeyReturn]);
    readKeyboard(keys);
    EXPECT_EQ(0, keys[KeyPrintScreen]);

    // A press away from the pointer: the pointer goes there first.
    feedEvent(buttonEvent(SDL_BUTTON_LEFT, true, 5, 6));
    EXPECT_EQ(0, readMouse().buttons[0]);
    EXPECT_EQ(kDown, readMouse().buttons[0]);
    EXPECT_EQ(0, readMouse().buttons[0]);

    // Deactivation: nothing fed before it reads afterwards.
    keyEdge(KeyReturn, true);
    buttonEdge(0, true, 1, 1);
    addWheel(kWheelNotch);
    clearPending();
    readKeyboard(keys);
    EXPECT_EQ(0, keys[KeyReturn]);
    const MouseState mouse = readMouse();
    EXPECT_EQ(0, mouse.buttons[0]);
    EXPECT_EQ(0, mouse.wheel);
}

namespace {

SDL_Event textEvent(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

} // namespace

TEST(InputText, APressCarriesWhatTheDesktopsLayoutTypedWithIt)
{
    // The events of a batch, fed at once: 'd' a press of the scancode, 'u' its release, 'r' its
    // auto-repeat, 't' the desktop's text. What each read reports the key of the case typed.
    struct Event {
        char kind;
        SDL_Scancode scancode;
        const char* text;
    };
    const struct {
        const char* name;
        std::vector<Event> batch;
        uint8_t key;
        std::vector<char32_t> reads;
    } cases[] = {
        {"the letter the layout puts on the key, not its place",
            {{'d', SDL_SCANCODE_Q, ""}, {'t', {}, "a"}, {'u', SDL_SCANCODE_Q, ""}}, 0x10,
            {U'a', 0}},
        {"Shift held: the capital",
            {{'d', SDL_SCANCODE_LSHIFT, ""}, {'d', SDL_SCANCODE_Q, ""}, {'t', {}, "A"},
                {'u', SDL_SCANCODE_Q, ""}, {'u', SDL_SCANCODE_LSHIFT, ""}},
            0x10, {0, U'A', 0}},
        {"a dead key types nothing, the letter after it the accented one",
            {{'d', SDL_SCANCODE_LEFTBRACKET, ""}, {'u', SDL_SCANCODE_LEFTBRACKET, ""},
                {'d', SDL_SCANCODE_E, ""}, {'t', {}, "\xc3\xaa"}, {'u', SDL_SCANCODE_E, ""}},
            0x12, {0, U'\u00ea', 0}},
        {"each press its own text",
            {{'d', SDL_SCANCODE_Q, ""}, {'t', {}, "a"}, {'d', SDL_SCANCODE_W, ""}, {'t', {}, "z"},
                {'u', SDL_SCANCODE_Q, ""}, {'u', SDL_SCANCODE_W, ""}},
            0x11, {0, U'z', 0}},
        {"a key that acts types nothing", {{'d', SDL_SCANCODE_RETURN, ""}}, 0x1C, {0, 0}},
        {"a repeat's text is no press's",
            {{'d', SDL_SCANCODE_Q, ""}, {'r', SDL_SCANCODE_Q, ""}, {'t', {}, "q"}}, 0x10, {0, 0}},
        {"the text of a key the engine has no number for",
            {{'d', SDL_SCANCODE_Q, ""}, {'d', SDL_SCANCODE_F13, ""}, {'t', {}, "x"}}, 0x10, {0, 0}},
        {"an input method's word", {{'d', SDL_SCANCODE_Q, ""}, {'t', {}, "ab"}}, 0x10, {0, 0}},
        {"a control character", {{'d', SDL_SCANCODE_Q, ""}, {'t', {}, "\x7f"}}, 0x10, {0, 0}},
        {"bytes that are no UTF-8", {{'d', SDL_SCANCODE_Q, ""}, {'t', {}, "\xc3"}}, 0x10, {0, 0}},
        {"a character beyond 16 bits",
            {{'d', SDL_SCANCODE_Q, ""}, {'t', {}, "\xf0\x9f\x98\x80"}}, 0x10, {0x1F600, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearPending();
        for (const Event& e : c.batch)
            feedEvent(e.kind == 't' ? textEvent(e.text)
                                    : keyEvent(e.scancode, e.kind != 'u', e.kind == 'r'));
        std::vector<char32_t> reads;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            KeyBytes keys{};
            KeyTexts texts{};
            texts.fill(U'?');
            consumePending(keys, &texts);
            reads.push_back(texts[c.key]);
        }
        EXPECT_EQ(c.reads, reads);
    }

    // A text that comes after its press was read is no one's.
    clearPending();
    feedEvent(keyEvent(SDL_SCANCODE_Q, true));
    KeyBytes keys{};
    KeyTexts texts{};
    consumePending(keys, &texts);
    feedEvent(textEvent("a"));
    feedEvent(keyEvent(SDL_SCANCODE_Q, false));
    consumePending(keys, &texts);
    EXPECT_EQ(0u, texts[0x10]);
}

TEST(InputText, PressesFromTheEnginesOwnPumpsTypeByPlaceUnlessTold)
{
    clearPending();
    keyEdge(0x10, true);
    KeyBytes keys{};
    KeyTexts texts{};
    consumePending(keys, &texts);
    EXPECT_EQ(kTypedByPosition, texts[0x10]);
    keyEdge(0x10, false);
    keyEdge(0x10, true, 0);
    keyTyped(U'\u00e9');
    consumePending(keys, &texts);
    consumePending(keys, &texts);
    EXPECT_EQ(U'\u00e9', texts[0x10]);
    // A reader that asks for no texts reads the keys alone.
    keyEdge(0x10, false);
    consumePending(keys);
    EXPECT_EQ(0, keys[0x10]);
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
