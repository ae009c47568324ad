// The remote-screen module: without "nscreenid" on the command line it does
// nothing; with it, a bridge attached to the host's segment runs every frame
// until the player quits.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NScreen/NScreenBridge.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <string>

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

    // A whole number of 0 or more; anything else is named and leaves the
    // bridge off rather than attaching to host 0.
    bool ParseClientNumber(const std::string& text, int& number)
    {
        int value = -1;
        if (ParseWholeNumber(text, value) && value >= 0)
        {
            number = value;
            return true;
        }
        if (text.empty())
            printf_console("Ignoring -nscreenid: it has no host number; the remote screen stays off\n");
        else
            printf_console(
                "Ignoring -nscreenid '%s': the host number is a whole number of 0 or more; the remote screen "
                "stays off\n",
                ShownArgument(text).c_str());
        return false;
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
    int clientNumber = 0;
    if (!ParseClientNumber(GetValueTextForARGV("nscreenid"), clientNumber))
        return;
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
