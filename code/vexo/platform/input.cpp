#include "platform/input.h"

#include <bitset>
#include <tuple>

#include <SDL.h>

namespace platform::input {

namespace {

struct Mapping {
    SDL_Scancode scancode;
    uint8_t key;
};

constexpr Mapping kMappings[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

struct ScancodeTable {
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    constexpr ScancodeTable()
    {
        for (const Mapping& m : kMappings)
            keys[m.scancode] = m.key;
    }
};
constexpr ScancodeTable kTable;

// The presses and releases of one device's keys or buttons that no read has taken yet, oldest
// first. A read takes them in order up to and with the next press, and never two of one key or
// button, so that every press and release is read in a frame of its own and a press reads with
// every other key as it was when the press came: Alt let go right after Return was pressed still
// reads down in the frame that reads Return pressed.
template <size_t N>
class EdgeQueue {
public:
    struct Edge {
        uint16_t index = 0; // key or button
        bool down = false;
        int32_t x = 0; // buttons only: where it happened
        int32_t y = 0;
        uint64_t order = 0; // when it came, among the edges of both devices
        char32_t typed = 0; // keys only: what a press typed
    };

    // False when the edge changes nothing and is not kept.
    bool push(const Edge& edge)
    {
        Slot& slot = m_slots[edge.index];
        // A repeat is no new press, and a press after a lost release no second one.
        if (edge.down == slot.last)
            return false;
        slot.last = edge.down;
        if (m_count == kMaxPendingEvents)
            take(); // the oldest gives way; its key reads as it left it
        m_ring[(m_head + m_count) % kMaxPendingEvents] = edge;
        ++m_count;
        ++slot.pending;
        return true;
    }

    // One read: the device's state bytes (kDown while held) become what the read reports.
    // `holdBack(edge)` may keep an edge, and every one after it, waiting for a later read.
    // Answers whether an edge was taken, the last one in `last`; `texts`, when given, gets what
    // each press taken typed.
    template <class HoldBack>
    bool read(std::array<uint8_t, N>& bytes, HoldBack holdBack, Edge& last,
        std::array<char32_t, N>* texts = nullptr)
    {
        const std::array<uint8_t, N> device = bytes;
        for (size_t i = 0; i < N; ++i) {
            // While edges of a key wait, it reads as the last one taken left it.
            const Slot& slot = m_slots[i];
            bytes[i] = (slot.pending ? slot.reported : (device[i] & kDown) != 0) ? kDown : 0;
        }
        std::bitset<N> taken;
        while (const Edge* edge = front()) {
            if (taken[edge->index] || holdBack(*edge))
                break;
            last = *edge;
            taken.set(last.index);
            bytes[last.index] = last.down ? kDown : 0;
            if (texts && last.down)
                (*texts)[last.index] = last.typed;
            take();
            if (last.down)
                break;
        }
        // With nothing waiting, the device's state stands and is the one the next event is
        // compared with.
        for (size_t i = 0; i < N; ++i) {
            Slot& slot = m_slots[i];
            if (!taken[i] && !slot.pending)
                slot.last = slot.reported = (device[i] & kDown) != 0;
        }
        return taken.any();
    }

    // The oldest edge, kept; null when none waits.
    const Edge* front() const { return m_count ? &m_ring[m_head] : nullptr; }
    // The newest edge, still waiting; null when none waits.
    Edge* back() { return m_count ? &m_ring[(m_head + m_count - 1) % kMaxPendingEvents] : nullptr; }

private:
    struct Slot {
        bool last = false;     // down after the newest edge, else as last read
        bool reported = false; // down as the last edge taken left it
        uint8_t pending = 0;   // edges of it waiting
    };

    // Forgets the oldest edge; its key now reads as it left it.
    void take()
    {
        const Edge& edge = m_ring[m_head];
        Slot& slot = m_slots[edge.index];
        slot.reported = edge.down;
        --slot.pending;
        m_head = (m_head + 1) % kMaxPendingEvents;
        --m_count;
    }

    std::array<Edge, kMaxPendingEvents> m_ring{};
    std::array<Slot, N> m_slots{};
    int m_head = 0;
    int m_count = 0;
};

constexpr size_t kButtonCount = std::tuple_size_v<decltype(MouseState::buttons)>;

// What the event pump saw since the last read. Only the main thread pumps events and reads, so
// plain values serve.
struct Pending {
    EdgeQueue<kKeyCount> keys;
    EdgeQueue<kButtonCount> buttons;
    int32_t wheel = 0;
    // The newest key edge is a press the desktop's text for may still come.
    bool textAwaited = false;
};
Pending g_pending;
// Numbers the edges of both devices in the order they came.
uint64_t g_order = 0;

// Whether an edge of the other device that came before this one still waits: a read never
// takes an edge before an older one of the other device, so that a key typed right after a
// click reads once the click's release has.
template <class Queue, class Edge>
bool olderWaits(const Queue& other, const Edge& edge)
{
    const auto* oldest = other.front();
    return oldest && oldest->order < edge.order;
}

// Where the last mouse read put the pointer (none yet at first).
int32_t g_readX = INT32_MIN;
int32_t g_readY = INT32_MIN;

// The one character of a UTF-8 text; 0 for none, more than one, a control character or bytes that
// are no UTF-8.
char32_t singleCharacter(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int length = 0;
    char32_t ch = 0;
    if (p[0] < 0x80) {
        ch = p[0];
        length = 1;
    } else if ((p[0] & 0xE0) == 0xC0) {
        ch = p[0] & 0x1Fu;
        length = 2;
    } else if ((p[0] & 0xF0) == 0xE0) {
        ch = p[0] & 0x0Fu;
        length = 3;
    } else if ((p[0] & 0xF8) == 0xF0) {
        ch = p[0] & 0x07u;
        length = 4;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        ch = ch << 6 | (p[i] & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (p[length] != 0 || ch < kSmallest[length] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF)
        return 0;
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        return 0;
    return ch;
}

int32_t saturated(int64_t value)
{
    return int32_t(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}

} // namespace

uint8_t keyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return kTable.keys[scancode];
}

void readKeyboard(KeyBytes& keys, KeyTexts* texts)
{
    // The desktop's text comes only while SDL is asked for it; it asks at start on desktops,
    // but nothing may be left to that.
    if (!SDL_IsTextInputActive())
        SDL_StartTextInput();
    keys.fill(0);
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (int scancode = 0; held && scancode < count; ++scancode)
        if (held[scancode])
            if (const uint8_t key = keyFromScancode(scancode))
                keys[key] = kDown;
    consumePending(keys, texts);
}

MouseState readMouse()
{
    MouseState state;
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    state.x = x;
    state.y = y;
    state.buttons[0] = (buttons & SDL_BUTTON_LMASK) ? kDown : 0;
    state.buttons[1] = (buttons & SDL_BUTTON_RMASK) ? kDown : 0;
    state.buttons[2] = (buttons & SDL_BUTTON_MMASK) ? kDown : 0;
    consumePending(state);
    return state;
}

void consumePending(KeyBytes& keys, KeyTexts* texts)
{
    if (texts)
        texts->fill(0);
    const auto buttonWaits = [](const auto& edge) { return olderWaits(g_pending.buttons, edge); };
    EdgeQueue<kKeyCount>::Edge last;
    g_pending.keys.read(keys, buttonWaits, last, texts);
}

void consumePending(MouseState& mouse)
{
    // What a press lands on is found where the pointer was read the frame before: a press away
    // from there waits for a read that puts the pointer at its point (not one that reads another
    // button's release elsewhere).
    const auto waits = [](const auto& edge) {
        return (edge.down && (edge.x != g_readX || edge.y != g_readY))
            || olderWaits(g_pending.keys, edge);
    };
    EdgeQueue<kButtonCount>::Edge last;
    if (g_pending.buttons.read(mouse.buttons, waits, last)) {
        mouse.x = last.x;
        mouse.y = last.y;
    } else if (const auto* waiting = g_pending.buttons.front()) {
        // Nothing taken: the oldest waits, for the pointer or for a key before it.
        mouse.x = waiting->x;
        mouse.y = waiting->y;
    }
    g_readX = mouse.x;
    g_readY = mouse.y;
    mouse.wheel = saturated(int64_t(mouse.wheel) + g_pending.wheel);
    g_pending.wheel = 0;
}

void feedEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const uint8_t key = keyFromScancode(event.key.keysym.scancode);
        if (event.key.repeat || key == 0) {
            // The text of a repeat, or of a key the engine cannot read, goes nowhere.
            g_pending.textAwaited = false;
            break;
        }
        // The desktop's text for the press, if any, comes next.
        keyEdge(key, event.type == SDL_KEYDOWN, 0);
        break;
    }
    case SDL_TEXTINPUT:
        // One press types one character; more at once (an input method's word) is no key's.
        if (const char32_t ch = singleCharacter(event.text.text))
            keyTyped(ch);
        else
            g_pending.textAwaited = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = event.button.button == SDL_BUTTON_LEFT ? 0
            : event.button.button == SDL_BUTTON_RIGHT            ? 1
            : event.button.button == SDL_BUTTON_MIDDLE           ? 2
                                                                 : -1;
        buttonEdge(button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const int64_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
            ? -int64_t(event.wheel.y)
            : int64_t(event.wheel.y);
        addWheel(saturated(notches * kWheelNotch));
        break;
    }
    default:
        break;
    }
}

void keyEdge(uint8_t key, bool down, char32_t typed)
{
    g_pending.textAwaited = key != 0 && g_pending.keys.push({key, down, 0, 0, ++g_order, typed})
        && down;
}

void keyTyped(char32_t ch)
{
    if (!g_pending.textAwaited)
        return;
    g_pending.textAwaited = false;
    if (auto* press = g_pending.keys.back())
        press->typed = ch;
}

void buttonEdge(int button, bool down, int32_t x, int32_t y)
{
    if (button >= 0 && button < int(kButtonCount))
        g_pending.buttons.push({uint16_t(button), down, x, y, ++g_order, 0});
}

void addWheel(int32_t delta)
{
    // Saturating, so that a flood of events can never wrap the count around.
    g_pending.wheel = saturated(int64_t(g_pending.wheel) + delta);
}

void clearPending()
{
    g_pending = Pending();
}

} // namespace platform::input
