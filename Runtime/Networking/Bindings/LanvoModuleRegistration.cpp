// The transport module: no classes, its internal calls; the manager itself
// starts with the script API's Init and ends with its Shutdown, or with the
// module at the engine's clean-up when the game never shut it down.
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Networking/Bindings/LanvoBindings.h"
#include "Runtime/Networking/Bindings/LanvoManager.h"

void RegisterModuleClasses_Lanvo(ClassRegistrationContext&) {}

void RegisterModuleICalls_Lanvo()
{
    ExportLanvoworkingBindings();
}

void InitializeModule_Lanvo() {}

void CleanupModule_Lanvo()
{
    // Its reactor thread must not outlive the engine it runs on.
    LanvoManager::Cleanup();
}
