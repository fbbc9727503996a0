// window_sdl: the window's system objects, shared only with the OpenGL renderer.
#pragma once

#include <SDL.h>

#include "platform/window.h"

namespace platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    // Full screen made by laying the plain window over the display, because no window manager
    // here would carry out a full-screen request.
    bool coversDisplay = false;
    int windowedWidth = 0;
    int windowedHeight = 0;
};

namespace detail {
// From now on a broken connection to the window's display sets displayLost() instead of ending
// the process (X11 only; nothing for other drivers).
void watchDisplayConnection(SDL_Window* window);
// Asks the window's display server for an answer (X11; true elsewhere): false when the connection
// is found broken, which displayLost() then says too. SDL's teardown trusts replies that a dead
// server never sends, so it is not started on a display that may have gone unnoticed.
bool displayAnswers(SDL_Window* window);
// Held while the window is taken down. A connection that breaks even so cannot be left in order:
// SDL waits on it for the server to confirm the window went, and a dead connection never answers,
// so the process ends at once instead (exit code 1, as for a lost display).
class WindowTeardown {
public:
    WindowTeardown();
    ~WindowTeardown();
    WindowTeardown(const WindowTeardown&) = delete;
    WindowTeardown& operator=(const WindowTeardown&) = delete;
};
} // namespace detail

} // namespace platform
