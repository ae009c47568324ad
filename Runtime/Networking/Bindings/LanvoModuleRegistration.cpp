// The transport module: no classes, its internal calls; the manager itself
// starts with the script API's Init and ends with its Shutdown.
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Networking/Bindings/LanvoBindings.h"

void RegisterModuleClasses_Lanvo(ClassRegistrationContext&) {}

void RegisterModuleICalls_Lanvo()
{
    ExportLanvoworkingBindings();
}

void InitializeModule_Lanvo() {}

void CleanupModule_Lanvo() {}
