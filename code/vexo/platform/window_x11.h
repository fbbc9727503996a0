// window_x11: what the window needs to ask the X server itself, because SDL's own idea of the
// window can be wrong there. SDL takes a full-screen window to have the screen's size as soon as
// it has sent the request, yet without a window manager nobody carries the request out and the
// window keeps its size. These calls read the window as the server has it and tell whether a
// window manager that carries out full-screen requests is running. Every call answers false on
// any other video driver. Main thread only; shared by the window's implementation alone.
#pragma once

#include <SDL.h>

#include "platform/window.h"

namespace platform::x11 {

// The window's size in pixels as the X server has it now (the GL drawable is the window itself).
bool windowSize(SDL_Window* window, Size& size);
// The window's place on its screen and its size, as the X server has them now.
bool windowArea(SDL_Window* window, DesktopRect& area);

// Whether the window's screen has a window manager that announces full-screen support
// (_NET_WM_STATE_FULLSCREEN) and is still alive. False when there is none and on other drivers.
bool fullscreenManaged(SDL_Window* window);

// Whether the window lives on an X server.
bool onX11(SDL_Window* window);

} // namespace platform::x11
