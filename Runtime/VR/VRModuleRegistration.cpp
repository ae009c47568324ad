// The VR module's entries in the module lists: no classes of its own, the
// script calls, and the module's start and end.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/VR/VRBindings.h"
#include "Runtime/VR/VRModule.h"

void RegisterModuleClasses_VR(ClassRegistrationContext&) {}

void RegisterModuleICalls_VR()
{
    ExportVRBindings();
}

void InitializeModule_VR()
{
    InitializeVRModule();
}

void CleanupModule_VR()
{
    CleanupVRModule();
}
