#pragma once
// The X window behind an SDL window, as the X server has it. SDL reports the
// size it asked for; without a window manager nothing carries out a
// full-screen request, and the two differ.
struct SDL_Window;
struct SDL_SysWMmsg;

namespace x11geometry
{
    // The window's real position and size on the X server; false when the
    // window is not an X11 one.
    bool GetRealRect(SDL_Window* window, int& x, int& y, int& width, int& height);
    // Moves and sizes the X window directly (and raises it), waiting for the
    // server to carry it out.
    void MoveResize(SDL_Window* window, int x, int y, int width, int height);
    // Whether the event is the window manager changing a window's state
    // (_NET_WM_STATE), which SDL passes on only as a system event.
    bool IsWindowStateChange(const SDL_SysWMmsg& message);
    // Whether the window manager holds the window in its full screen.
    bool IsFullscreenByWindowManager(SDL_Window* window);
}
