/*
 * Runs the player's window on SDL and asks its modal questions. A PlatformWindow owns one
 * SDL_Window and keeps a style mask beside it, which the setters for resizing and desktop full
 * screen update together with SDL's state. Leaving and entering full screen share
 * m_WindowedBeforeCovering: entering fills it only when the window had to cover the display by
 * itself, and leaving uses and empties it. Questions go from ShowAlertSheet through a replaceable
 * hook to ShowMessageBox, which has the box shown by another process and reduces the outcome to 1,
 * 0 or -1.
 */
#include "Platform/AppKit/PlatformWindow.h"
#include "Platform/AppKit/AlertSignalWatch.h"
#include "Platform/AppKit/MessageBoxProcess.h"
#include "Platform/AppKit/X11AlertPlacement.h"
#include "Platform/AppKit/X11WindowGeometry.h"
#include <SDL2/SDL.h>
#include <cstdio>

namespace
{
    int ShowMessageBox(PlatformWindow* window, const char* message, const char* defaultButton, const char* cancelButton)
    {
        // The ids are the answers themselves: Return gives 1 and Escape gives 0, so no mapping
        // from button order is needed.
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, defaultButton},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, cancelButton},
        };
        SDL_MessageBoxData data = {};
        data.flags = SDL_MESSAGEBOX_WARNING;
        data.window = window != nullptr ? window->GetSDLWindow() : nullptr;
        data.title = "";
        data.message = message;
        data.numbuttons = 2;
        data.buttons = buttons;
        int answer = 0;
        // Both objects must exist before the box starts and live until it has ended, so they are
        // locals around the call. The watch is asked before the result is looked at, because a box
        // closed by a signal may also come back as a failure, and that must count as cancelled.
        AlertSignalWatch watch;
        X11AlertPlacement placement(data.window);
        const int shown = ShowMessageBoxFromOwnProcess(data, answer);
        // Whoever closed it wants the process to end: that is not an answer.
        if (watch.ClosedBySignal())
            return 0;
        if (shown != 0)
            return -1;
        // A box closed without a button leaves -1 in answer, which becomes 0 here; passing it on
        // would read as a box that could not be shown.
        return answer == 1 ? 1 : 0;
    }
}

// constinit fills the slot at compile time, so the hook already holds the message box when other
// files' static initializers run.
constinit HookSlot<AlertPresenter> gAlertPresenterHook(&ShowMessageBox);

PlatformWindow* PlatformWindow::Create(const char* title, const WindowRect& content, std::uint32_t styleMask)
{
    // Windows exist only once the application has opened the display.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    // Only a window that asks for OpenGL gets it, so other windows load no GL library.
    std::uint32_t flags = SDL_WINDOW_HIDDEN;
    // kStyleBorderless is 0 and cannot be tested as a bit, so a missing kStyleTitled is what makes
    // a window borderless.
    if ((styleMask & kStyleTitled) == 0)
        flags |= SDL_WINDOW_BORDERLESS;
    if (styleMask & kStyleResizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (styleMask & kStyleOpenGL)
        flags |= SDL_WINDOW_OPENGL;
    SDL_Window* window = SDL_CreateWindow(title, content.x, content.y, content.width, content.height, flags);
    if (window == nullptr)
        return nullptr;
    // The caller owns the result; deleting it destroys the SDL window too.
    return new PlatformWindow(window, styleMask);
}

PlatformWindow::~PlatformWindow() { SDL_DestroyWindow(m_Window); }

std::uint32_t PlatformWindow::GetID() const { return SDL_GetWindowID(m_Window); }

bool PlatformWindow::IsBorderless() const { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_BORDERLESS) != 0; }

WindowRect PlatformWindow::GetContentRect() const
{
    WindowRect rect;
    SDL_GetWindowPosition(m_Window, &rect.x, &rect.y);
    SDL_GetWindowSize(m_Window, &rect.width, &rect.height);
    return rect;
}

WindowRect PlatformWindow::GetFrame() const
{
    WindowRect rect = GetContentRect();
    int top = 0, left = 0, bottom = 0, right = 0;
    // Without a border size from SDL the content rectangle is returned as the frame. With borders
    // of 24 on top and 1 on the other sides, content at (100, 100) of 800x600 gives a frame at
    // (99, 76) of 802x625.
    if (SDL_GetWindowBordersSize(m_Window, &top, &left, &bottom, &right) == 0)
    {
        rect.x -= left;
        rect.y -= top;
        rect.width += left + right;
        rect.height += top + bottom;
    }
    return rect;
}

void PlatformWindow::SetPosition(int x, int y) { SDL_SetWindowPosition(m_Window, x, y); }

void PlatformWindow::SetContentSize(int width, int height) { SDL_SetWindowSize(m_Window, width, height); }

void PlatformWindow::SetResizable(bool resizable)
{
    SDL_SetWindowResizable(m_Window, resizable ? SDL_TRUE : SDL_FALSE);
    m_StyleMask = resizable ? (m_StyleMask | kStyleResizable) : (m_StyleMask & ~std::uint32_t(kStyleResizable));
}

bool PlatformWindow::IsNativeFullscreen() const
{
    // The desktop value contains the plain SDL_WINDOW_FULLSCREEN bit plus one more, so all its
    // bits are compared; a test for nonzero would also be true in exclusive full screen.
    return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool PlatformWindow::IsFullscreenByWindowManager() const
{
    return x11geometry::IsFullscreenByWindowManager(m_Window);
}

void PlatformWindow::SetNativeFullscreen(bool fullscreen)
{
    WindowRect before;
    // Measured before SDL is asked, since this is both the size the wait below compares with and
    // the place the window returns to.
    const bool known = x11geometry::GetRealRect(m_Window, before.x, before.y, before.width, before.height);
    SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_StyleMask = fullscreen ? (m_StyleMask | kStyleFullScreen) : (m_StyleMask & ~std::uint32_t(kStyleFullScreen));
    if (!fullscreen)
    {
        // A width above 0 marks a window that covered the display by itself. Otherwise the move is
        // left out, and emptying the record keeps a later leave from moving the window to an old
        // place.
        if (m_WindowedBeforeCovering.width > 0)
            x11geometry::MoveResize(m_Window, m_WindowedBeforeCovering.x, m_WindowedBeforeCovering.y,
                                    m_WindowedBeforeCovering.width, m_WindowedBeforeCovering.height);
        m_WindowedBeforeCovering = WindowRect();
        return;
    }
    SDL_Rect display;
    const int index = SDL_GetWindowDisplayIndex(m_Window);
    if (!known || index < 0 || SDL_GetDisplayBounds(index, &display) != 0)
        return;
    // A window manager answers the request within a moment; with none the
    // window keeps its size while SDL reports the display's, and the game
    // would draw a full-screen picture into it, cut at its edges. A window
    // the window manager already holds in its full screen keeps its size too:
    // covering the display by itself would make that its windowed place.
    WindowRect now;
    // Up to ten looks with 10 ms between them, so about a tenth of a second at worst, during which
    // the caller is blocked. A changed size, a full screen held by the window manager or an
    // unreadable rectangle ends it without covering.
    for (int wait = 0; wait < 10; ++wait)
    {
        if (IsFullscreenByWindowManager() ||
            !x11geometry::GetRealRect(m_Window, now.x, now.y, now.width, now.height) || now.width != before.width ||
            now.height != before.height)
            return;
        SDL_Delay(10);
    }
    m_WindowedBeforeCovering = before;
    x11geometry::MoveResize(m_Window, display.x, display.y, display.w, display.h);
}

bool PlatformWindow::SetExclusiveFullscreen(int width, int height, int refreshRate)
{
    SDL_DisplayMode mode = {};
    mode.format = SDL_PIXELFORMAT_RGB888;
    mode.w = width;
    mode.h = height;
    mode.refresh_rate = refreshRate;
    // The mode has to be set first, because SDL switches to the window's stored mode on entering
    // full screen. If it is refused, full screen is not requested.
    if (SDL_SetWindowDisplayMode(m_Window, &mode) != 0)
        return false;
    return SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN) == 0;
}

void PlatformWindow::MakeKeyAndOrderFront()
{
    // Create makes windows hidden, so this is also what first puts one on the screen.
    SDL_ShowWindow(m_Window);
    SDL_RaiseWindow(m_Window);
}

void CloseOpenAlertFromSignal()
{
    AlertSignalWatch::CloseFromSignal();
}

int ShowAlertSheet(PlatformWindow* window, const char* message, const char* defaultButton, const char* cancelButton)
{
    return gAlertPresenterHook.Get()(window, message, defaultButton, cancelButton);
}

void UpdateSystemActivity() { SDL_DisableScreenSaver(); }
