#pragma once
// The interface through which the engine core reaches the terrain module.
// Null while the module is absent; callers skip it then.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    // The module declares its operations when it lands.
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* instance);
