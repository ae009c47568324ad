#pragma once
// The terrain module's side of ITerrainManager: the active terrains, their
// part of each camera's cull, lightmap index upkeep and small queries.
// One instance, installed by the module's initialisation. Main thread but
// for GetInterpolatedHeight.
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Terrain;
class TerrainData;
struct IndexList;
struct RendererCullData;
class AwakeFromLoadQueue;
namespace Norvo
{
    class GameObject;
}

class TerrainManager : public ITerrainManager
{
public:
    TerrainManager();
    ~TerrainManager() override;

    // The installed manager when it is this class, else null.
    static TerrainManager* GetInstalled();

    void CullAllTerrains(const Camera& camera, SceneCullingParameters& parameters) override;
    // The near mesh trees of every terrain that draws trees and has a set
    // for the camera.
    void CollectTreeRenderers(const Camera& camera, CullResults& results) override;
    // The tree renderers' own managers of the same terrains.
    void CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, size_t count) const override;
    void OffsetLightmapIndices(AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset) override;
    void OffsetLightmapIndices(const RemapLightmapIndex& baked, const RemapLightmapIndex& realtime) override;
    // Taken for a terrain when it is one; false otherwise.
    bool GetWorldAABB(const Norvo::Component& terrain, AABB& bounds) override;
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position,
                               float& height) const override;

    Mesh* GetEnlightenProxyMesh(Norvo::Component& terrain) override;
    Norvo::Material* TryGetSplatBaseMaterial(Norvo::Component& terrain) override;
    // Every renderer set lets go of its device buffers; drawing rebuilds them.
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override;
    // Every terrain not bound to a file loses its lightmaps.
    void ClearLightmapsOnAllTerrains();
    // In the order added, without duplicates.
    void AddTerrain(Terrain* terrain);
    void RemoveTerrain(Terrain* terrain);
    Terrain* GetActiveTerrain() const { return m_ActiveTerrains.empty() ? nullptr : m_ActiveTerrains[0]; }
    const dynamic_array<Terrain*>& GetActiveTerrains() const { return m_ActiveTerrains; }
    // A static game object "Terrain" with a transform and a terrain on the
    // data (null gives none).
    Norvo::GameObject* CreateTerrainGameObject(TerrainData* data);
    // Terrains whose data lost them as users join it again.
    void ReconnectTerrainData();

    static void AfterCullingOutputReady(const IndexList* visible, const RendererCullData* cullData);
    // After a loaded scene's objects are awake: a terrain data read back from
    // its file has no users, and the terrains that draw it would miss its
    // changes.
    static void ReconnectAfterSceneAwake(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);

private:
    dynamic_array<Terrain*> m_ActiveTerrains;
    dynamic_array<bool> m_TreeVisibility;
    bool m_RegisteredCallback = false;
    bool m_RegisteredReconnect = false;
};
