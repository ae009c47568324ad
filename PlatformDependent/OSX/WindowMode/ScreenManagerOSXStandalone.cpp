/*
 * Carries out each change of the player's size or full-screen state and keeps the window, the GL
 * context, the down-scaled buffers and the stored preferences in step with it.
 * SetResolutionImmediate is the centre: it drops the old mode through ReleaseMode, makes a
 * context, shows the window, and passes the size really reached to DidChangeScreenMode. Resize and
 * state events do not change the mode themselves but go through RequestResolution. m_Downscaling,
 * decided during a switch, links the rest: ShownRect, the mouse mapping and PreBlit read it to
 * know whether the picture is smaller than what it is shown on.
 */
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Platform/Foundation/MainBundle.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    // The bundle's name entry, or a fixed title when that is empty, so a window is not made with a
    // blank title.
    std::string WindowTitle()
    {
        const std::string name = MainBundle::Get().GetInfoValue("CFBundleName");
        return name.empty() ? "Norvo Player" : name;
    }

    // A window beyond its display is never seen whole, and the size stored
    // from it would open every later run off screen.
    void FitWindowToDisplay(int& width, int& height, const DisplayRect& display)
    {
        // A display that reports no size leaves the request alone, since the clamp below would
        // otherwise make a window of zero or negative size.
        if (display.width <= 0 || display.height <= 0 || (width <= display.width && height <= display.height))
            return;
        // Each side is cut on its own, so proportions may change: 2560 x 800 on a 1440 x 900
        // display becomes 1440 x 800.
        const int fitWidth = std::min(width, display.width);
        const int fitHeight = std::min(height, display.height);
        // Printed before the arguments are overwritten, as the message needs the size that was
        // asked for.
        printf_console("The window size %d x %d is larger than the display (%d x %d): the window is %d x %d\n", width,
                       height, display.width, display.height, fitWidth, fitHeight);
        width = fitWidth;
        height = fitHeight;
    }
}

// ReleaseMode keeps the window where SupportsLionFullscreen() is true, so ReleaseWindow must
// follow to free it. Where the window has gone already, the second call does nothing.
ScreenManagerOSXStandalone::~ScreenManagerOSXStandalone()
{
    ReleaseMode();
    ReleaseWindow();
}

DisplayRect ScreenManagerOSXStandalone::GetDisplayBounds() const
{
    return GetDisplayServices().GetDisplayBounds(GetDisplayID());
}

ScreenManager::Resolutions ScreenManagerOSXStandalone::GetResolutionList(int preferredRefreshRate,
                                                                          bool limitToSystem) const
{
    return ScreenManagerOSX::GetResolutionList(preferredRefreshRate,
                                               limitToSystem || !MustSwitchResolutionForFullscreenMode());
}

// Returns false in batch mode or when no GL context can be made; neither case reaches the
// preferences or DidChangeScreenMode. A full-screen switch that fails is no failure here: the
// player ends up in a window and the call returns true. The width and height are local copies,
// corrected along the way to the size reached.
bool ScreenManagerOSXStandalone::SetResolutionImmediate(int width, int height, bool fullscreen,
                                                        int preferredRefreshRate)
{
    ShellGfxDevice* const device = gShellGfxDeviceHook.Get();
    // Comes first, because the buffers, render textures and perhaps the window that the device
    // draws with are released further down.
    if (device != nullptr)
        device->FinishRendering();
    if (m_BatchMode)
        return false;

    const bool mustSwitch = MustSwitchResolutionForFullscreenMode();
    // A window that is kept changes its state before the new context and size are worked out.
    // Where ReleaseMode deletes the window, CreateAndShowWindow sets the state on the new one.
    if (m_Window != nullptr && !mustSwitch && m_Window->IsNativeFullscreen() != fullscreen)
        m_Window->SetNativeFullscreen(fullscreen);
    ReleaseMode();
    // Made again at their next use, on the new context.
    RenderTexture::ReleaseAll();

    // Read after ReleaseMode, which gives back captured displays, so the bounds are not those from
    // before that release.
    const DisplayRect bounds = GetDisplayBounds();
    if (!fullscreen)
        FitWindowToDisplay(width, height, bounds);
    // On a 1920 x 1080 display, a full screen of 1280 x 720 is down-scaled and one of 1920 x 1080
    // is not. A switched display mode needs no stretching, and a window shows its content as it
    // is.
    m_Downscaling = fullscreen && !mustSwitch && (width != bounds.width || height != bounds.height);

    const PlayerScreenSettings settings = GetPlayerScreenSettings();
    ShellGLContext* context = nullptr;
    if (device != nullptr && device->IsOpenGL())
    {
        // When down-scaling, the samples belong to the off-screen buffers set up at the end, so
        // the context itself is asked for none.
        context = device->MakeNewContext(width, height, fullscreen && mustSwitch,
                                         m_Downscaling ? 0 : settings.antiAliasing);
        if (context == nullptr)
            return false;
        device->SetSwapInterval(context, settings.vSyncCount);
    }

    bool fullscreenState = false;
    bool windowed = !fullscreen;
    if (fullscreen && mustSwitch)
    {
        // Width and height are passed by reference: after a fallback to another mode they hold
        // that mode's size, and the window below must be made to match it. When no mode works, the
        // windowed branch takes over with the context already made.
        if (SetFullscreenResolutionRobustly(width, height, preferredRefreshRate, false, context))
        {
            CreateAndShowWindow(width, height, false);
            if (m_Window != nullptr)
                m_Window->SetExclusiveFullscreen(width, height, preferredRefreshRate);
            fullscreenState = true;
        }
        else
            windowed = true;
    }
    if (windowed)
    {
        CreateAndShowWindow(width, height, false);
        if (m_Window != nullptr)
        {
            // The window may end up with another size than it was asked for; the content's real
            // size is what gets stored and reported. Without a window the requested size stands.
            const WindowRect content = m_Window->GetContentRect();
            width = content.width;
            height = content.height;
        }
    }
    else if (!mustSwitch)
    {
        CreateAndShowWindow(width, height, true);
        fullscreenState = true;
    }

    SetIsFullScreenFlag(fullscreenState);
    if (device != nullptr && device->IsOpenGL())
        device->DestroyMainContext(context);

    // Stored after the fallbacks, so a full screen that failed is remembered as a window with the
    // size it got.
    PlayerPrefs::SetInt("Screenmanager Resolution Width", width);
    PlayerPrefs::SetInt("Screenmanager Resolution Height", height);
    PlayerPrefs::SetInt("Screenmanager Is Fullscreen mode", fullscreenState ? 1 : 0);

    // Waits until the new context has been handed to the device. The sample count may come out
    // below the quality setting when video memory is short: 8 asked for at 1280 x 720 with 32 MB
    // gives 2.
    if (device != nullptr && device->IsOpenGL() && m_Downscaling)
        device->SetupDownscaledBuffers(width, height, ChooseSuitableFSAALevel(width, height, 4, 4, 1, settings.antiAliasing),
                                       settings.linearColorSpace);
    DidChangeScreenMode(width, height, fullscreenState, context);
    return true;
}

// Constant initialisation means the slot is ready before any dynamic initialiser runs, so one in
// another source file may already use it.
constinit HookSlot<PlayerWindowGLHook> gPlayerWindowGLHook;

// An existing window keeps its style and position; a new one gets both here. In either case the
// content size, the system UI mode and native full screen are then brought in line with the
// arguments. If creation fails, m_Window stays null and callers must check it.
void ScreenManagerOSXStandalone::CreateAndShowWindow(int width, int height, bool fullscreen)
{
    const DisplayRect bounds = GetDisplayBounds();
    const PlayerScreenSettings settings = GetPlayerScreenSettings();
    if (m_Window == nullptr)
    {
        std::uint32_t style = PlatformWindow::kStyleTitled | PlatformWindow::kStyleClosable |
                              PlatformWindow::kStyleMiniaturizable;
        if (AllowResizeableWindow())
            style |= PlatformWindow::kStyleResizable;
        // Replaces the style rather than adding to it: a pop-up window loses its title bar and
        // buttons, keeping at most the resizable flag.
        if (m_PopUpWindow)
            style = AllowResizeableWindow() ? PlatformWindow::kStyleResizable : PlatformWindow::kStyleBorderless;
        // Read once, so that the window is made for OpenGL exactly when it is handed over.
        const PlayerWindowGLHook windowGL = gPlayerWindowGLHook.Get();
        if (windowGL != nullptr)
            style |= PlatformWindow::kStyleOpenGL;
        m_Window = PlatformWindow::Create(WindowTitle().c_str(), WindowRect{bounds.x, bounds.y, width, height}, style);
        if (m_Window == nullptr)
            return;
        if (windowGL != nullptr)
            windowGL(m_Window->GetSDLWindow());
        // Centred; the top edge 50 points below the display's top when there is room.
        const WindowRect frame = m_Window->GetFrame();
        const WindowRect content = m_Window->GetContentRect();
        const int freeHeight = bounds.height - frame.height;
        const int frameX = bounds.x + int((bounds.width - frame.width) * 0.5);
        const int frameY = bounds.y + (freeHeight > 60 ? 50 : 0);
        m_Window->SetPosition(frameX + (content.x - frame.x), frameY + (content.y - frame.y));
        m_Window->MakeKeyAndOrderFront();
    }

    // A full-screen window's content is left alone, as its size is not the rendering size.
    if (!fullscreen)
    {
        const WindowRect content = m_Window->GetContentRect();
        if (content.width != width || content.height != height)
            m_Window->SetContentSize(width, height);
    }
    if (settings.macFullscreenMode != 2)
        SetSystemUIMode(fullscreen ? 3 : 0);
    // A kept window may have been switched already by SetResolutionImmediate; a new one enters
    // full screen here.
    if (m_Window->IsNativeFullscreen() != fullscreen)
        m_Window->SetNativeFullscreen(fullscreen);
}

// The hook hears of the loss before the delete, so its owner is not left holding a window that no
// longer exists. Calling this again without a window is harmless.
void ScreenManagerOSXStandalone::ReleaseWindow()
{
    const PlayerWindowGLHook windowGL = gPlayerWindowGLHook.Get();
    if (windowGL != nullptr && m_Window != nullptr)
        windowGL(nullptr);
    delete m_Window;
    m_Window = nullptr;
}

void ScreenManagerOSXStandalone::ReleaseMode()
{
    if (!SupportsLionFullscreen())
        ReleaseWindow();
    if (ShellGfxDevice* const device = gShellGfxDeviceHook.Get())
        if (device->IsOpenGL())
            device->ReleaseDownscaledBuffers();
    // Cleared with the buffers, so PreBlit and ShownRect do not count on them before the next
    // switch decides anew.
    m_Downscaling = false;
    ScreenManagerOSX::ReleaseMode();
}

// Rendering pixels for each window point, measured against the picture without its bars. A 1024 x
// 768 picture on 1920 x 1080 content is shown at 1440 x 1080, giving 1024 / 1440, about 0.711, on
// both axes. A switched display mode, a missing window or an empty picture gives 1.
void ScreenManagerOSXStandalone::GetMouseScale(float& x, float& y) const
{
    x = y = 1.0f;
    if (MustSwitchResolutionForFullscreenMode() || m_Window == nullptr)
        return;
    const WindowRect content = m_Window->GetContentRect();
    const LetterboxRect shown = ShownRect(content);
    if (shown.width > 0 && shown.height > 0)
    {
        x = float(GetWidth()) / float(shown.width);
        y = float(GetHeight()) / float(shown.height);
    }
}

Vector2f ScreenManagerOSXStandalone::WindowPointToGamePixels(const Vector2f& windowPoint) const
{
    if (!IsFullScreen())
        return windowPoint;
    float scaleX, scaleY;
    GetMouseScale(scaleX, scaleY);
    // From the picture's corner: the bars round it are no part of the game's view.
    float shownX = 0.0f, shownY = 0.0f;
    if (m_Window != nullptr)
    {
        const LetterboxRect shown = ShownRect(m_Window->GetContentRect());
        shownX = float(shown.x);
        shownY = float(shown.y);
    }
    // The corner is taken off before scaling, as it is in window points. With 1024 x 768 shown
    // from x = 240 on 1920 x 1080, the point (960, 540) gives (720 x 0.711, 540 x 0.711), the
    // game's middle (512, 384). Points on the bars fall outside the game's range and are not
    // clamped.
    return Vector2f((windowPoint.x - shownX) * scaleX, (windowPoint.y - shownY) * scaleY);
}

// A down-scaled full screen shows in the picture's own proportions, black
// bars round it; a window shows the whole of its content.
LetterboxRect ScreenManagerOSXStandalone::ShownRect(const WindowRect& content) const
{
    if (!m_Downscaling)
        return {0, 0, content.width, content.height};
    return LetterboxInside(GetWidth(), GetHeight(), content.width, content.height);
}

void ScreenManagerOSXStandalone::GetMouseOrigin(float& x, float& y) const
{
    x = y = 0.0f;
    if (m_Window == nullptr)
        return;
    // Window coordinates already have a top-left origin here; the bars are
    // even, so the picture's top is as far from the content's as its bottom.
    const WindowRect content = m_Window->GetContentRect();
    const LetterboxRect shown = ShownRect(content);
    x = float(content.x + shown.x);
    y = float(content.y + shown.y);
}

// Does nothing unless a down-scaled mode is active, so it can be called without checking first.
void ScreenManagerOSXStandalone::PreBlit()
{
    ShellGfxDevice* const device = gShellGfxDeviceHook.Get();
    if (device == nullptr || !m_Downscaling)
        return;
    const DisplayRect bounds = GetDisplayBounds();
    device->PreBlit(GetWidth(), GetHeight(), bounds.width, bounds.height);
}

void ScreenManagerOSXStandalone::PlaceLockPoint()
{
    if (m_Window != nullptr)
    {
        const WindowRect frame = m_Window->GetFrame();
        SetLockPoint(int(frame.x + frame.width * 0.5), int(frame.y + frame.height * 0.5));
    }
    else
    {
        const DisplayRect bounds = GetDisplayBounds();
        SetLockPoint(int(bounds.x + bounds.width * 0.5), int(bounds.y + bounds.height * 0.5));
    }
}

bool ScreenManagerOSXStandalone::ActivateMultiDisplay()
{
    // The flag takes the result of the switch, so a failed attempt is tried again at the next
    // call, while a successful one is not repeated.
    if (!m_MultiDisplayEnabled)
        m_MultiDisplayEnabled = SetResolutionImmediate(GetSystemWidth(), GetSystemHeight(), true, 0);
    return m_MultiDisplayEnabled;
}

// Always returns false, so the window is not closed by this answer; quitting goes through the
// input manager instead. An answer of 0 cancels, and any other, including the negative one for a
// sheet that could not be shown, quits.
bool ScreenManagerOSXStandalone::WindowShouldClose()
{
    InputManager* input = GetInputManagerPtr();
    // A quit already asked for (a signal, an earlier close) needs no question.
    if (input != nullptr && input->ShouldQuit())
        return false;
    if (input != nullptr)
        input->ResetInputAxes();
    // A question nobody can see cannot be answered: the close then quits.
    const int answer = ShowAlertSheet(m_Window, "Do you really want to quit?", "Quit", "Cancel");
    if (answer < 0)
        printf_console("Closing the window quits without asking\n");
    if (answer != 0 && input != nullptr)
        input->QuitApplication();
    return false;
}

void ScreenManagerOSXStandalone::WindowDidResize()
{
    // The window manager's full screen sizes the window to the display, which
    // is no size of the window's own to keep or store.
    if (m_Window == nullptr || m_Window->IsNativeFullscreen() || m_Window->IsFullscreenByWindowManager())
        return;
    const WindowRect content = m_Window->GetContentRect();
    // Passes on the present full-screen flag, so a resize by itself does not change the mode.
    RequestResolution(content.width, content.height, IsFullScreen(), 0);
}

void ScreenManagerOSXStandalone::WindowDidChangeState()
{
    if (m_Window == nullptr)
        return;
    const bool covered = m_Window->IsFullscreenByWindowManager();
    // Asks only when the window manager and the player disagree, and keeps the player's size, so
    // the request changes nothing but the full-screen state.
    if (covered != IsFullScreen())
        RequestResolution(GetWidth(), GetHeight(), covered, 0);
}
