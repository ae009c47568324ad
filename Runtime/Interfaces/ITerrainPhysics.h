#pragma once
// The interface through which the engine core reaches terrain colliders.
// Null while the module is absent; callers skip it then.
class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() = default;
    // No operations: nothing in the engine implements it.
};

ITerrainPhysics* GetITerrainPhysics();
void SetITerrainPhysics(ITerrainPhysics* instance);
