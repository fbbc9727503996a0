#include "platform/window.h"

#include "platform/input.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/window_sdl.h"
#include "platform/window_x11.h"
#include "platform/last_error.h"
#include "platform/stop_signals.h"

namespace platform {

namespace {

std::string& lastErrorText()
{
    static std::string text;
    return text;
}

WindowFailure g_lastWindowFailure = WindowFailure::Display;

// The OpenGL version a context of the driver's own choosing offers ("3.1 Mesa 22.3.6"); empty
// when not even that context can be made.
std::string offeredGLVersion(SDL_Window* window)
{
    SDL_GL_ResetAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return std::string();
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGLVersion = 0x1F02;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGLVersion) : nullptr;
    std::string version = text ? reinterpret_cast<const char*>(text) : "";
    SDL_GL_DeleteContext(context);
    return version;
}

// Drivers that draw without any screen.
bool isHeadlessDriver(const char* driver)
{
    return driver
        && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0
            || SDL_strcasecmp(driver, "evdev") == 0);
}

// The drivers the user named in SDL_VIDEODRIVER (SDL takes a comma-separated list); empty when
// the choice was left to SDL.
std::string chosenDrivers()
{
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return chosen ? chosen : "";
}

// Whether the comma-separated list holds the name (without case, as SDL compares them).
bool listNames(const std::string& list, const char* name)
{
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string entry = list.substr(start, end - start);
        if (!entry.empty() && SDL_strcasecmp(entry.c_str(), name) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

const char* envText(const char* name)
{
    const char* value = SDL_getenv(name);
    return value ? value : "";
}

// Whether the video driver SDL came up with may be used. With no driver chosen SDL walks its
// whole list, and when no display answers (none set, or a connection refused or timed out under
// load) it lands on the offscreen driver: the game would then run unseen for ever. So a driver
// without a screen is taken only when the user named it, and a named choice is kept to.
// Leaves the reason in lastError() when refused.
bool driverAccepted()
{
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string chosen = chosenDrivers();
    if (!chosen.empty()) {
        if (current && listNames(chosen, current))
            return true;
        detail::setLastError("the video driver %s came up instead of the chosen SDL_VIDEODRIVER=%s",
            current ? current : "(none)", chosen.c_str());
        return false;
    }
    if (current && !isHeadlessDriver(current))
        return true;
    std::string named;
    if (const std::string display = envText("DISPLAY"); !display.empty())
        named = "DISPLAY=" + display;
    if (const std::string wayland = envText("WAYLAND_DISPLAY"); !wayland.empty())
        named += (named.empty() ? "WAYLAND_DISPLAY=" : ", WAYLAND_DISPLAY=") + wayland;
    detail::setLastError("the display did not answer (%s)", named.c_str());
    return false;
}

// Starts the video system on a driver driverAccepted() takes. Without a display named and no
// driver chosen there is nothing to try: probing SDL's list would only reach the drivers without
// a screen, after the display libraries have written their own complaints to standard error.
bool startVideo()
{
    if (chosenDrivers().empty() && envText("DISPLAY")[0] == '\0'
        && envText("WAYLAND_DISPLAY")[0] == '\0') {
        detail::setLastError("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        detail::setLastError("video initialisation failed (%s)", SDL_GetError());
        return false;
    }
    if (!driverAccepted()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// Holds the video subsystem for the life of a query; SDL counts nested initialisations, so a
// live window keeps it up in between.
class VideoScope {
public:
    VideoScope() : m_ok(startVideo()) {}
    ~VideoScope()
    {
        if (m_ok)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoScope(const VideoScope&) = delete;
    VideoScope& operator=(const VideoScope&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

int displayRefreshRate(int displayIndex)
{
    SDL_DisplayMode mode;
    if (displayIndex < 0 || SDL_GetCurrentDisplayMode(displayIndex, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

bool applySwapInterval(bool on)
{
    if (!on)
        return SDL_GL_SetSwapInterval(0) == 0;
    // Adaptive vsync tears instead of stalling when a frame is late; not every driver has it.
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

// Drivers that render without any screen: nothing could be shown to a person.
bool headlessDriver()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver)
        driver = SDL_getenv("SDL_VIDEODRIVER");
    return isHeadlessDriver(driver);
}

// The event type of application messages, taken from SDL once; 0 when none was left.
Uint32 userEventType()
{
    static const Uint32 type = [] {
        const Uint32 taken = SDL_RegisterEvents(1);
        return taken == static_cast<Uint32>(-1) ? 0u : taken;
    }();
    return type;
}

bool translate(const SDL_Event& e, WindowEvent& out)
{
    // The input layer keeps each press and release until a frame has read it, and the wheel.
    input::feedEvent(e);
    out = WindowEvent();
    if (e.type != 0 && e.type == userEventType()) {
        out.message = WindowMessage::User;
        out.userMessage = static_cast<uint32_t>(e.user.code);
        out.first = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.user.data1));
        out.second = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.user.data2));
        return true;
    }
    switch (e.type) {
    case SDL_QUIT:
        out.message = WindowMessage::Quit;
        return true;
    case SDL_MOUSEWHEEL: {
        float notches = e.wheel.preciseY;
        if (notches == 0.f)
            notches = static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        out.message = WindowMessage::MouseWheel;
        out.wheelDelta = static_cast<int32_t>(std::lround(notches * 120.f));
        return out.wheelDelta != 0;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.message = WindowMessage::Close;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            out.message = WindowMessage::Activate;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            out.message = WindowMessage::Deactivate;
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.message = WindowMessage::Maximize;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            out.message = WindowMessage::Paint;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.message = WindowMessage::SizeChanged;
            out.width = e.window.data1;
            out.height = e.window.data2;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// How long a switch waits for the window manager to give the window its new size, in
// milliseconds. A manager that takes longer is caught up with at the next frame, which reads the
// size again.
constexpr Uint64 kResizeWaitMs = 500;

Size expectedSize(const Window::Impl& d)
{
    if (!d.fullscreen)
        return Size{d.windowedWidth, d.windowedHeight};
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(d.window)), &bounds) != 0)
        return Size{};
    return Size{bounds.w, bounds.h};
}

// Waits, briefly, until the X server has the window at the size it is meant to have: a window
// manager carries a request out in its own time, and the frame drawn right after a switch should
// already fill the window it shows in. Events that come meanwhile stay queued for the pump.
// Nothing to wait for on other drivers, whose sizes are the system's own, or while hidden.
void awaitSize(const Window::Impl& d)
{
    if ((SDL_GetWindowFlags(d.window) & SDL_WINDOW_SHOWN) == 0 || !x11::onX11(d.window))
        return;
    const Size target = expectedSize(d);
    const Uint64 deadline = SDL_GetTicks64() + kResizeWaitMs;
    for (;;) {
        SDL_PumpEvents();
        Size now;
        if (!x11::windowSize(d.window, now) || now == target || SDL_GetTicks64() >= deadline)
            return;
        SDL_Delay(5);
    }
}

// Full screen without a window manager that carries the request out: the window itself, without
// borders, over the whole display it is on.
bool coverDisplay(Window::Impl& d)
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(d.window)), &bounds) != 0
        || bounds.w <= 0 || bounds.h <= 0) {
        detail::setLastError("Switching to full screen failed (the display has no size: %s)",
            SDL_GetError());
        return false;
    }
    SDL_SetWindowBordered(d.window, SDL_FALSE);
    SDL_SetWindowPosition(d.window, bounds.x, bounds.y);
    SDL_SetWindowSize(d.window, bounds.w, bounds.h);
    d.coversDisplay = true;
    return true;
}

// Centres the window with the window manager's frame around it on the usable part of its
// display, the frame's top left kept on it. The frame is known once the window manager has
// framed the window: before that the client alone is centred.
void centreWindowed(const Window::Impl& d)
{
    const int display = std::max(0, SDL_GetWindowDisplayIndex(d.window));
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) {
        SDL_SetWindowPosition(d.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
            SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        return;
    }
    // The frame's sizes come with the window manager's events.
    SDL_PumpEvents();
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(d.window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const int x = area.x + std::max(0, (area.w - (d.windowedWidth + left + right)) / 2) + left;
    const int y = area.y + std::max(0, (area.h - (d.windowedHeight + top + bottom)) / 2) + top;
    SDL_SetWindowPosition(d.window, x, y);
}

// The windowed client size, centred on the window's display.
void placeWindowed(const Window::Impl& d)
{
    SDL_SetWindowSize(d.window, d.windowedWidth, d.windowedHeight);
    centreWindowed(d);
}

} // namespace

Window::Window(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

std::unique_ptr<Window> Window::create(const WindowConfig& config)
{
    g_lastWindowFailure = WindowFailure::Display;
    if (!startVideo())
        return nullptr;
    // The video system and the GL library stay loaded for the life of the process: reloading
    // the driver for every window is slow, and a driver unloaded before exit leaves its
    // allocations unnamed in leak reports. Nothing is torn down at exit.
    static const bool keptLoaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)keptLoaded;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Everything is drawn into our own back buffer; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    const int width = config.width > 0 ? config.width : 1024;
    const int height = config.height > 0 ? config.height : 768;
    // Made as a window and switched afterwards, by the same path as every later switch: SDL's own
    // full screen at creation trusts a window manager that may not be there.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* sdlWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
        SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdlWindow) {
        detail::setLastError("window creation failed (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        // The window stands, so the display answered: what is missing is the OpenGL version,
        // and the one the driver has is what the user needs to hear.
        const std::string reason = SDL_GetError();
        const std::string offered = offeredGLVersion(sdlWindow);
        if (offered.empty())
            detail::setLastError("OpenGL 3.3 core is required, the driver offers no OpenGL context (%s)",
                reason.c_str());
        else
            detail::setLastError("OpenGL 3.3 core is required, the driver offers OpenGL %s (%s)",
                offered.c_str(), reason.c_str());
        g_lastWindowFailure = WindowFailure::OpenGL;
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    detail::watchDisplayConnection(sdlWindow);
    auto impl = std::make_unique<Impl>();
    impl->window = sdlWindow;
    impl->context = context;
    impl->windowedWidth = width;
    impl->windowedHeight = height;
    std::unique_ptr<Window> result(new Window(std::move(impl)));
    if (!applySwapInterval(config.vsync))
        detail::setLastError("Swap interval not accepted (%s)", SDL_GetError());
    // A refused switch leaves a window (isFullscreen() tells), with the reason in lastError().
    if (config.fullscreen)
        result->setFullscreen(true);
    return result;
}

Window::~Window()
{
    // With the display gone, SDL would wait for ever for the server to confirm the window went:
    // the process is ending, and takes the window and context with it. The display may have gone
    // since the last frame (the session ending as the program closes) without anything noticing.
    if (displayLost() || !detail::displayAnswers(m_impl->window))
        return;
    const detail::WindowTeardown teardown;
    if (m_impl->context)
        SDL_GL_DeleteContext(m_impl->context);
    if (m_impl->window)
        SDL_DestroyWindow(m_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::setFullscreen(bool fullscreen)
{
    Impl& d = *m_impl;
    if (fullscreen) {
        // A desktop whose window manager would leave the request undone gets the window laid
        // over the display instead; elsewhere the system's own full screen is taken.
        if (x11::onX11(d.window) && !x11::fullscreenManaged(d.window)) {
            if (!coverDisplay(d))
                return false;
        } else if (SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            detail::setLastError("Switching to full screen failed (%s)", SDL_GetError());
            return false;
        }
    } else if (d.coversDisplay) {
        SDL_SetWindowBordered(d.window, SDL_TRUE);
        d.coversDisplay = false;
    } else if (SDL_SetWindowFullscreen(d.window, 0) != 0) {
        detail::setLastError("Switching to windowed failed (%s)", SDL_GetError());
        return false;
    }
    d.fullscreen = fullscreen;
    if (!fullscreen)
        placeWindowed(d);
    awaitSize(d);
    // A window manager frames the window again only once it has left full screen.
    if (!fullscreen)
        centreWindowed(d);
    return true;
}

bool Window::isFullscreen() const { return m_impl->fullscreen; }

void Window::setWindowedSize(int width, int height)
{
    Impl& d = *m_impl;
    if (width <= 0 || height <= 0)
        return;
    d.windowedWidth = width;
    d.windowedHeight = height;
    if (d.fullscreen)
        return;
    placeWindowed(d);
    awaitSize(d);
    centreWindowed(d);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(m_impl->window, title.c_str()); }

void Window::show()
{
    const bool shown = (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(m_impl->window);
    // A window manager acts on a hidden window's full-screen request, and frames a window, only
    // once it is shown.
    awaitSize(*m_impl);
    if (!shown && !m_impl->fullscreen)
        centreWindowed(*m_impl);
}

void Window::raise() { SDL_RaiseWindow(m_impl->window); }

// On X the server is asked: SDL takes a full-screen request for done when it is sent, and keeps
// the screen's size for a window no window manager has changed. Mouse positions and the GL
// drawable are the window's real ones there, one pixel to one pixel.
Size Window::clientSize() const
{
    Size size;
    if (!x11::windowSize(m_impl->window, size))
        SDL_GetWindowSize(m_impl->window, &size.width, &size.height);
    return size;
}

Size Window::drawableSize() const
{
    Size size;
    if (!x11::windowSize(m_impl->window, size))
        SDL_GL_GetDrawableSize(m_impl->window, &size.width, &size.height);
    return size;
}

int Window::refreshRate() const { return displayRefreshRate(SDL_GetWindowDisplayIndex(m_impl->window)); }

void Window::showCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void Window::warpMouse(int x, int y) { SDL_WarpMouseInWindow(m_impl->window, x, y); }

void setScreenSaverEnabled(bool enabled)
{
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool Window::setVsync(bool on)
{
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    return applySwapInterval(on);
}

void Window::swapBuffers() { SDL_GL_SwapWindow(m_impl->window); }

bool Window::pollEvent(WindowEvent& event)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (translate(e, event))
            return true;
    }
    return false;
}

bool Window::waitEvent(WindowEvent& event, int timeoutMs)
{
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeoutMs, 0));
    for (;;) {
        SDL_Event e;
        int got;
        if (timeoutMs < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            const Uint64 now = SDL_GetTicks64();
            if (now >= deadline)
                return pollEvent(event);
            got = SDL_WaitEventTimeout(&e, static_cast<int>(deadline - now));
        }
        if (!got)
            return timeoutMs < 0 ? false : pollEvent(event);
        if (translate(e, event))
            return true;
    }
}

const std::string& lastError() { return lastErrorText(); }

WindowFailure lastWindowFailure() { return g_lastWindowFailure; }

void detail::setLastError(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lastErrorText() = text;
}

bool postUserMessage(uint32_t message, uint32_t first, uint32_t second)
{
    const Uint32 type = userEventType();
    if (type == 0)
        return false;
    // The parameters travel in the event itself: nothing is left to free when an event is
    // dropped with the queue.
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.user.code = static_cast<Sint32>(message);
    e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(first));
    e.user.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(second));
    return SDL_PushEvent(&e) == 1;
}

DesktopRect desktopWorkArea()
{
    VideoScope video;
    SDL_Rect r;
    if (!video.ok() || SDL_GetDisplayUsableBounds(0, &r) != 0)
        return DesktopRect();
    return DesktopRect{r.x, r.y, r.w, r.h};
}

int desktopRefreshRate()
{
    VideoScope video;
    return video.ok() ? displayRefreshRate(0) : 0;
}

bool showMessageBox(const std::string& title, const std::string& text, MessageIcon icon,
    const Window* parent)
{
    // A program asked to end shows nothing more: nobody would be there to close the box. Nor
    // does a display that is gone.
    if (headlessDriver() || stop_signals::received() != 0 || displayLost())
        return false;
    const Uint32 flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    // No loop runs while the box is up: a stop signal has to end the box itself.
    const stop_signals::BlockingScope blocking;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(),
               parent ? parent->impl().window : nullptr)
        == 0;
}

Answer askQuestion(const std::string& title, const std::string& text, const std::string& yes,
    const std::string& no, const Window* parent)
{
    if (headlessDriver() || stop_signals::received() != 0 || displayLost())
        return Answer::None;
    constexpr int kYes = 1;
    constexpr int kNo = 0;
    // Listed right to left on some desktops: the order given is the order shown.
    const SDL_MessageBoxButtonData buttons[] = {
        { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, yes.c_str() },
        { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, no.c_str() },
    };
    SDL_MessageBoxData box {};
    box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent ? parent->impl().window : nullptr;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    const stop_signals::BlockingScope blocking;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0)
        return Answer::None;
    return pressed == kYes ? Answer::Yes : Answer::No;
}

namespace test_hooks {

bool pushQuit()
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    return SDL_PushEvent(&e) == 1;
}

bool pushWindowEvent(const Window& window, WindowMessage message, int width, int height)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window.impl().window);
    switch (message) {
    case WindowMessage::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case WindowMessage::Activate: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowMessage::Deactivate: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowMessage::Maximize: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
    case WindowMessage::Paint: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    case WindowMessage::SizeChanged:
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = width;
        e.window.data2 = height;
        break;
    default: return false;
    }
    return SDL_PushEvent(&e) == 1;
}

bool pushWheel(const Window& window, int notches)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window.impl().window);
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return SDL_PushEvent(&e) == 1;
}

bool pushKey(const Window& window, uint8_t key, bool down, bool repeat)
{
    int scancode = 0;
    while (scancode < SDL_NUM_SCANCODES && (key == 0 || input::keyFromScancode(scancode) != key))
        ++scancode;
    if (scancode == SDL_NUM_SCANCODES)
        return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window.impl().window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    return SDL_PushEvent(&e) == 1;
}

bool pushText(const Window& window, const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    if (!utf8 || std::strlen(utf8) >= sizeof e.text.text)
        return false;
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window.impl().window);
    std::memcpy(e.text.text, utf8, std::strlen(utf8));
    return SDL_PushEvent(&e) == 1;
}

bool pushMouseButton(const Window& window, int button, bool down, int x, int y)
{
    static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button < 0 || button > 2)
        return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window.impl().window);
    e.button.button = kButtons[button];
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return SDL_PushEvent(&e) == 1;
}

DesktopRect serverArea(const Window& window)
{
    DesktopRect area;
    if (!x11::windowArea(window.impl().window, area))
        return DesktopRect();
    return area;
}

bool fullscreenManaged(const Window& window) { return x11::fullscreenManaged(window.impl().window); }

} // namespace test_hooks

} // namespace platform
