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
} // namespace detail

} // namespace platform
