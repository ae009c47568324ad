/*
 * Turns obstacle changes into rebuilt tiles in three steps that must run in order: PrepareCarving
 * collects the affected tiles, Carve starts one job per tile, and ApplyCarveResults waits and
 * swaps the tiles. The batch and result arrays run in parallel, so index i means the same tile in
 * both. The jobs hold raw pointers into these arrays, which therefore must not grow or be cleared
 * between Carve and the wait on the fence. Obstacles are known by slot index, and freed slots are
 * reused rather than erased.
 */
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"

#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Obstacles/CarveNavMeshTile.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gPrepareMarker("Carving.Prepare", kGroupAI);
    ProfilerInformation gClippingMarker("Carving.Clipping", kGroupAI);
    ProfilerInformation gApplyMarker("Carving.ApplyResults", kGroupAI);

    // Multiplied by the walkable radius to give the margin around a tile: a radius of 0.5 widens
    // it by 0.7075 on each side in x and z.
    const float kTileWidening = 1.415F;

    struct CarveJobInfo
    {
        int count;
        NavMeshCarving::CarveDataArrays* arrays;
        NavMeshCarving::CarveResult* results;
        const NavMeshManager* manager;
    };

    // One batch exists at a time.
    CarveJobInfo s_info;

    // Boxes that merely touch count as overlapping: 0..1 and 1..2 on an axis pass.
    bool Overlaps(const MinMaxAABB& a, const MinMaxAABB& b)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (!(a.m_Min[axis] <= b.m_Max[axis] && b.m_Min[axis] <= a.m_Max[axis]))
                return false;
        return true;
    }

    bool OverlapsAny(const dynamic_array<MinMaxAABB>& list, const MinMaxAABB& bounds)
    {
        for (const MinMaxAABB& entry : list)
            if (Overlaps(entry, bounds))
                return true;
        return false;
    }

    // Runs on a worker thread. Each index touches only its own entry and result, so no lock is
    // needed, but the manager's parameters and source tiles are read here and must not change
    // until the fence is waited on.
    void CarveJobMultithreaded(void* data, unsigned index)
    {
        ProfilerAutoObject marker(&gClippingMarker, nullptr);
        const CarveJobInfo& info = *static_cast<const CarveJobInfo*>(data);
        NavMeshCarving::CarveDataArrays& entry = info.arrays[index];
        NavMeshCarving::CarveResult& result = info.results[index];
        // Set before the early return, so a tile without usable source data is removed when the
        // results are applied.
        result = NavMeshCarving::CarveResult{nullptr, 0, kCarveResultRemove};
        const NavMeshParams& params = info.manager->GetParams();
        const NavMeshTileData* source = info.manager->GetSourceTileDataAt(entry.layer, entry.tileX, entry.tileY);
        if (source == nullptr || source->m_MeshData.size() > (size_t)INT32_MAX)
            return;
        // Orders the obstacles by their geometry, so that slot order, which depends on earlier
        // additions and removals, does not decide the cutting order.
        std::sort(entry.carveData.begin(), entry.carveData.end(), &NavMeshCarving::CompareCarveData);
        result.status = CarveNavMeshTile(&result.data, &result.dataSize, source->m_MeshData.data(),
                                         (int)source->m_MeshData.size(), entry.carveData.size(), entry.carveData.data(),
                                         params.walkableHeight, params.walkableRadius, params.tileSize);
    }
}

NavMeshCarving::NavMeshCarving(NavMeshManager& manager) : m_Manager(manager) {}

NavMeshCarving::~NavMeshCarving()
{
    // Running jobs still write to the results and read the batch, so the wait must come before
    // anything is freed.
    if (m_Running)
        SyncFence(m_Fence);
    for (CarveResult& result : m_CarveResults)
        if (result.data != nullptr)
            dtFree(result.data);
}

void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& handle)
{
    if (!m_FreeSlots.empty())
    {
        handle = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        // A handle is a plain index into m_Obstacles, which is why the array only grows and
        // removal merely empties a slot.
        handle = (int)m_Obstacles.size();
        CarveObstacle slot;
        slot.carvedBounds = MinMaxAABB();
        m_Obstacles.push_back(slot);
    }
    CarveObstacle& slot = m_Obstacles[(size_t)handle];
    slot.obstacle = &obstacle;
    // The next PrepareCarving compares this with the obstacle's own version and fetches its data
    // if they differ.
    slot.version = -1;
    std::memset(static_cast<void*>(&slot.carveData), 0, sizeof(slot.carveData));
}

void NavMeshCarving::RemoveObstacle(int& handle)
{
    // Also catches a second removal: the first one sets the caller's handle to -1 and empties the
    // slot.
    if (handle < 0 || handle >= (int)m_Obstacles.size() || m_Obstacles[(size_t)handle].obstacle == nullptr)
    {
        handle = -1;
        return;
    }
    CarveObstacle& slot = m_Obstacles[(size_t)handle];
    slot.obstacle = nullptr;
    // The tiles under the last carved bounds must be rebuilt without this obstacle, and the slot
    // may be reused before that happens.
    m_DirtyBounds.push_back(slot.carvedBounds);
    m_FreeSlots.push_back(handle);
    handle = -1;
}

void NavMeshCarving::SetDirtyLayer(int layer)
{
    m_DirtyLayers.insert(layer);
}

bool NavMeshCarving::CompareCarveData(const NavMeshCarveData& a, const NavMeshCarveData& b)
{
    if (a.center.x != b.center.x)
        return a.center.x < b.center.x;
    if (a.center.z != b.center.z)
        return a.center.z < b.center.z;
    if (a.center.y != b.center.y)
        return a.center.y < b.center.y;
    // At the same centre the larger obstacle comes first: extents (1, 1, 1) give 3 and go before
    // (0.5, 0.5, 0.5) with 0.75.
    return SqrMagnitude(a.extents) > SqrMagnitude(b.extents);
}

int NavMeshCarving::CollectCarveDataAndOperation(CarveDataArrays& out, const MinMaxAABB& tileBounds,
                                                 const dynamic_array<MinMaxAABB>& newBounds) const
{
    const bool released = OverlapsAny(m_DirtyBounds, tileBounds);
    if (!released && !OverlapsAny(newBounds, tileBounds))
        return 0;
    // Unchanged obstacles are gathered too, because a tile is carved afresh from its source and
    // would otherwise lose their cuts.
    for (const CarveObstacle& slot : m_Obstacles)
        if (slot.obstacle != nullptr && Overlaps(slot.carvedBounds, tileBounds))
            out.carveData.push_back(slot.carveData);
    // A result of 1 still schedules the tile, with an empty list, so that a cut left by a departed
    // obstacle is dealt with.
    return out.carveData.empty() ? 1 : 2;
}

void NavMeshCarving::PrepareCarving()
{
    if (m_Obstacles.empty() && m_DirtyBounds.empty())
        return;
    ProfilerAutoObject marker(&gPrepareMarker, nullptr);
    size_t occupied = 0;
    for (const CarveObstacle& slot : m_Obstacles)
        occupied += slot.obstacle != nullptr ? 1 : 0;
    if (occupied == 0 && m_DirtyBounds.empty())
        return;

    dynamic_array<MinMaxAABB> newBounds(kMemTempAlloc);
    for (CarveObstacle& slot : m_Obstacles)
    {
        if (slot.obstacle == nullptr || slot.version == slot.obstacle->GetCarveVersion())
            continue;
        slot.version = slot.obstacle->GetCarveVersion();
        // The old bounds are queued before GetCarveData replaces them. An obstacle that moves from
        // x 0..1 to x 20..21 thus affects both the tiles it left and the tiles it entered.
        m_DirtyBounds.push_back(slot.carvedBounds);
        slot.obstacle->GetCarveData(slot.carveData);
        slot.carvedBounds = MinMaxAABB(slot.carveData.boundsMin, slot.carveData.boundsMax);
        newBounds.push_back(slot.carvedBounds);
    }
    if (newBounds.empty() && m_DirtyBounds.empty() && m_DirtyLayers.empty())
        return;

    const NavMeshParams& params = m_Manager.GetParams();
    dynamic_array<NavMeshManager::TileLocation> locations(kMemTempAlloc);
    m_Manager.GetSourceTileDataBounds(locations);
    for (const NavMeshManager::TileLocation& location : locations)
    {
        MinMaxAABB bounds = location.bounds;
        // An obstacle just outside a tile can still matter within the agent's radius, and one
        // above it within the agent's height, so y grows only at the top.
        bounds.m_Min.x -= kTileWidening * params.walkableRadius;
        bounds.m_Min.z -= kTileWidening * params.walkableRadius;
        bounds.m_Max.x += kTileWidening * params.walkableRadius;
        bounds.m_Max.z += kTileWidening * params.walkableRadius;
        bounds.m_Max.y += params.walkableHeight;

        CarveDataArrays entry;
        entry.layer = location.layer;
        entry.tileX = location.x;
        entry.tileY = location.y;
        bool scheduled = false;
        // On a dirty layer a tile is scheduled for the obstacles over it, whether or not they have
        // changed.
        if (m_DirtyLayers.count(location.layer) != 0)
        {
            for (const CarveObstacle& slot : m_Obstacles)
                if (slot.obstacle != nullptr && Overlaps(slot.carvedBounds, bounds))
                    entry.carveData.push_back(slot.carveData);
            scheduled = !entry.carveData.empty();
        }
        else
            scheduled = CollectCarveDataAndOperation(entry, bounds, newBounds) != 0;
        if (scheduled)
            m_CarveDataArrays.push_back(std::move(entry));
    }
    // Sized after the last tile is added, so every batch entry has its result slot.
    m_CarveResults.resize_initialized(m_CarveDataArrays.size(), CarveResult{nullptr, 0, 0});
    // Cleared only after the loop, since each tile is tested against the full lists.
    m_DirtyLayers.clear();
    m_DirtyBounds.clear();
}

void NavMeshCarving::Carve()
{
    if (m_CarveDataArrays.empty())
        return;
    // The jobs share the single s_info, so an earlier batch must finish before it is overwritten.
    if (m_Running)
        SyncFence(m_Fence);
    s_info = CarveJobInfo{(int)m_CarveDataArrays.size(), m_CarveDataArrays.data(), m_CarveResults.data(), &m_Manager};
    ScheduleJobForEachInternal(m_Fence, &CarveJobMultithreaded, &s_info, s_info.count, nullptr, kHighJobPriority);
    m_Running = true;
}

void NavMeshCarving::ApplyCarveResults()
{
    if (m_Running)
    {
        SyncFence(m_Fence);
        m_Running = false;
    }
    if (m_CarveDataArrays.empty())
    {
        m_CarveResults.clear();
        return;
    }
    ProfilerAutoObject marker(&gApplyMarker, nullptr);
    // The batch is taken out first: the tile changes below may re-enter.
    std::vector<CarveDataArrays> entries;
    entries.swap(m_CarveDataArrays);
    dynamic_array<CarveResult> results(kMemTempAlloc);
    // Only the pointers are copied; clearing the member array afterwards leaves each data block
    // with one holder, so the destructor cannot free it again.
    results.assign(m_CarveResults.begin(), m_CarveResults.end());
    m_CarveResults.clear();
    for (size_t i = 0; i < entries.size() && i < results.size(); ++i)
    {
        const CarveDataArrays& entry = entries[i];
        CarveResult& result = results[i];
        if (result.status == kCarveResultRestore)
        {
            m_Manager.RestoreTileAt(entry.layer, entry.tileX, entry.tileY);
            if (result.data != nullptr)
                dtFree(result.data);
            continue;
        }
        // The live tile goes first in both remaining cases. A carved tile then takes its place;
        // otherwise the place stays empty.
        m_Manager.RemoveTileAt(entry.layer, entry.tileX, entry.tileY);
        if (result.status == kCarveResultCarved && result.data != nullptr && result.dataSize > 0)
            m_Manager.AddTile(result.data, result.dataSize, entry.layer);
        else if (result.data != nullptr)
            dtFree(result.data);
    }
}
