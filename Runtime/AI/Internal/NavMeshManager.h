#pragma once
// The one owner of the live navigation state: the mesh that holds every
// loaded data set as its own layer, the query and height query over it, the
// crowd, and which scenes name which data set. Data comes and goes with the
// scenes that name it. Main thread only.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"
#include "Runtime/AI/Internal/NavMeshParams.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class HeightMeshQuery;
class NavMeshAgent;
class NavMeshCarving;
class NavMeshData;
class NavMeshObstacle;
class OffMeshLink;
class NavMeshPath;
class NavMeshSceneDataRegistry;
struct NavMeshHit;
struct NavMeshTileData;

class NavMeshManager
{
public:
    struct TilePosition
    {
        int32_t x;
        int32_t y;
    };

    struct LayerData
    {
        const NavMeshData* data = nullptr;
        dynamic_array<TilePosition> tiles{kMemAI};
        dynamic_array<dtRef, 8> connections{kMemAI};
    };

    // A source tile as the carving scheduler sees it.
    struct TileLocation
    {
        MinMaxAABB bounds;
        int32_t x;
        int32_t y;
        int32_t layer;
    };

    struct Triangulation
    {
        dynamic_array<int32_t> areas{kMemDynamicArray};
        dynamic_array<int32_t> indices{kMemDynamicArray};
        dynamic_array<Vector3f> vertices{kMemDynamicArray};
    };

    // A registered obstacle and where it is held: -1 for neither.
    struct ObstacleRecord
    {
        NavMeshObstacle* obstacle;
        int32_t carveHandle;
        int32_t crowdHandle;
    };

    typedef std::map<int, LayerData> LayerMap;
    typedef dtNavMeshQuery* (*QueryAllocator)(const dtNavMesh* mesh, int maxNodes);
    enum
    {
        kQueryNodes = 4096,
        kPathSearchIterations = 65535
    };

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Scene data: a scene naming the data was loaded / a scene was unloaded /
    // the data is being destroyed.
    void LoadNavMeshData(int sceneHandle, const NavMeshData* data);
    void UnloadNavMeshData(int sceneHandle);
    void PurgeData(const NavMeshData* data);

    // The data as a new layer; false when it was refused.
    bool LoadData(const NavMeshData* data);
    void UnloadData(int layerID);
    bool TileDataConforms(const NavMeshData& data) const;
    // Back to the empty state; the registry and the crowd stay.
    void Cleanup();

    size_t GetLayerCount() const { return m_Layers.size(); }
    // Of the index-th layer in ascending layer order; 0 past the end.
    int GetNavMeshDataInstanceID(size_t index) const;
    const LayerMap& GetLayers() const { return m_Layers; }
    const NavMeshSceneDataRegistry& GetSceneDataRegistry() const { return *m_SceneDataRegistry; }

    // Tile services for carving.
    void GetSourceTileDataBounds(dynamic_array<TileLocation>& out) const;
    const NavMeshTileData* GetSourceTileDataAt(int layer, int x, int y) const;
    void RemoveTileAt(int layer, int x, int y);
    void RestoreTileAt(int layer, int x, int y);
    // The mesh owns the blob from here on; a refused blob is freed.
    void AddTile(unsigned char* blob, int size, int layer);

    // Queries; with no data loaded each fails with the no-hit values.
    bool Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter);
    bool SamplePosition(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance);
    bool DistanceToEdge(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter);
    bool MapPosition(dtRef& reference, Vector3f& nearest, const Vector3f& position, const Vector3f& extents,
                     const dtQueryFilter& filter);
    int CalculatePolygonPath(NavMeshPath& path, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter);
    // At most capacity corners; 0 below 2.
    int CalculatePathCorners(Vector3f* corners, int capacity, const NavMeshPath& path);
    void Triangulate(Triangulation& triangulation) const;

    // A changed area cost reaches the crowd's filters.
    void UpdateAllNavMeshAgentCosts(int area, float cost);

    float GetAvoidancePredictionTime() const { return m_AvoidancePredictionTime; }
    void SetAvoidancePredictionTime(float seconds);
    int GetPathfindingIterationsPerFrame() const { return m_PathfindingIterationsPerFrame; }
    void SetPathfindingIterationsPerFrame(int iterations);

    const NavMeshParams& GetParams() const { return m_Params; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }
    const dtNavMesh* GetNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetNavMeshQuery() const { return m_NavMeshQuery; }
    const HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }
    dtCrowd* GetCrowd() const { return m_Crowd; }
    // Null while no data is loaded.
    NavMeshCarving* GetCarving() const { return m_Carving; }

    // The components; each stores its slot, which changes when the last one
    // is moved into a freed slot. Unregistering sets the caller's index to -1.
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);
    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const dynamic_array<ObstacleRecord>& GetObstacles() const { return m_Obstacles; }
    const dynamic_array<OffMeshLink*>& GetOffMeshLinks() const { return m_Links; }

    // Off-mesh connections for link components; with no mesh each does
    // nothing and answers false or 0.
    dtRef AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int32_t userID, bool bidirectional,
                               uint8_t area);
    void RemoveOffMeshConnection(dtRef ref);
    void SetOffMeshConnectionCostOverride(dtRef ref, float cost);
    void SetOffMeshConnectionActive(dtRef ref, bool active);
    bool GetOffMeshConnection(dtRef ref, Vector3f& start, Vector3f& end, float& radius) const;
    bool IsOffMeshConnectionOccupied(dtRef ref) const;

    // The per-frame work before and after the scripts' update, with the time
    // manager's delta time or a given one.
    void Update();
    void UpdatePostScript();
    void UpdateFrame(float deltaTime);
    void UpdatePostScriptFrame(float deltaTime);
    // Every component is told the mesh is going.
    void NotifyNavMeshCleanup();

    // How the query object is made; tests replace it to make it fail.
    void SetQueryAllocator(QueryAllocator allocator);
    // For checks of whole runs; null for none.

private:
    void InitializeNavMeshSystems(const NavMeshData& data);
    bool InitializeCrowdSystem(float maxAgentRadius);
    int LoadDataInternal(const NavMeshData& data);
    // Before any layer or tile changes: carve jobs read the layers, so their
    // results are applied and the jobs waited for first.
    void ApplyCarveResults();
    void UpdateOffMeshLinks();
    void UpdateCrowdSystem(float deltaTime);
    void UpdateNavMeshObstacles(float deltaTime);
    void NotifyNavMeshAdded();

    NavMeshParams m_Params;
    Vector3f m_QueryExtents = Vector3f::zero;
    float m_AvoidancePredictionTime = 2.0F;
    int m_PathfindingIterationsPerFrame = 100;
    dtCrowd* m_Crowd = nullptr;
    NavMeshCarving* m_Carving = nullptr;
    dtNavMesh* m_NavMesh = nullptr;
    dtNavMeshQuery* m_NavMeshQuery = nullptr;
    HeightMeshQuery* m_HeightMeshQuery = nullptr;
    int m_NextLayerID = 0;
    LayerMap m_Layers;
    NavMeshSceneDataRegistry* m_SceneDataRegistry;
    QueryAllocator m_QueryAllocator;
    dynamic_array<NavMeshAgent*> m_Agents{kMemAI};
    dynamic_array<ObstacleRecord> m_Obstacles{kMemAI};
    dynamic_array<OffMeshLink*> m_Links{kMemAI};
};

void InitializeNavMeshManager();
void CleanupNavMeshManager();
NavMeshManager& GetNavMeshManager();
// Null outside the manager's lifetime.
NavMeshManager* GetNavMeshManagerPtr();
