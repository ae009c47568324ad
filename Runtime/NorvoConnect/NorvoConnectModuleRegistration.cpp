// The connect module's entries in the module lists: the settings class and
// the calls of its two script classes; nothing to start or stop.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NorvoConnect/NorvoConnectBindings.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"

void RegisterModuleClasses_NorvoConnect(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, NorvoConnectSettings);
}

void RegisterModuleICalls_NorvoConnect()
{
    ExportNorvoAnalyticsSettingsBindings();
    ExportNorvoPurchasingSettingsBindings();
}

void InitializeModule_NorvoConnect() {}

void CleanupModule_NorvoConnect() {}
