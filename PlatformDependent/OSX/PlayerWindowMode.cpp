#include "PlatformDependent/OSX/PlayerWindowMode.h"
#include "Platform/AppKit/PlatformWindow.h"
#include "PlatformDependent/OSX/PlayerCoreStandIns.h"
#include "PlatformDependent/OSX/PlayerMain.h"
#include "PlatformDependent/OSX/WindowMode/FrameTimerRate.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/PlayerWindowModeServices.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
    // The player core as the delegate sees it. The pause state and the
    // scripted frame rate live here until the player loop owns them.
    class PlayerCoreServices : public PlayerWindowModeServices
    {
    public:
        void SetupPlayer() override { SetupNorvoPlayer(false, s_ArgC, const_cast<char**>(s_ArgV)); }
        float GetActualTargetFrameRate() override
        {
            const ScreenManager* screen = GetScreenManagerPtr();
            const int refresh = screen != nullptr ? const_cast<ScreenManager*>(screen)->GetCurrentResolution().refreshRate : 0;
            return CalculateActualTargetFrameRate(refresh, GetPlayerScreenSettings().vSyncCount, m_ScriptedFrameRate);
        }
        int GetPlayerPause() override { return m_Pause; }
        void SetPlayerPause(int state) override { m_Pause = state; }
        bool GetPlayerRunInBackground() override { return GetPlayerScreenSettings().runInBackground; }
        void SetPlayerFocus(bool) override {}
        void PlayerLoop() override { PlayerCoreStandIn::PlayerLoop(false, true, nullptr); }
        bool DoQuit() override { return ::DoQuit(true); }
        void ExitToShell() override { ::ExitToShell(); }
        bool IsConfiguring() override { return gIsConfiguring; }
        void PollPlayerConnection() override {}
        void UpdateSystemActivity() override { ::UpdateSystemActivity(); }
        void ResetCursor() override {}
        void ReadInputState(bool) override {}

    private:
        int m_Pause = kPlayerRunning;
        float m_ScriptedFrameRate = -1.0f;
    };
}

int RunPlayerWindowMode()
{
    ScreenManagerOSXStandalone* screen = NORVO_NEW(ScreenManagerOSXStandalone, kMemRenderer)();
    screen->SetPopUpWindow(g_PopUpWindow);
    // Installed before the engine start creates its default.
    SetScreenManagerForTests(screen);

    PlayerCoreServices services;
    PlayerAppDelegate delegate(services, GetMainRunLoopTimers());
    return ApplicationMain(delegate);
}
