#include "platform/window_x11.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct Handles {
    Display* display = nullptr;
    ::Window window = 0;
};

bool handles(SDL_Window* window, Handles& out)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display != nullptr && out.window != 0;
}

// A window named by a property may be gone (a window manager that died leaves its check window
// named on the root): the server's BadWindow must not reach the default handler, which ends the
// process. The handler is the process's one, so it is swapped in for one request at a time.
int g_failures = 0;
int countFailure(Display*, XErrorEvent*)
{
    ++g_failures;
    return 0;
}

// The first 32-bit items of a property of the given type; the count read, 0 when missing.
int readProperty(Display* display, ::Window window, Atom property, Atom type, unsigned long* out,
    int capacity)
{
    XSync(display, False);
    g_failures = 0;
    XErrorHandler previous = XSetErrorHandler(countFailure);
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, capacity, False, type,
        &actualType, &actualFormat, &count, &after, &data);
    XSync(display, False);
    XSetErrorHandler(previous);
    int taken = 0;
    if (status == Success && g_failures == 0 && data && actualType == type && actualFormat == 32) {
        // Xlib hands 32-bit items out as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (; taken < capacity && static_cast<unsigned long>(taken) < count; ++taken)
            out[taken] = items[taken];
    }
    if (data)
        XFree(data);
    return taken;
}

} // namespace

bool onX11(SDL_Window* window)
{
    Handles h;
    return handles(window, h);
}

bool windowSize(SDL_Window* window, Size& size)
{
    Handles h;
    if (!handles(window, h))
        return false;
    // One round trip: this is asked every frame.
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(h.display, h.window, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    size = Size{static_cast<int>(width), static_cast<int>(height)};
    return true;
}

bool windowArea(SDL_Window* window, DesktopRect& area)
{
    Handles h;
    if (!handles(window, h))
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(h.display, h.window, &attributes))
        return false;
    // A window manager's frame is the window's parent: the place is asked of the screen's root.
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(h.display, h.window, attributes.root, 0, 0, &x, &y, &child))
        return false;
    area = DesktopRect{x, y, attributes.width, attributes.height};
    return true;
}

bool fullscreenManaged(SDL_Window* window)
{
    Handles h;
    if (!handles(window, h))
        return false;
    Display* display = h.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, h.window, &attributes))
        return false;
    const ::Window root = attributes.root;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (check == None || supported == None || fullscreen == None)
        return false;
    // A live manager names its check window on the root, and the check window names itself.
    unsigned long manager = 0;
    if (readProperty(display, root, check, XA_WINDOW, &manager, 1) != 1 || manager == 0)
        return false;
    unsigned long self = 0;
    if (readProperty(display, static_cast<::Window>(manager), check, XA_WINDOW, &self, 1) != 1
        || self != manager)
        return false;
    // Managers announce a few hundred names at most.
    std::vector<unsigned long> atoms(1024);
    const int count
        = readProperty(display, root, supported, XA_ATOM, atoms.data(), int(atoms.size()));
    return std::find(atoms.begin(), atoms.begin() + count, fullscreen) != atoms.begin() + count;
}

#else

bool onX11(SDL_Window*) { return false; }
bool windowSize(SDL_Window*, Size&) { return false; }
bool windowArea(SDL_Window*, DesktopRect&) { return false; }
bool fullscreenManaged(SDL_Window*) { return false; }

#endif

} // namespace platform::x11
