// The bundle disk cache's default cache is named after the application.
#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void InstallDefaultCacheName(void*)
    {
        CachingManager::SetDefaultCacheNameFunction(&GetDefaultApplicationIdentifierForCache);
    }

    void RemoveDefaultCacheName(void*)
    {
        CachingManager::SetDefaultCacheNameFunction(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gCachingStartup(InstallDefaultCacheName, RemoveDefaultCacheName, 0);
}
