#pragma once
// The desktop screen manager: the display the player uses and its modes, the
// display-capture full screen, the rendering size, the system cursor's
// visibility and lock, and the screen's dots per inch. The windowed player
// extends it with its window (ScreenManagerOSXStandalone). Main thread only.
#include "Platform/CoreGraphics/DisplayServices.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Graphics/ScreenManager.h"

struct ShellGLContext;

class ScreenManagerOSX : public ScreenManager
{
public:
    ScreenManagerOSX();
    ~ScreenManagerOSX() override;

    // The display in use, the main display while none is chosen.
    DisplayID GetDisplayID() const;
    void SetDisplayID(DisplayID display) { m_DisplayID = display; }

    Resolution GetCurrentResolution() override;
    // Ends the process with exit code 1 when the display gives no mode list.
    Resolutions GetResolutions(int preferredRefreshRate, bool limitToSystem) override
    {
        return GetResolutionList(preferredRefreshRate, limitToSystem);
    }
    virtual Resolutions GetResolutionList(int preferredRefreshRate, bool limitToSystem) const;

    // Switches the captured display to exactly this mode.
    bool SetFullscreenMode(ShellGLContext* context, int width, int height, int refreshRate);
    // The closest listed mode, then the next closest while switches fail;
    // width and height become the mode set.
    bool SetFullscreenResolutionRobustly(int& width, int& height, int refreshRate, bool limitToSystem,
                                         ShellGLContext* context);
    virtual void ReleaseMode();
    void DidChangeScreenMode(int width, int height, bool fullscreen, ShellGLContext* context);
    bool SwitchToBatchmode();

    bool GetShowCursor() const override { return m_ShowCursor; }
    void SetShowCursor(bool show) override;
    bool IsCursorVisible() const override { return m_CursorVisible; }
    int GetLockCursor() const override { return m_LockCursor; }
    void SetLockCursor(int mode) override;
    bool GetHeldCursorPoint(int& x, int& y) const override;
    // Once a frame: a locked cursor's pointer back at the lock point. SDL's
    // raw relative mode on X11 only keeps the hidden pointer in the window,
    // where the mouse would take it to an edge.
    void HoldLockedCursor();
    int GetWidth() const override { return m_RenderingWidth; }
    int GetHeight() const override { return m_RenderingHeight; }
    float GetDPI() const override;
    void SetupScreenManagerEditor(float width, float height);

    bool HasCapturedDisplays() const { return m_CapturedDisplays; }
    // 0 normal, 3 all hidden.
    int GetSystemUIMode() const { return m_SystemUIMode; }
    int GetSystemWidth() const { return m_SystemWidth; }
    int GetSystemHeight() const { return m_SystemHeight; }

    // gInvalidDisplayHook.
    typedef void (*InvalidDisplayHandler)();

protected:
    void SetSystemUIMode(int mode) { m_SystemUIMode = mode; }
    void SetLockPoint(int x, int y)
    {
        m_LockPointX = x;
        m_LockPointY = y;
    }
    // Sets the lock point just before the cursor is locked; the display's
    // own manager keeps the one set last.
    virtual void PlaceLockPoint() {}
    void ReapplyCursor() override;
    // Visible when the game shows it and has not locked it, hiding is not
    // allowed, or (windowed) it is outside the window.
    bool ShouldCursorBeVisible() const;

private:
    static void AddResolution(Resolutions& list, const Resolution& mode, int preferredRefreshRate);

    DisplayID m_DisplayID = 0;
    // The game's wishes, and what is applied.
    bool m_ShowCursor = true;
    int m_LockWish = 0;
    int m_LockCursor = 0;
    bool m_CursorVisible = true;
    int m_SystemWidth = 480;
    int m_SystemHeight = 640;
    int m_SystemRefreshRate = 60;
    int m_LockPointX = 0;
    int m_LockPointY = 0;
    int m_RenderingWidth = 64;
    int m_RenderingHeight = 64;
    bool m_CapturedDisplays = false;
    int m_SystemUIMode = 0;
};

// Exits the process; tests replace it to see the failure without ending.
extern HookSlot<ScreenManagerOSX::InvalidDisplayHandler> gInvalidDisplayHook;
