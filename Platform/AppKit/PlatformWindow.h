#pragma once
// The player's top-level window over SDL. Coordinates are in points with a
// top-left origin; with no window manager the frame is the content.
#include "Runtime/Core/Hook.h"
#include <cstdint>

struct SDL_Window;

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class PlatformWindow
{
public:
    enum Style : std::uint32_t
    {
        kStyleBorderless = 0,
        kStyleTitled = 1,
        kStyleClosable = 2,
        kStyleMiniaturizable = 4,
        kStyleResizable = 8,
        kStyleFullScreen = 0x4000,
        // Drawn into by OpenGL: SDL loads the GL library with the window.
        kStyleOpenGL = 0x10000
    };

    // Null when SDL cannot make the window (no display).
    static PlatformWindow* Create(const char* title, const WindowRect& content, std::uint32_t styleMask);
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    std::uint32_t GetID() const;
    std::uint32_t GetStyleMask() const { return m_StyleMask; }
    bool IsBorderless() const;
    // Decorations included where a window manager draws them.
    WindowRect GetFrame() const;
    WindowRect GetContentRect() const;
    void SetPosition(int x, int y);
    // Keeps the top edge in place.
    void SetContentSize(int width, int height);
    void SetResizable(bool resizable);
    // The desktop's own full screen at its resolution. Where no window
    // manager carries it out, the window covers its display by itself and
    // gets its windowed place back on leaving.
    bool IsNativeFullscreen() const;
    // The window manager holds the window in its full screen, whoever asked.
    bool IsFullscreenByWindowManager() const;
    void SetNativeFullscreen(bool fullscreen);
    // Full screen that switches the display to the given mode.
    bool SetExclusiveFullscreen(int width, int height, int refreshRate);
    void MakeKeyAndOrderFront();
    SDL_Window* GetSDLWindow() const { return m_Window; }

private:
    PlatformWindow(SDL_Window* window, std::uint32_t styleMask) : m_Window(window), m_StyleMask(styleMask) {}
    SDL_Window* m_Window;
    std::uint32_t m_StyleMask;
    // Where the window was before it covered the display by itself; empty
    // while it has not.
    WindowRect m_WindowedBeforeCovering;
};

// A modal question with a default button (answer 1) and a cancel button
// (answer 0); -1 when it could not be shown, which is logged. Tests install
// a presenter that answers without showing.
typedef int (*AlertPresenter)(PlatformWindow* window, const char* message, const char* defaultButton,
                              const char* cancelButton);
int ShowAlertSheet(PlatformWindow* window, const char* message, const char* defaultButton, const char* cancelButton);
// The message box; null puts it back.
extern HookSlot<AlertPresenter> gAlertPresenterHook;
// Safe in a signal handler: closes the message box of an open question,
// which then returns as cancelled without a line. Nothing when none is open.
void CloseOpenAlertFromSignal();

// Keeps the screen awake while the game wants it.
void UpdateSystemActivity();
