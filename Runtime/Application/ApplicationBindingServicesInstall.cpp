// The Application script calls reach the player's frame rate, screenshots,
// background running and folders through these services.
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Bindings/ApplicationBindingServices.h"
#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void InstallApplicationBindingServices(void*)
    {
        ApplicationBindingServices services = {};
        services.getTargetFrameRate = &GetTargetFrameRateFromScripting;
        services.setTargetFrameRate = &SetTargetFrameRate;
        services.queueScreenshot = &QueueScreenshot;
        services.setRunInBackground = &SetPlayerRunInBackground;
        services.dataPath = &GetAppDataPath;
        services.streamingAssetsPath = &GetStreamingAssetsPath;
        services.persistentDataPath = &GetPersistentDataPathApplicationSpecific;
        services.temporaryCachePath = &GetTemporaryCachePathApplicationSpecific;
        gApplicationBindingHooks.Install(services);
    }

    void RemoveApplicationBindingServices(void*)
    {
        gApplicationBindingHooks.Install(ApplicationBindingServices());
    }

    RegisterRuntimeInitializeAndCleanup gApplicationBindingServices(InstallApplicationBindingServices, RemoveApplicationBindingServices, 0);
}
