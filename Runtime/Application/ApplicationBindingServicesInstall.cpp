// The Application script calls reach the player's frame rate, screenshots,
// background running and folders through these services.
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Bindings/ApplicationBindingServices.h"
#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/File/ScriptFolderLinks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    std::string DataPathForScripts() { return FolderPathForScripts(GetAppDataPath()); }
    std::string StreamingAssetsPathForScripts() { return FolderPathForScripts(GetStreamingAssetsPath()); }
    std::string PersistentDataPathForScripts()
    {
        const std::string folder = GetPersistentDataPathApplicationSpecific();
        // Another player of the game there is said once.
        HoldPersistentDataFolder(folder);
        return FolderPathForScripts(folder);
    }
    std::string TemporaryCachePathForScripts() { return FolderPathForScripts(GetTemporaryCachePathApplicationSpecific()); }

    void InstallApplicationBindingServices(void*)
    {
        ApplicationBindingServices services = {};
        services.getTargetFrameRate = &GetTargetFrameRateFromScripting;
        services.setTargetFrameRate = &SetTargetFrameRate;
        services.queueScreenshot = &QueueScreenshot;
        services.setRunInBackground = &SetPlayerRunInBackground;
        services.dataPath = &DataPathForScripts;
        services.streamingAssetsPath = &StreamingAssetsPathForScripts;
        services.persistentDataPath = &PersistentDataPathForScripts;
        services.temporaryCachePath = &TemporaryCachePathForScripts;
        services.currentDirectory = &CurrentDirectoryForScripts;
        gApplicationBindingHooks.Install(services);
    }

    void RemoveApplicationBindingServices(void*)
    {
        gApplicationBindingHooks.Install(ApplicationBindingServices());
    }

    RegisterRuntimeInitializeAndCleanup gApplicationBindingServices(InstallApplicationBindingServices, RemoveApplicationBindingServices, 0);
}
