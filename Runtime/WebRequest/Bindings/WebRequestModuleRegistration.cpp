// The web request module's entries in the module lists: no classes, the
// internal calls, and the manager with its per-frame pump.
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/WebRequest/Bindings/WebRequestBindings.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"

namespace
{
    // Adapts the call to the hook, which takes a function without arguments. It passes true for
    // force because the methods found earlier belong to the script domain that was replaced.
    void ReloadScriptHandlerMethods()
    {
        webrequestbindings::InitializeScriptingMethods(true);
    }
}

void InitializeNorvoWebRequestModule()
{
    gWebRequestScriptsChangedHook.Install(&ReloadScriptHandlerMethods);
    NorvoWebRequestManager::Initialize();
    // Installed after Initialize, so the player loop cannot reach the manager before it is set up.
    gPlayerLoopCallbacks.NorvoWebRequestUpdate = &NorvoWebRequestManager::InvokeScriptHandlers;
}

void CleanupNorvoWebRequestModule()
{
    // Cleanup undoes the setup in reverse order. The pump goes first, so that no frame calls into
    // a manager already cleaned up.
    gPlayerLoopCallbacks.NorvoWebRequestUpdate = nullptr;
    NorvoWebRequestManager::Cleanup();
    gWebRequestScriptsChangedHook.Install(nullptr);
}

void RegisterModuleClasses_NorvoWebRequest(ClassRegistrationContext&) {}

void RegisterModuleICalls_NorvoWebRequest()
{
    ExportUploadHandlerBindings();
    ExportDownloadHandlerBindings();
    ExportWebRequestBindings();
}

void InitializeModule_NorvoWebRequest() { InitializeNorvoWebRequestModule(); }

void CleanupModule_NorvoWebRequest() { CleanupNorvoWebRequestModule(); }
