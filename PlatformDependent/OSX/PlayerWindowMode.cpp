/*
 * Runs the player under an application delegate, which reaches the engine through one adapter
 * object instead of calling engine globals itself. RunPlayerWindowMode installs the
 * graphics-device, cursor and mouse-mapping hooks first, then passes control to ApplicationMain
 * and returns its result. The screen manager comes later, when SetupPlayer is called, just ahead
 * of the engine's own setup. Most adapter methods are thin forwards; the frame step and the input
 * read add work of their own.
 */
#include "PlatformDependent/OSX/PlayerWindowMode.h"
#include "Platform/AppKit/PlatformWindow.h"
#include "PlatformDependent/OSX/Cursors.h"
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "PlatformDependent/OSX/PlayerMain.h"
#include "PlatformDependent/OSX/PlayerShellGfxDevice.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "PlatformDependent/OSX/WindowMode/PlayerWindowModeServices.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"

namespace
{
    // Made once the application has opened the display, as its construction
    // reads the desktop's mode (SDL answers none before), and installed
    // before the engine start creates its default.
    void InstallStandaloneScreenManager()
    {
        ScreenManagerOSXStandalone* screen = NORVO_NEW(ScreenManagerOSXStandalone, kMemRenderer)();
        // The pop-up window is set before the manager is published, so code that gets it through
        // the global pointer finds the window already assigned.
        screen->SetPopUpWindow(g_PopUpWindow);
        SetScreenManagerPtr(screen);
    }

    // The player core as the delegate sees it.
    class PlayerCoreServices : public PlayerWindowModeServices
    {
    public:
        void SetupPlayer() override
        {
            InstallStandaloneScreenManager();
            SetupNorvoPlayer(false, s_ArgC, const_cast<char**>(s_ArgV));
        }
        // The leading :: matters in these forwards: without it the name would resolve to this
        // member, which would call itself without end.
        float GetActualTargetFrameRate() override { return float(::GetActualTargetFrameRate()); }
        int GetPlayerPause() override { return int(::GetPlayerPause()); }
        // The state crosses this interface as a plain int and is cast back with no range check, so
        // callers must pass the number of a PlayerPause value.
        void SetPlayerPause(int state) override { ::SetPlayerPause(static_cast<PlayerPause>(state)); }
        bool GetPlayerRunInBackground() override { return ::GetPlayerRunInBackground(); }
        void SetPlayerFocus(bool focus) override { ::SetPlayerFocus(focus); }
        void PlayerLoop() override
        {
            ::PlayerLoop(false, true, nullptr);
            // Counted after the loop call returns, so code running inside a frame sees the count
            // without that frame.
            CountPlayerFrame();
        }
        bool DoQuit() override { return ::DoQuit(true); }
        void ExitToShell() override { ::ExitToShell(); }
        bool IsConfiguring() override { return gIsConfiguring; }
        void PollPlayerConnection() override { PlayerConnection::Poll(); }
        void UpdateSystemActivity() override { ::UpdateSystemActivity(); }
        void ResetCursor() override { Cursors::ResetCursor(); }
        // Mouse state and position are read even when active is false; joysticks and the
        // keyboard's IME mode are skipped then.
        void ReadInputState(bool active) override
        {
            InputReadMouseState();
            InputReadMousePosition();
            // A null manager just skips the cursor hold, and the remaining reads still run.
            if (ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr())
                screen->HoldLockedCursor();
            if (active)
            {
                InputReadJoysticks();
                InputGetKeyboardIMEMode();
            }
        }
    };
}

int RunPlayerWindowMode()
{
    // Mode changes reach the device the start-up is about to make.
    static PlayerShellGfxDevice shellDevice;
    // The device is static, as is the cursor host below, so the address given to the hook stays
    // valid after this function returns.
    InstallPlayerShellGfxDevice(shellDevice);

    // The window knows the mouse's place and the cursors' neighbours.
    static PlayerCursorHost cursorHost;
    Cursors::gCursorHostHook.Install(&cursorHost);
    gMousePointMappingHook.Install(&StandaloneMousePointMapping);

    // Declared before the delegate that is built on it, so it is destroyed after it.
    PlayerCoreServices services;
    PlayerAppDelegate delegate(services, GetMainRunLoopTimers());
    return ApplicationMain(delegate);
}
