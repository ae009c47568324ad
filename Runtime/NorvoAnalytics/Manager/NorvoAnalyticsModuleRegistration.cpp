// The analytics module's entries in the module lists: the manager class and
// its script calls; nothing to start or stop.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManager.h"
#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManagerBindings.h"

void RegisterModuleClasses_NorvoAnalytics(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, NorvoAnalyticsManager);
}

void RegisterModuleICalls_NorvoAnalytics() { ExportNorvoAnalyticsManagerBindings(); }

void InitializeModule_NorvoAnalytics() {}

void CleanupModule_NorvoAnalytics() {}
