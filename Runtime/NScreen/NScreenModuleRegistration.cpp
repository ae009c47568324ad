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
    // By instance ID: the engine's shutdown may destroy the bridge before
    // the module is cleaned up.
    int g_NScreenBridgeID = 0;

    const std::uint32_t kBridgeHideFlags = 61;

    NScreenBridge* LiveBridge()
    {
        return g_NScreenBridgeID == 0 ? nullptr : static_cast<NScreenBridge*>(Object::IDToPointer(g_NScreenBridgeID));
    }

    void UpdateForward()
    {
        if (NScreenBridge* bridge = LiveBridge())
            bridge->Update();
    }

    void PlayerQuitForward()
    {
        if (NScreenBridge* bridge = LiveBridge())
            bridge->Shutdown();
    }
}

NScreenBridge* GetNScreenBridge()
{
    return LiveBridge();
}

void RegisterModuleClasses_NScreen(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, NScreenBridge);
}

void RegisterModuleICalls_NScreen() {}

void InitializeModule_NScreen()
{
    if (!HasARGV("nscreenid") || LiveBridge() != nullptr)
        return;
    const int clientNumber = StringToInt(GetFirstValueForARGV("nscreenid"));
    NScreenBridge* bridge = CreateObjectFromCode<NScreenBridge>(AwakeFromLoadMode(4), kMemBaseObject);
    bridge->SetHideFlags(kBridgeHideFlags);
    bridge->InitClient(clientNumber);
    g_NScreenBridgeID = bridge->GetInstanceID();
    gPlayerLoopCallbacks.NScreenUpdate = &UpdateForward;
    GlobalCallbacks::Get().playerShutdown.Register(&PlayerQuitForward);
}

void CleanupModule_NScreen()
{
    if (g_NScreenBridgeID == 0)
        return;
    GlobalCallbacks::Get().playerShutdown.Unregister(&PlayerQuitForward);
    gPlayerLoopCallbacks.NScreenUpdate = nullptr;
    if (NScreenBridge* bridge = LiveBridge())
        DestroySingleObject(bridge);
    g_NScreenBridgeID = 0;
}
