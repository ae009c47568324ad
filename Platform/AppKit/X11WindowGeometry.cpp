#include "Platform/AppKit/X11WindowGeometry.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace
{
    bool GetX11Window(SDL_Window* window, Display*& display, ::Window& xwindow)
    {
        SDL_SysWMinfo info;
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
        XSync(display, False);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, xwindow, &attributes) == 0)
            return false;
        ::Window child = 0;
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
        XMoveResizeWindow(display, xwindow, x, y, unsigned(width), unsigned(height));
        XRaiseWindow(display, xwindow);
        XSync(display, False);
    }
}
