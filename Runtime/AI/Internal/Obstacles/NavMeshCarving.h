#pragma once
// Keeps the live mesh in step with carving obstacles: remembers each one and
// the bounds it last carved, finds once a frame the tiles a change affects,
// rebuilds each in its own job from its source blob and the obstacles over
// it, and swaps the results in at the next apply. Main thread, except the
// tile jobs; the manager owns it and alone calls it.
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <set>
#include <vector>

class NavMeshManager;
class NavMeshObstacle;

class NavMeshCarving
{
public:
    struct CarveObstacle
    {
        NavMeshCarveData carveData;
        MinMaxAABB carvedBounds;
        NavMeshObstacle* obstacle;
        int version;
    };

    struct CarveDataArrays
    {
        int layer;
        int tileX;
        int tileY;
        dynamic_array<NavMeshCarveData> carveData{kMemAI};
    };

    struct CarveResult
    {
        unsigned char* data;
        int dataSize;
        int status;
    };

    explicit NavMeshCarving(NavMeshManager& manager);
    ~NavMeshCarving();
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    void AddObstacle(NavMeshObstacle& obstacle, int& handle);
    void RemoveObstacle(int& handle);
    void SetDirtyLayer(int layer);

    void PrepareCarving();
    // 0: nothing to do; 1: released but nothing over it; 2: obstacles over it.
    int CollectCarveDataAndOperation(CarveDataArrays& out, const MinMaxAABB& tileBounds,
                                     const dynamic_array<MinMaxAABB>& newBounds) const;
    void Carve();
    void ApplyCarveResults();

    // Before a before b: position x, z, y ascending, then larger extents.
    static bool CompareCarveData(const NavMeshCarveData& a, const NavMeshCarveData& b);

    // For tests: the tiles of the batch prepared last.
    const std::vector<CarveDataArrays>& GetPendingTiles() const { return m_CarveDataArrays; }
    const dynamic_array<CarveObstacle>& GetObstacles() const { return m_Obstacles; }

private:
    NavMeshManager& m_Manager;
    JobFence m_Fence;
    bool m_Running = false;
    dynamic_array<CarveObstacle> m_Obstacles{kMemDynamicArray};
    dynamic_array<int> m_FreeSlots{kMemDynamicArray};
    dynamic_array<MinMaxAABB> m_DirtyBounds{kMemDynamicArray};
    std::set<int> m_DirtyLayers;
    std::vector<CarveDataArrays> m_CarveDataArrays;
    dynamic_array<CarveResult> m_CarveResults{kMemDynamicArray};
};
