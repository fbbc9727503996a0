// Watching the X display connection. Xlib's default answer to a connection that broke (the
// server ended with the desktop session, or a virtual screen was stopped) is exit(1) from inside
// whatever call noticed it, so the program would end without its shutdown: profiles unwritten,
// log cut off. Here the exit is replaced by a flag; Xlib then fails every later call on that
// connection quietly, and the application's loop ends the program in its usual way.
//
// SDL loads libX11 itself; its functions are looked up in the copy already loaded, so a program
// on another video driver never loads it.
#include "platform/window.h"
#include "platform/window_sdl.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> g_displayLost{false};
std::atomic<bool> g_tearingDown{false};

#if defined(SDL_VIDEO_DRIVER_X11)
using ExitHandler = void (*)(Display*, void*);
using SetExitHandler = void (*)(Display*, ExitHandler, void*);
using Sync = int (*)(Display*, Bool);
using IOErrorHandler = int (*)(Display*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

// Xlib's own handler prints a line and ends the process itself; this one only takes note, and
// the display's exit handler (below) decides what follows.
int onIOError(Display*)
{
    g_displayLost = true;
    return 0;
}

// Inside the loop the flag ends the program in order. Once the window is being taken down, the call
// that found the connection broken is one that waits for the server and would wait for ever.
void onConnectionLost(Display*, void*)
{
    g_displayLost = true;
    if (g_tearingDown)
        ::_exit(1);
}

// A function of the libX11 that SDL loaded; null when it cannot be had (older than 1.7 for the
// exit handler).
void* x11Function(const char* name)
{
    static void* const library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return library ? ::dlsym(library, name) : nullptr;
}
#endif

} // namespace

namespace detail {

void watchDisplayConnection(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11
        || !info.info.x11.display)
        return;
    const auto setExit = reinterpret_cast<SetExitHandler>(x11Function("XSetIOErrorExitHandler"));
    const auto setIOError = reinterpret_cast<SetIOErrorHandler>(x11Function("XSetIOErrorHandler"));
    // Without the exit handler the old way stands: Xlib ends the process.
    if (!setExit || !setIOError)
        return;
    // The window's connection is the one every frame reads events from, so the one that finds
    // the server gone. SDL's other connection (its wake-up channel) keeps Xlib's exit, which
    // nothing reaches once the loop has ended.
    setExit(info.info.x11.display, onConnectionLost, nullptr);
    setIOError(onIOError);
#else
    (void)window;
#endif
}

bool displayAnswers(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const auto sync = reinterpret_cast<Sync>(x11Function("XSync"));
    // A broken connection is found by this round trip and noted by the handlers above.
    if (window && sync && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11
        && info.info.x11.display)
        sync(info.info.x11.display, False);
#else
    (void)window;
#endif
    return !g_displayLost;
}

WindowTeardown::WindowTeardown() { g_tearingDown = true; }
WindowTeardown::~WindowTeardown() { g_tearingDown = false; }

} // namespace detail

bool displayLost() { return g_displayLost; }

namespace test_hooks {
void loseDisplay(bool lost) { g_displayLost = lost; }
} // namespace test_hooks

} // namespace platform
