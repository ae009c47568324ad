#pragma once
// The interface through which the engine core reaches the terrain module.
// Null while the module is absent; callers skip it then.
#include <cstddef>

class AABB;
class AwakeFromLoadQueue;
namespace Norvo { class Component; class Material; }
class Camera;
class LODGroupManager;
class Mesh;
class Object;
struct Vector3f;
struct RemapLightmapIndex;
struct CullResults;
struct SceneCullingParameters;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    // What a camera's cull, the lightmap settings and the reflection-probe
    // sampling ask of the module; nothing in the engine implements it.
    virtual void CullAllTerrains(const Camera& camera, SceneCullingParameters& parameters) = 0;
    // Fills the results' tree nodes, bounds and count for the camera.
    virtual void CollectTreeRenderers(const Camera& camera, CullResults& results) = 0;
    // Puts the LOD group managers of the terrains' trees seen by the camera
    // at their own IDs among the count slots; others stay as they are.
    virtual void CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, size_t count) const
    {
        (void)camera, (void)managers, (void)count;
    }
    // Moves the lightmap indices of the loaded scene's terrains by the
    // offsets (indices above 0xFFFD stay), and of every terrain after an
    // unload by the two shifts. Nothing to do without terrains.
    virtual void OffsetLightmapIndices(AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset)
    {
        (void)queue, (void)bakedOffset, (void)realtimeOffset;
    }
    virtual void OffsetLightmapIndices(const RemapLightmapIndex& baked, const RemapLightmapIndex& realtime)
    {
        (void)baked, (void)realtime;
    }
    // The world box of a terrain component; false when the module cannot
    // tell (the caller then keeps its own bounds).
    virtual bool GetWorldAABB(const Norvo::Component& terrain, AABB& bounds)
    {
        (void)terrain, (void)bounds;
        return false;
    }
    // The quad that stands for a terrain component in realtime GI; null
    // for other components or without the module.
    virtual Mesh* GetEnlightenProxyMesh(Norvo::Component& terrain)
    {
        (void)terrain;
        return nullptr;
    }
    // The material a terrain component's GI albedo is rendered with; null
    // for other components, a terrain without one, or without the module.
    virtual Norvo::Material* TryGetSplatBaseMaterial(Norvo::Component& terrain)
    {
        (void)terrain;
        return nullptr;
    }
    // Device loss: the terrains drop their graphics buffers, and remake
    // them on demand after the reload.
    virtual void UnloadTerrainsFromGfxDevice() {}
    virtual void ReloadTerrainsToGfxDevice() {}
    // The terrain's height under the position's x and z, for terrain data
    // placed at terrainPosition; false when the object is no terrain data
    // or the position lies outside it. Called from worker threads.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position,
                                       float& height) const
    {
        (void)terrainData, (void)terrainPosition, (void)position, (void)height;
        return false;
    }
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* instance);
