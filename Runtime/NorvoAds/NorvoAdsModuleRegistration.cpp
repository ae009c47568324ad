// The ads module's entries in the module lists: the settings class and the
// calls of both script classes; nothing to start or stop.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NorvoAds/NorvoAdsBindings.h"
#include "Runtime/NorvoAds/NorvoAdsSettings.h"

void RegisterModuleClasses_NorvoAds(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, NorvoAdsSettings);
}

void RegisterModuleICalls_NorvoAds()
{
    ExportNorvoAdsInternalBindings();
    ExportNorvoAdsBindings();
}

void InitializeModule_NorvoAds() {}

void CleanupModule_NorvoAds() {}
