// The cloud web services module's entries in the module lists: the manager
// class, the CloudService calls, and the folder the services keep data in.
#include "Runtime/CloudWebServices/Bindings/CloudServiceHandlerBindings.h"
#include "Runtime/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/ApplicationBindingServices.h"
#include "Runtime/Modules/StaticModules.h"

namespace
{
    // Read at each Initialize, so the application's folder services may
    // arrive after the module.
    std::string PersistentDataPath()
    {
        const auto persistentDataPath = gApplicationBindingHooks.Get().persistentDataPath;
        return persistentDataPath != nullptr ? persistentDataPath() : std::string();
    }
}

void RegisterModuleClasses_CloudWebServices(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, CloudWebServicesManager);
}

void RegisterModuleICalls_CloudWebServices()
{
    ExportCloudServiceHandlerBindings();
}

void InitializeModule_CloudWebServices()
{
    NorvoEngine::CloudWebService::gCloudPersistentDataPathHook.Install(&PersistentDataPath);
}

void CleanupModule_CloudWebServices()
{
    NorvoEngine::CloudWebService::gCloudPersistentDataPathHook.Install(nullptr);
}
