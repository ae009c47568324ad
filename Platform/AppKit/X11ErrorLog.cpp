/*
 * Installs, once and only when SDL runs on X11, an Xlib error handler that prints the refused
 * request and returns, so the program goes on.
 */
#include "Platform/AppKit/X11ErrorLog.h"
#include <SDL.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>

namespace
{
    int LogError(Display* display, XErrorEvent* event)
    {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof(text));
        std::fprintf(stderr, "The X server refused a request (opcode %d.%d): %s\n", int(event->request_code),
                     int(event->minor_code), text);
        return 0;
    }
}

void X11ErrorLog::Install()
{
    static bool installed = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (installed || driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    // Set only after the driver check, so a call made before the video starts does not use up the
    // installation.
    installed = true;
    XSetErrorHandler(LogError);
}
