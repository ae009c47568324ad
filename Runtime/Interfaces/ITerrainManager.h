#pragma once
// The interface through which the engine core reaches the terrain module.
// Null while the module is absent; callers skip it then.
class Camera;
struct CullResults;
struct SceneCullingParameters;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    // What a camera's cull asks of the module; further operations are
    // declared when the module lands.
    virtual void CullAllTerrains(const Camera& camera, SceneCullingParameters& parameters) = 0;
    // Fills the results' tree nodes, bounds and count for the camera.
    virtual void CollectTreeRenderers(const Camera& camera, CullResults& results) = 0;
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* instance);
