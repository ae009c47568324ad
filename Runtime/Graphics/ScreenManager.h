#pragma once
// The base of the platform screen manager: the one object through which the
// player asks for the output's size, full-screen state, refresh rate,
// cursor, focus and orientation, and through which it requests mode
// changes. Requests made during a frame merge field by field and are applied
// once at the end of the frame. The platform subclass owns the window, the
// display modes and the graphics context. Main thread only.
#include "Runtime/BaseClasses/BaseObject.h"
#include <vector>

class Object;

// The off-screen frame that presentation copies to the screen when the frame
// was rendered at another size. It owns no pixels: the platform registers
// its native colour texture under the texture ID and sets the sizes.
class LowerResBlitTexture : public Object
{
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    int GetDimension() const { return 2; }
    int GetDataWidth() const { return m_DataWidth; }
    int GetDataHeight() const { return m_DataHeight; }
    void SetDataSize(int width, int height);
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }

private:
    int m_DataWidth = 0;
    int m_DataHeight = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
};

class ScreenManager
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        // 0 where the platform gives none.
        int refreshRate = 0;
    };
    typedef std::vector<Resolution> Resolutions;
    typedef void (*DidSwitchResolutionsCallback)();

    enum EnabledOrientation
    {
        kAutorotateToPortrait = 1,
        kAutorotateToPortraitUpsideDown = 2,
        kAutorotateToLandscapeLeft = 4,
        kAutorotateToLandscapeRight = 8
    };

    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stores all four requests; applied at the end of the frame.
    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // Applies the pending requests once; false when none is pending.
    virtual bool SetRequestedResolution();
    // The platform switches the mode here.
    virtual bool SetResolutionImmediate(int, int, bool, int) { return false; }
    virtual void SetupDisplay(int) {}
    virtual Resolutions GetResolutions(int, bool) { return Resolutions(); }
    virtual Resolution GetSystemResolution() { return GetCurrentResolution(); }
    virtual Resolution GetCurrentResolution();
    // The game's wishes (Cursor.visible, Cursor.lockState) are kept apart
    // from what is applied: a lock hides the cursor without the game hiding
    // it, and a lock the player forbids (paused, without the focus) comes
    // back once it allows it again.
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    // Whether the system cursor shows now: the wish, less a lock, and shown
    // wherever it may not be hidden.
    virtual bool IsCursorVisible() const { return GetShowCursor(); }
    // CursorLockMode applied: 0 not locked; 0 while the lock is forbidden.
    virtual int GetLockCursor() const { return 0; }
    // The game's wished mode, applied while the lock is allowed.
    virtual void SetLockCursor(int) {}
    // Where a locked cursor is held, in desktop points from the top left:
    // the pointer's place while it is locked. False while it is not.
    virtual bool GetHeldCursorPoint(int& x, int& y) const
    {
        x = y = 0;
        return false;
    }
    virtual bool GetAllowLayeredRendering() const { return true; }
    virtual void SetAllowLayeredRendering(bool) {}
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int) {}
    virtual bool GetIsFocused() const { return true; }
    virtual void SetIsFocused(bool) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    // Stores the flag and re-applies the cursor.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullScreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual bool IsMultiDisplayEnabled() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetIsOrientationEnabled(int orientations, bool enabled);

    // Only the full-screen request.
    void RequestSetFullscreen(bool fullscreen) { m_RequestedFullscreen = fullscreen ? 1 : 0; }
    bool HasFullscreenRequested() const { return m_RequestedFullscreen == 1; }
    // -1 where nothing is requested.
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }
    // Switches at once, leaving pending requests alone.
    void SetIsFullScreenImmediate(bool fullscreen);
    // Null removes it.
    void RegisterDidSwitchResolutions(DidSwitchResolutionsCallback callback) { m_DidSwitchResolutions = callback; }
    // -1 for an empty list; the nearest by width plus height distance, the
    // first of equals.
    static int FindClosestResolution(const Resolutions& resolutions, int width, int height);
    // Each stores the permission and re-applies the cursor; neither changes
    // the game's wishes.
    void SetAllowCursorHide(bool allow);
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorHide() const { return m_AllowCursorHide; }
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void EnableOrientationsFromPlayerSettings();
    void SetConcreteOrientationFromPlayerSettings(int defaultOrientation);
    void RequestConcreteOrientationFromPlayerSettings(int defaultOrientation);

    bool HasBlitTexture() const { return m_BlitTexture != nullptr; }
    // Made on first use.
    LowerResBlitTexture& GetBlitTexture();

protected:
    // Shows or hides, locks or frees the system cursor from the game's
    // wishes, the permissions and the pointer's place.
    virtual void ReapplyCursor() {}
    // For the platform subclass at the end of every completed mode change.
    void SetIsFullScreenFlag(bool fullscreen) { m_IsFullScreen = fullscreen; }
    void InvokeDidSwitchResolutions()
    {
        if (m_DidSwitchResolutions != nullptr)
            m_DidSwitchResolutions();
    }

private:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1;
    int m_RequestedRefreshRate = -1;
    DidSwitchResolutionsCallback m_DidSwitchResolutions = nullptr;
    bool m_AllowCursorHide = true;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullScreen = false;
    int m_EnabledOrientations = 0;
    int m_ScreenOrientation = 1;
    int m_RequestedOrientation = 0;
    LowerResBlitTexture* m_BlitTexture = nullptr;
};

// The platform's screen manager, between engine start and clean-up.
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
// Installs a manager made elsewhere (the player window's shell, tests); null clears the
// pointer without deleting.
void SetScreenManagerPtr(ScreenManager* manager);
