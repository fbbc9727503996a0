// window: the game's one window with its OpenGL 3.3 core context, the desktop it lives on, the
// event pump that turns system events into the few window messages the engine reacts to, and
// message boxes. The renderer (platform/render.h) draws into this window's context.
//
// Sizes: the client size is in window coordinates (what mouse positions are given in); the
// drawable size is in framebuffer pixels, larger than the client size on HiDPI displays.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct Size {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const Size&) const = default;
};

// A rectangle in desktop coordinates.
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const DesktopRect&) const = default;
};

struct WindowConfig {
    std::string title;
    // Client size used while windowed (the window is centred on the desktop).
    int width = 1024;
    int height = 768;
    // Desktop full screen: the window covers its display; the screen mode is never changed. A
    // refused switch leaves a window (see isFullscreen()).
    bool fullscreen = false;
    // Swap interval: adaptive vsync when the driver has it, else 1; off = 0.
    bool vsync = true;
};

// The window messages the engine handles. Activation follows focus: focus gained or the window
// restored from the task bar activates, focus lost or minimised deactivates; duplicates are
// possible and the receiver keeps its own state.
enum class WindowMessage {
    Close,       // the user asked to close the window
    Activate,
    Deactivate,
    Maximize,    // the user maximised the window
    Paint,       // the window's content was exposed and should be drawn again
    SizeChanged, // width, height = new client size
    MouseWheel,  // wheelDelta = 120 per notch, positive away from the user
    Quit,        // the application is asked to end (also sent after the last window closed)
    User,        // an application message from postUserMessage: userMessage, first, second
};

struct WindowEvent {
    WindowMessage message = WindowMessage::Quit;
    int32_t wheelDelta = 0;
    int width = 0;
    int height = 0;
    uint32_t userMessage = 0;
    uint32_t first = 0;
    uint32_t second = 0;
};

class Window {
public:
    // Creates the window hidden (call show()) with a current OpenGL 3.3 core context. Answers
    // null, with the reason in lastError(), when the video system, the window or the context
    // cannot be made. A driver without a screen (offscreen, dummy) is used only when the user
    // named it in SDL_VIDEODRIVER: with no display, or one that does not answer, there is no
    // window rather than one nobody sees; a driver other than the ones named is refused too.
    static std::unique_ptr<Window> create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Switches between desktop full screen and the windowed client size, centred. Full screen
    // covers the window's whole display: through the window manager where one carries out
    // full-screen requests, else by laying the window, without borders, over the display. Waits
    // briefly for the window to take its new size. Answers false when the system refused (the
    // state is then unchanged; reason in lastError()).
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // The client size used while windowed; applied at once when windowed (and re-centred).
    void setWindowedSize(int width, int height);

    void setTitle(const std::string& title);
    void show();
    // Brings the window to the front and asks for focus, as far as the desktop allows.
    void raise();

    // The sizes the window really has now, as the display server reports them, not the ones
    // last asked for: a window manager may carry a request out late, or not at all.
    Size clientSize() const;
    Size drawableSize() const;
    // Refresh rate of the display the window is on, in Hz; 0 when unknown.
    int refreshRate() const;

    // Shows or hides the system cursor while it is over the window.
    void showCursor(bool shown);
    // Moves the pointer to a position in client coordinates.
    void warpMouse(int x, int y);

    // Adaptive vsync first, then 1; off = 0. Answers whether the driver accepted a setting.
    bool setVsync(bool on);
    void swapBuffers();

    // Event pump. pollEvent answers the next translated message at once, or false when none is
    // waiting; waitEvent blocks until one arrives or timeoutMs passes (negative: no limit).
    // Events the engine has no message for are consumed (input state is read elsewhere from
    // the same pumped queue). A round of polling ends where the queue stood when it began:
    // events queued meanwhile come with the next round, so a poll loop always ends.
    bool pollEvent(WindowEvent& event);
    bool waitEvent(WindowEvent& event, int timeoutMs = -1);

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Queues an application message (number and two parameters, as given) behind the events already
// waiting; the window's event pump hands it out as WindowMessage::User. It never leaves the
// process. May be called from any thread. False when the event system is not running or the queue
// is full.
bool postUserMessage(uint32_t message, uint32_t first, uint32_t second);

// The usable area of the primary display (without panels and task bars); empty when unknown
// (also when only a driver without a screen that the user did not name would answer).
DesktopRect desktopWorkArea();
// Lets the desktop's screen saver and display power-off run (true) or holds them off (false).
void setScreenSaverEnabled(bool enabled);
// The primary display's refresh rate in Hz; 0 when unknown.
int desktopRefreshRate();

enum class MessageIcon { Error, Warning };
// A modal message box over the window (or none). Answers false, showing nothing, when there is
// no display to show it on (headless drivers), when a stop signal has come (stop_signals.h) or
// the system refused; the caller logs the text. A stop signal that comes while the box is up
// closes it (false) or ends the process.
bool showMessageBox(const std::string& title, const std::string& text, MessageIcon icon,
    const Window* parent = nullptr);

enum class Answer { Yes, No, None };
// A modal question with two buttons over the window (or none); Enter answers yes, Escape no.
// None, showing nothing, where showMessageBox would show nothing.
Answer askQuestion(const std::string& title, const std::string& text, const std::string& yes,
    const std::string& no, const Window* parent = nullptr);

// Whether the connection to the display broke (its X server ended: a desktop session closed, a
// virtual screen stopped). Nothing reaches the screen and no event comes from then on; the
// program is expected to end in its usual way. Watched from the first window on.
bool displayLost();

// What the last Window::create that answered null lacked: a display to open the window on, or
// the OpenGL version the renderer needs (lastError() names the version needed and the one found).
enum class WindowFailure { Display, OpenGL };
WindowFailure lastWindowFailure();

// The reason for the last failure of a window or renderer call (a window, context, renderer or
// texture that could not be made, a refused switch), for the caller's log. The platform layer
// writes no log of its own.
const std::string& lastError();

// Test hooks: put a system event into the queue as the desktop would, so tests can drive the
// translation in the pump. Each answers false when the event could not be queued.
namespace test_hooks {
bool pushQuit();
// Close, Activate (focus gained), Deactivate (focus lost), Maximize, Paint, SizeChanged (width,
// height) as window events of this window.
bool pushWindowEvent(const Window& window, WindowMessage message, int width = 0, int height = 0);
// Mouse wheel turned by whole notches (positive away from the user).
bool pushWheel(const Window& window, int notches);
// A key (engine key number) pressed or let go; repeat: the system's auto-repeat of a held key.
bool pushKey(const Window& window, uint8_t key, bool down, bool repeat = false);
// The text (UTF-8, at most 31 bytes) the desktop's keyboard layout made of the key pressed last.
bool pushText(const Window& window, const char* utf8);
// A mouse button (0 left, 1 right, 2 middle) pressed or let go at a point in client coordinates.
bool pushMouseButton(const Window& window, int button, bool down, int x, int y);
// On an X server: the window's place on its screen and its size as the server has them now,
// and whether a window manager that carries out full-screen requests runs there. Empty and
// false on other drivers.
DesktopRect serverArea(const Window& window);
bool fullscreenManaged(const Window& window);
// Makes displayLost() answer as if the display's connection had broken (or not).
void loseDisplay(bool lost);
} // namespace test_hooks

} // namespace platform
