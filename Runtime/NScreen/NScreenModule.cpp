// The remote-screen module: without "nscreenid" on the command line it does
// nothing; with it, a bridge attached to the host's segment runs every frame
// until the player quits.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NScreen/NScreenBridge.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Null means the module is off: InitializeModule_NScreen sets this and CleanupModule_NScreen
    // clears it, and both forwards test it before each call.
    NScreenBridge* g_NScreenBridge = nullptr;

    const std::uint32_t kBridgeHideFlags = 61;

    // The callback slots take plain function pointers with no object attached, so this and
    // PlayerQuitForward find the bridge through the global.
    void UpdateForward()
    {
        if (g_NScreenBridge != nullptr)
            g_NScreenBridge->Update();
    }

    void PlayerQuitForward()
    {
        if (g_NScreenBridge != nullptr)
            g_NScreenBridge->Shutdown();
    }
}

// Returns null until initialisation has created a bridge, so callers have to test the result.
NScreenBridge* GetNScreenBridge()
{
    return g_NScreenBridge;
}

void RegisterModuleClasses_NScreen(ClassRegistrationContext& context)
{
    RegisterClass_NScreenBridge();
    ValidateRegisteredClassID(context, 280, "NScreenBridge");
}

void RegisterModuleICalls_NScreen() {}

void InitializeModule_NScreen()
{
    // The pointer test makes a repeated call a no-op; without it a second bridge would replace the
    // first and the quit callback would be registered twice.
    if (!HasARGV("nscreenid") || g_NScreenBridge != nullptr)
        return;
    const int clientNumber = StringToInt(GetFirstValueForARGV("nscreenid"));
    g_NScreenBridge = CreateObjectFromCode<NScreenBridge>(AwakeFromLoadMode(4), kMemBaseObject);
    g_NScreenBridge->SetHideFlags(kBridgeHideFlags);
    g_NScreenBridge->InitClient(clientNumber);
    // Hooked up only after InitClient has returned, so no frame updates a bridge that has not yet
    // been given its client number.
    gPlayerLoopCallbacks.NScreenUpdate = &UpdateForward;
    GlobalCallbacks::Get().playerShutdown.Register(&PlayerQuitForward);
}

void CleanupModule_NScreen()
{
    if (g_NScreenBridge == nullptr)
        return;
    // Both callbacks are detached before the bridge is shut down and destroyed, so neither can
    // forward to it afterwards.
    GlobalCallbacks::Get().playerShutdown.Unregister(&PlayerQuitForward);
    gPlayerLoopCallbacks.NScreenUpdate = nullptr;
    g_NScreenBridge->Shutdown();
    DestroySingleObject(g_NScreenBridge);
    // Lets a later InitializeModule_NScreen pass its guard and create a new bridge.
    g_NScreenBridge = nullptr;
}
