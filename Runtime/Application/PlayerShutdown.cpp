#include "Runtime/Application/PlayerShutdown.h"
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Application/PlayerNotifications.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationSetup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Argv.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"

namespace
{
    void NetworkQuitOfManager(int index)
    {
        if (Object* manager = GetManagerPtrFromContext(index))
            static_cast<GameManager*>(manager)->NetworkOnApplicationQuit();
    }
}

bool NotifyPlayerQuit(bool force)
{
    if (GetManagerPtrFromContext(ManagerContext::kPlayerSettings) == nullptr)
        return true;
    PlayerInput::SetShouldQuit(true);
    MessageData data;
    SendMessageToAllGameObjects(kPlayerQuit, data);
    if (!force && !PlayerInput::GetShouldQuit())
        return false;
    // The quit is agreed and OnApplicationQuit has run: the preferences are
    // written before any of the stops below, any of which could still end
    // the process.
    PlayerPrefs::Sync();

    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    NetworkQuitOfManager(ManagerContext::kNetworkManager);
    NetworkQuitOfManager(ManagerContext::kMasterServerInterface);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(0);
        screen->SetAllowCursorLock(false);
    }
    StopPreloadManager();
    return true;
}

namespace
{
    // Everything the shutdown stops once nothing of the game runs any more:
    // its threads are joined here, before exit() destroys what they use.
    void ShutdownEngine()
    {
        GlobalCallbacks::Get().playerShutdown.Invoke();
        ReleasePreloadManager();
        // What the shutdown callbacks changed since the quit's own write.
        PlayerPrefs::Sync();
        NorvoProfiler::CleanupGfx();
        CleanupEngine();
        CleanupMono();
        InputShutdown();
        CleanupPersistentManager();
        profiler::CleanupProfilerInstrumentation();
        ProfilerConnection::Cleanup();
        PlayerConnection::SendQuitAndDisconnectAll();
        PlayerConnection::Cleanup();
        HardwareInfoReporter::Shutdown();
    }
}

bool PlayerCleanup(bool force)
{
    SetPlayerPause(kPlayerPaused, true);
    if (!NotifyPlayerQuit(force))
    {
        SetPlayerPause(kPlayerRunning, true);
        return false;
    }
    ShutdownEngine();
    return true;
}

void PlayerCleanupAfterFailedStart()
{
    PlayerPrefs::Sync();
    StopPreloadManager();
    ShutdownEngine();
}
