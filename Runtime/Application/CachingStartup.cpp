// The bundle disk cache's default cache is named after the application.
#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void InstallDefaultCacheName(void*)
    {
        gDefaultCacheNameHook.Install(&GetDefaultApplicationIdentifierForCache);
    }

    void RemoveDefaultCacheName(void*)
    {
        gDefaultCacheNameHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gCachingStartup(InstallDefaultCacheName, RemoveDefaultCacheName, 0);
}
