/*
 * Lists and switches display modes, tracks the rendering size and applies the cursor's state. A
 * full-screen request builds a filtered list, picks the closest entry and tries it, dropping
 * entries that fail until one works. After a switch, DidChangeScreenMode stores the new size,
 * updates the graphics device and cursor, then tells listeners. Cursor calls record what the game
 * wants, and ReapplyCursor compares that with what is applied and passes on the difference.
 */
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSX.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdlib>

namespace
{
    // Eight unused bits, then eight each of red, green and blue. SetFullscreenMode compares the
    // whole string, so a 32-bit mode with another channel order does not match.
    const char* kXRGB8888Encoding = "--------RRRRRRRRGGGGGGGGBBBBBBBB";

    void ExitForInvalidDisplay()
    {
        exit(1);
    }

    ScreenManager::Resolution ToResolution(const DisplayModeDescription& mode)
    {
        ScreenManager::Resolution resolution;
        resolution.width = mode.width;
        resolution.height = mode.height;
        resolution.refreshRate = mode.refreshRate;
        return resolution;
    }

    // The desktop's mode; 480 wide, 640 high at 60 Hz when it cannot be read.
    ScreenManager::Resolution ReadCurrentMode(DisplayID display)
    {
        DisplayModeDescription mode;
        if (!GetDisplayServices().GetCurrentMode(display, mode))
        {
            ScreenManager::Resolution fallback;
            fallback.width = 480;
            fallback.height = 640;
            fallback.refreshRate = 60;
            return fallback;
        }
        return ToResolution(mode);
    }
}

// Initialised at compile time, so the default handler is in place before any constructor of a
// global object runs.
constinit HookSlot<ScreenManagerOSX::InvalidDisplayHandler> gInvalidDisplayHook(&ExitForInvalidDisplay);

ScreenManagerOSX::ScreenManagerOSX()
{
    RegisterDidSwitchResolutions(nullptr);
    // The main display's mode at construction becomes the upper limit that GetResolutionList
    // applies with limitToSystem. Choosing another display later does not change it.
    const Resolution system = ReadCurrentMode(GetDisplayServices().GetMainDisplayID());
    m_SystemWidth = system.width;
    m_SystemHeight = system.height;
    m_SystemRefreshRate = system.refreshRate;
}

ScreenManagerOSX::~ScreenManagerOSX() {}

DisplayID ScreenManagerOSX::GetDisplayID() const
{
    return m_DisplayID != 0 ? m_DisplayID : GetDisplayServices().GetMainDisplayID();
}

ScreenManager::Resolution ScreenManagerOSX::GetCurrentResolution() { return ReadCurrentMode(GetDisplayID()); }

// Keeps one entry for each size. With no preferred rate the highest wins: 50 then 60 Hz gives 60.
// With 50 preferred, 60 then 50 gives 50. If the preferred rate is not offered, the first rate
// listed stays.
void ScreenManagerOSX::AddResolution(Resolutions& list, const Resolution& mode, int preferredRefreshRate)
{
    bool found = false;
    for (Resolution& entry : list)
    {
        if (entry.width != mode.width || entry.height != mode.height)
            continue;
        found = true;
        if (preferredRefreshRate != 0)
        {
            if (mode.refreshRate == preferredRefreshRate)
                entry.refreshRate = preferredRefreshRate;
        }
        else
            entry.refreshRate = std::max(entry.refreshRate, mode.refreshRate);
    }
    if (!found)
        list.push_back(mode);
}

ScreenManager::Resolutions ScreenManagerOSX::GetResolutionList(int preferredRefreshRate, bool limitToSystem) const
{
    Resolutions list;
    std::vector<DisplayModeDescription> modes;
    if (!GetDisplayServices().CopyDisplayModes(GetDisplayID(), modes))
    {
        printf_console("Display is invalid\n");
        // The default handler ends the process. A replacement may return, and the caller then gets
        // an empty list.
        gInvalidDisplayHook.Get()();
        return list;
    }
    const PlayerScreenSettings settings = GetPlayerScreenSettings();
    for (const DisplayModeDescription& mode : modes)
    {
        if (!mode.safeForHardware || mode.bitsPerPixel != 32)
            continue;
        if (!DoesSettingsSupportResolution(settings, mode.width, mode.height))
            continue;
        if (limitToSystem && (mode.height > m_SystemHeight || mode.width > m_SystemWidth ||
                              mode.refreshRate > m_SystemRefreshRate))
            continue;
        AddResolution(list, ToResolution(mode), preferredRefreshRate);
    }

    DisplayModeDescription current;
    if (GetDisplayServices().GetCurrentMode(GetDisplayID(), current))
    {
        // The desktop's mode skips the system limit and is added even with an unsupported aspect
        // ratio if nothing else was found. Its own rate is passed as the preferred one, so an
        // entry of the same size takes it: 1440 x 900 listed at 75 Hz becomes 60 on a 60 Hz
        // desktop.
        if (settings.playerSettings == nullptr || list.empty() ||
            DoesSettingsSupportResolution(settings, current.width, current.height))
            AddResolution(list, ToResolution(current), current.refreshRate);
    }

    // Narrowest first, then lowest: 1280 x 720, 1280 x 800, 1440 x 900. Sizes are already unique
    // here, so the rate needs no part in the order.
    std::stable_sort(list.begin(), list.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return list;
}

bool ScreenManagerOSX::SetFullscreenMode(ShellGLContext* context, int width, int height, int refreshRate)
{
    printf_console("Switching to %dx%d fullscreen\n", width, height);
    const PlayerScreenSettings settings = GetPlayerScreenSettings();
    const bool otherDisplayOnly =
        m_DisplayID != GetDisplayServices().GetMainDisplayID() && settings.captureSingleScreen;
    m_SystemUIMode = otherDisplayOnly ? 0 : 3;
    m_CapturedDisplays = true;

    std::vector<DisplayModeDescription> modes;
    GetDisplayServices().CopyDisplayModes(GetDisplayID(), modes);
    const DisplayModeDescription* chosen = nullptr;
    // Size, rate and encoding must all match, and the last match wins. The pointer refers into
    // modes, so that vector must not change before the switch. If the modes could not be read,
    // nothing matches and the call fails below.
    for (const DisplayModeDescription& mode : modes)
        if (mode.width == width && mode.height == height && double(mode.refreshRate) == double(refreshRate) &&
            mode.pixelEncoding == kXRGB8888Encoding)
            chosen = &mode;
    if (chosen == nullptr)
    {
        ErrorString("Could not find requested mode.\n");
        return false;
    }
    if (!GetDisplayServices().SetDisplayMode(GetDisplayID(), *chosen))
        return false;
    ShellGfxDevice* const device = gShellGfxDeviceHook.Get();
    // Without a device the mode switch alone counts as success. With one, a refused context makes
    // the call fail, and SetFullscreenResolutionRobustly moves on to its next candidate.
    if (device != nullptr && !device->AttachContextToDisplay(context))
    {
        ErrorString("The GL context could not take the display\n");
        return false;
    }
    return true;
}

bool ScreenManagerOSX::SetFullscreenResolutionRobustly(int& width, int& height, int refreshRate, bool limitToSystem,
                                                       ShellGLContext* context)
{
    Resolutions list = GetResolutionList(refreshRate, limitToSystem);
    for (;;)
    {
        // Each search measures from the size first asked for, because width and height change on
        // success alone. If 1440 x 900 fails it is erased and the next closest is tried. The list
        // shrinks on each failure, so the loop ends.
        const int i = FindClosestResolution(list, width, height);
        if (i < 0)
            return false;
        const Resolution candidate = list[size_t(i)];
        if (SetFullscreenMode(context, candidate.width, candidate.height, candidate.refreshRate))
        {
            width = candidate.width;
            height = candidate.height;
            return true;
        }
        printf_console("Switching to %d x%d failed! Trying second best guess.\n", width, height);
        list.erase(list.begin() + i);
    }
}

// Resets the records SetFullscreenMode makes before it tries a mode. The display's own mode is not
// touched here.
void ScreenManagerOSX::ReleaseMode()
{
    m_SystemUIMode = 0;
    m_CapturedDisplays = false;
}

void ScreenManagerOSX::DidChangeScreenMode(int width, int height, bool fullscreen, ShellGLContext* context)
{
    // The flag and size are stored first, because the cursor rule and the listeners called below
    // read them.
    SetIsFullScreenFlag(fullscreen);
    m_RenderingWidth = width;
    m_RenderingHeight = height;
    ShellGfxDevice* const device = gShellGfxDeviceHook.Get();
    int samples = 0;
    if (device != nullptr)
    {
        if (device->IsOpenGL())
            device->SetMainContext(context);
        device->OnWindowSizeHasChanged();
        // Sample counts are reported for the legacy renderer with multisampling; other devices get
        // 0.
        if (device->SupportsMultisample() && device->IsLegacyGL())
            samples = device->GetFramebufferSamples();
        device->SetScreenParams(width, height, samples);
    }
    ReapplyCursor();
    // Follows SetMainContext, so the viewport is set once the new context is the main one.
    if (device != nullptr && device->IsOpenGL())
        device->SetViewportAndClear(m_RenderingWidth, m_RenderingHeight);
    InvokeDidSwitchResolutions();
}

bool ScreenManagerOSX::SwitchToBatchmode()
{
    // Batch mode gets a fixed 640 x 480 and no context or cursor work, but the device and
    // listeners are still told.
    SetIsFullScreenFlag(false);
    m_RenderingWidth = 640;
    m_RenderingHeight = 480;
    if (ShellGfxDevice* const device = gShellGfxDeviceHook.Get())
    {
        device->OnWindowSizeHasChanged();
        device->SetScreenParams(640, 480, 0);
    }
    InvokeDidSwitchResolutions();
    return true;
}

bool ScreenManagerOSX::ShouldCursorBeVisible() const
{
    // Lock mode 1 is the one that hides the cursor; other modes leave it to m_ShowCursor. A locked
    // cursor still shows in windowed mode while the pointer is outside the window.
    return (m_ShowCursor && m_LockCursor != 1) || !GetAllowCursorHide() ||
           (!IsFullScreen() && !GetCursorInsideWindow());
}

void ScreenManagerOSX::SetShowCursor(bool show)
{
    m_ShowCursor = show;
    ReapplyCursor();
}

void ScreenManagerOSX::SetLockCursor(int mode)
{
    // Stores the wish alone. If locking is not allowed now, the wish is kept and a later
    // ReapplyCursor can apply it.
    m_LockWish = mode;
    ReapplyCursor();
}

bool ScreenManagerOSX::GetHeldCursorPoint(int& x, int& y) const
{
    // The point is written even when no lock is held; the return value says whether it counts.
    x = m_LockPointX;
    y = m_LockPointY;
    return m_LockCursor == 1;
}

void ScreenManagerOSX::HoldLockedCursor()
{
    if (m_LockCursor == 1)
        GetDisplayServices().WarpCursor(m_LockPointX, m_LockPointY);
}

void ScreenManagerOSX::ReapplyCursor()
{
    const int mode = GetAllowCursorLock() ? m_LockWish : 0;
    // Acts on a change of mode only, so repeated calls neither warp the pointer nor switch
    // relative mode again.
    if (mode != m_LockCursor)
    {
        // Read before the mode is overwritten. Leaving mode 1 puts the pointer back, while a
        // change between other modes must not move it.
        const bool wasLocked = m_LockCursor == 1;
        m_LockCursor = mode;
        if (mode == 1)
        {
            // Comes before the warp, since a derived class may choose a new lock point here.
            PlaceLockPoint();
            GetDisplayServices().WarpCursor(m_LockPointX, m_LockPointY);
            GetDisplayServices().SetRelativeMouseMode(true);
        }
        else
        {
            GetDisplayServices().SetRelativeMouseMode(false);
            // Freed where it was held, not where the mouse's motion took it.
            if (wasLocked)
                GetDisplayServices().WarpCursor(m_LockPointX, m_LockPointY);
        }
    }
    // Worked out after the lock is settled, because the rule reads the applied mode and not the
    // wish.
    const bool visible = ShouldCursorBeVisible();
    if (visible == m_CursorVisible)
        return;
    GetDisplayServices().SetCursorVisible(visible);
    m_CursorVisible = visible;
}

float ScreenManagerOSX::GetDPI() const
{
    const float millimetres = GetDisplayServices().GetPhysicalWidthMillimetres(GetDisplayID());
    // A width of 0 would be divided by below, so the result is 0 dots per inch instead.
    if (millimetres == 0.0f)
        return 0.0f;
    // There are 25.4 millimetres to an inch: 1440 pixels across 381 mm give 1440 / 381 x 25.4 =
    // 96.
    return float(ReadCurrentMode(GetDisplayID()).width) / millimetres * 25.4f;
}

void ScreenManagerOSX::SetupScreenManagerEditor(float width, float height)
{
    // Adding a half before the cast rounds sizes to the nearest pixel: 1279.6 becomes 1280, where
    // a plain cast would give 1279.
    m_RenderingWidth = int(width + 0.5f);
    m_RenderingHeight = int(height + 0.5f);
}
