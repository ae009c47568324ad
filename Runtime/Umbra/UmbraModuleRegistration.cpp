// The occlusion module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Umbra/UmbraModule.h"

void RegisterModuleClasses_Umbra(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, SceneSettings);
}

void RegisterModuleICalls_Umbra() {}

// From here until CleanupModule_Umbra runs, GetIUmbra returns the installed module; after the
// clean-up it returns null.
void InitializeModule_Umbra() { InitializeUmbraModule(); }

void CleanupModule_Umbra() { CleanupUmbraModule(); }
