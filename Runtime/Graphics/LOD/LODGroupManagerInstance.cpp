/*
 * Holds the one global manager and the setter table installed with it, which are replaced
 * together.
 */
#include "Runtime/Graphics/LOD/LODGroupManagerInstance.h"

namespace
{
    LODGroupManager* gLODGroupManager = nullptr;
    const LODGroupManagerQualitySetters* gQualitySetters = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

LODGroupManager& GetLODGroupManager()
{
    // Unchecked, so call it only while a manager is installed.
    return *gLODGroupManager;
}

void SetLODGroupManagerPtr(LODGroupManager* manager, const LODGroupManagerQualitySetters* setters)
{
    gLODGroupManager = manager;
    gQualitySetters = manager != nullptr ? setters : nullptr;
}

void SetGlobalLODBias(float bias)
{
    // A manager installed with the default null setters ignores these writes.
    if (gLODGroupManager != nullptr && gQualitySetters != nullptr)
        gQualitySetters->setLODBias(*gLODGroupManager, bias);
}

void SetGlobalMaximumLODLevel(int level)
{
    if (gLODGroupManager != nullptr && gQualitySetters != nullptr)
        gQualitySetters->setMaximumLODLevel(*gLODGroupManager, level);
}
