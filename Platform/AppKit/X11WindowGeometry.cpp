/*
 * Asks the X server directly about the window behind an SDL window, moves it, and reads the state
 * the window manager keeps on it. The functions that take an SDL_Window get display and window
 * from GetX11Window; the display is SDL's own connection and must not be closed here. Where there
 * is no X11 window they return false or do nothing.
 */
#include "Platform/AppKit/X11WindowGeometry.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
    bool GetX11Window(SDL_Window* window, Display*& display, ::Window& xwindow)
    {
        SDL_SysWMinfo info;
        // SDL reads the version to learn which layout the caller was built with, and fails without
        // it.
        SDL_VERSION(&info.version);
        if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
            return false;
        display = info.info.x11.display;
        xwindow = info.info.x11.window;
        return display != nullptr && xwindow != 0;
    }
}

namespace x11geometry
{
    bool GetRealRect(SDL_Window* window, int& x, int& y, int& width, int& height)
    {
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (!GetX11Window(window, display, xwindow))
            return false;
        // Moves and resizes still buffered are carried out first, so the answer includes them.
        XSync(display, False);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, xwindow, &attributes) == 0)
            return false;
        ::Window child = 0;
        // The attributes' position is relative to the parent, which may be a window manager's
        // frame: 4 inside a frame at 100 is 104 on the root.
        if (!XTranslateCoordinates(display, xwindow, attributes.root, 0, 0, &x, &y, &child))
            return false;
        width = attributes.width;
        height = attributes.height;
        return true;
    }

    void MoveResize(SDL_Window* window, int x, int y, int width, int height)
    {
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (!GetX11Window(window, display, xwindow))
            return;
        // Width and height must be above zero; a negative one would turn into a huge unsigned
        // size.
        XMoveResizeWindow(display, xwindow, x, y, unsigned(width), unsigned(height));
        XRaiseWindow(display, xwindow);
        XSync(display, False);
    }

    bool IsWindowStateChange(const SDL_SysWMmsg& message)
    {
        if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != PropertyNotify)
            return false;
        const XPropertyEvent& property = message.msg.x11.event.xproperty;
        // With True the atom is looked up but not created. If it does not exist the result is 0,
        // which no property event carries.
        return property.atom == XInternAtom(property.display, "_NET_WM_STATE", True);
    }

    bool IsFullscreenByWindowManager(SDL_Window* window)
    {
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (!GetX11Window(window, display, xwindow))
            return false;
        const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
        const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
        // An atom nobody has created cannot be in any window's state.
        if (state == 0 || fullscreen == 0)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // A state list longer than 64 atoms holds nothing a window needs.
        if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining,
                               &data) != Success)
            return false;
        bool found = false;
        // Xlib hands out 32-bit items as an array of long, 8 bytes each on 64-bit Linux, so they
        // are read as Atom and not as 32-bit integers. A window without the property gives a type
        // of 0 and is not searched.
        if (data != nullptr && type == XA_ATOM && format == 32)
            for (unsigned long i = 0; i < count && !found; ++i)
                found = reinterpret_cast<const Atom*>(data)[i] == fullscreen;
        // Freed whatever the type was, since Xlib allocates the data whenever it sets the pointer.
        if (data != nullptr)
            XFree(data);
        return found;
    }
}
