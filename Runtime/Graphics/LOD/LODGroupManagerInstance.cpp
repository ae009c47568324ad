#include "Runtime/Graphics/LOD/LODGroupManager.h"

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

void SetLODGroupManagerPtr(LODGroupManager* manager)
{
    gLODGroupManager = manager;
}
