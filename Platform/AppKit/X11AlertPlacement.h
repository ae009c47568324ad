#pragma once
// Without a window manager nobody places SDL's message box or gives it the
// keyboard: SDL puts the box at twice the window's offset from the screen's
// corner, partly beside the window, and keys go on to the window that had
// the focus, so Return never reaches the box. While a question is open, this
// class's thread moves each box SDL maps over the window into the window's
// middle and gives it the focus, which goes back to where it was after.
#include <cstdint>
#include <thread>

struct SDL_Window;
struct xcb_connection_t;

class X11AlertPlacement
{
public:
    // Made before the question is shown. Does nothing where a window manager
    // runs or the window is no X11 one.
    explicit X11AlertPlacement(SDL_Window* window);
    ~X11AlertPlacement();
    X11AlertPlacement(const X11AlertPlacement&) = delete;
    X11AlertPlacement& operator=(const X11AlertPlacement&) = delete;

private:
    bool Connect(SDL_Window* window);
    void Watch();
    void PlaceBox(std::uint32_t box);
    void GiveFocusBack();

    xcb_connection_t* m_Connection = nullptr;
    std::uint32_t m_Root = 0;
    std::uint32_t m_Window = 0;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    std::uint32_t m_FocusBefore = 0;
    std::uint8_t m_RevertBefore = 0;
    // Written by the thread, read after it ended.
    std::uint32_t m_LastBox = 0;
    int m_Pipe[2] = {-1, -1};
    std::thread m_Thread;
};
