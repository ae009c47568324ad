#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
    LODGroupManager* gLODGroupManager = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

LODGroupManager& GetLODGroupManager()
{
    return *gLODGroupManager;
}

void InitializeLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        gLODGroupManager = NORVO_NEW(LODGroupManager, kMemRenderer)();
}

void CleanupLODGroupManager()
{
    NORVO_DELETE(gLODGroupManager, kMemRenderer);
    gLODGroupManager = nullptr;
}
