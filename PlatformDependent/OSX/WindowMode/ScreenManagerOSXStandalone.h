#pragma once
// The windowed player's screen manager: creates and sizes the player window,
// applies the three full-screen styles, makes a GL context per mode change,
// renders a smaller full screen off-screen and stretches it, maps the mouse,
// answers the close button and switches once into multi-display use.
#include "Platform/AppKit/PlatformWindow.h"
#include "PlatformDependent/OSX/WindowMode/Letterbox.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSX.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Core/Hook.h"

// Installed with an OpenGL device: player windows are then made for OpenGL
// and handed to it (null when the window goes).
typedef void (*PlayerWindowGLHook)(void* sdlWindow);
extern HookSlot<PlayerWindowGLHook> gPlayerWindowGLHook;

class ScreenManagerOSXStandalone : public ScreenManagerOSX
{
public:
    ScreenManagerOSXStandalone() = default;
    ~ScreenManagerOSXStandalone() override;

    bool SetResolutionImmediate(int width, int height, bool fullscreen, int preferredRefreshRate) override;
    bool IsMultiDisplayEnabled() const override { return m_MultiDisplayEnabled; }
    // Limited to the desktop whenever full screen keeps the display mode.
    Resolutions GetResolutionList(int preferredRefreshRate, bool limitToSystem) const override;
    void ReleaseMode() override;

    // Makes the window on first use; without a display there is none.
    void CreateAndShowWindow(int width, int height, bool fullscreen);
    void ReleaseWindow();
    // The first call switches to full screen at the desktop size.
    bool ActivateMultiDisplay();

    // Window points to rendering pixels, and the content's top-left corner.
    void GetMouseScale(float& x, float& y) const;
    void GetMouseOrigin(float& x, float& y) const;
    // A point of the window's content (top-left origin, window points) in
    // game-view pixels (top-left origin): in full screen from the picture's
    // corner (past the bars of a letterboxed one) and scaled, else as is.
    Vector2f WindowPointToGamePixels(const Vector2f& windowPoint) const;
    // Stretches the down-scaled frame over the display before presentation.
    void PreBlit();
    bool IsDownscaling() const { return m_Downscaling; }

    // The window's close button: asks whether to quit; the window stays.
    bool WindowShouldClose();
    void WindowDidResize();
    // The window manager's own full screen (its key, its menu) is taken as
    // the player's, which lifts the window's size limits and makes the
    // picture for the display; leaving it is the player's leaving.
    void WindowDidChangeState();

    // A borderless window ("popupwindow").
    void SetPopUpWindow(bool popUp) { m_PopUpWindow = popUp; }
    // Batch mode never changes the mode.
    void SetBatchMode(bool batchMode) { m_BatchMode = batchMode; }
    PlatformWindow* GetWindow() const { return m_Window; }

protected:
    // The window's middle, or the display's without a window.
    void PlaceLockPoint() override;

private:
    DisplayRect GetDisplayBounds() const;
    // Where the picture shows in the window's content.
    LetterboxRect ShownRect(const WindowRect& content) const;

    PlatformWindow* m_Window = nullptr;
    bool m_MultiDisplayEnabled = false;
    bool m_Downscaling = false;
    bool m_PopUpWindow = false;
    bool m_BatchMode = false;
};
