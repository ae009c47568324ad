/*
 * Owns the live navigation mesh with its query, height data, crowd and carving, and fills them
 * from baked assets, one layer per loaded asset. Scenes name assets: the first naming loads one,
 * and it is unloaded once no scene names it. The first asset creates the systems and sets the bake
 * settings that later ones must match; when the last layer goes, Cleanup frees everything but the
 * crowd, which lasts until the destructor. Pending carve results are applied before a layer comes
 * or goes. The mesh reads tile bytes inside the assets, so an asset must outlive its layer.
 */
#include "Runtime/AI/Internal/NavMeshManager.h"

#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshSceneDataRegistry.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>
#include <cstring>

namespace
{
    NavMeshManager* gManager = nullptr;

    const float kDefaultAvoidancePredictionTime = 2.0F;
    const int kDefaultPathfindingIterations = 100;

    // The header of a stored blob, copied out (blobs need not be aligned);
    // false for a blob too short to hold one.
    bool ReadTileHeader(const NavMeshTileData& tile, dtTileHeader& header)
    {
        if (tile.m_MeshData.size() < sizeof(dtTileHeader))
            return false;
        std::memcpy(&header, tile.m_MeshData.data(), sizeof(header));
        return true;
    }

    void AIUpdateCallback()
    {
        if (gManager != nullptr)
            gManager->Update();
    }

    void AIUpdatePostScriptCallback()
    {
        if (gManager != nullptr)
            gManager->UpdatePostScript();
    }

    // With NORVO_LOG_NAVIGATION_LAYERS set, each layer added is logged, for
    // checks of whole player runs.
    void LogLayerLoaded(int layerID, int tileCount)
    {
        // The environment is read once, on the first layer loaded; changing the variable later has
        // no effect.
        static const bool logLayers = std::getenv("NORVO_LOG_NAVIGATION_LAYERS") != nullptr;
        if (logLayers)
            printf_console("Navigation layer %d loaded with %d tiles\n", layerID, tileCount);
    }
}

NavMeshManager::NavMeshManager()
    : m_SceneDataRegistry(NORVO_NEW(NavMeshSceneDataRegistry, kMemAI)), m_QueryAllocator(&dtAllocNavMeshQuery)
{
}

NavMeshManager::~NavMeshManager()
{
    // Cleanup leaves the crowd alive, so it is deleted afterwards, when nothing in it refers to
    // the mesh any more.
    Cleanup();
    if (m_Crowd != nullptr)
        NORVO_DELETE(m_Crowd, kMemAI);
    NORVO_DELETE(m_SceneDataRegistry, kMemAI);
}

// Null brings back the default allocator. The allocator is called when a mesh is created, so a
// change leaves an existing query as it is.
void NavMeshManager::SetQueryAllocator(QueryAllocator allocator)
{
    m_QueryAllocator = allocator != nullptr ? allocator : &dtAllocNavMeshQuery;
}

void NavMeshManager::ApplyCarveResults()
{
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();
}

void NavMeshManager::LoadNavMeshData(int sceneHandle, const NavMeshData* data)
{
    if (data == nullptr)
        return;
    // An asset named again is not loaded again, also when it was refused.
    if (!m_SceneDataRegistry->Contains(data))
        LoadData(data);
    // Recorded whatever LoadData answered; this entry is what the test above finds next time.
    m_SceneDataRegistry->Add(sceneHandle, data);
}

void NavMeshManager::UnloadNavMeshData(int sceneHandle)
{
    dynamic_array<const NavMeshData*> named(kMemTempAlloc);
    // The list is taken before the scene is forgotten, and each asset is tested after. With an
    // asset named by scenes 1 and 2, unloading 1 leaves it live and unloading 2 purges it.
    m_SceneDataRegistry->GetData(named, sceneHandle);
    m_SceneDataRegistry->RemoveScene(sceneHandle);
    for (const NavMeshData* data : named)
    {
        if (!m_SceneDataRegistry->Contains(data))
            PurgeData(data);
    }
}

void NavMeshManager::PurgeData(const NavMeshData* data)
{
    // Layer ids are gathered first, because UnloadData erases from m_Layers and would invalidate
    // the loop's iterator.
    dynamic_array<int> layers(kMemTempAlloc);
    for (const auto& layer : m_Layers)
        if (layer.second.data == data)
            layers.push_back(layer.first);
    for (int layerID : layers)
        UnloadData(layerID);

    // The registry must not keep a pointer to an asset that is being destroyed. When the call
    // comes from UnloadNavMeshData no scene names the asset any more, and this finds nothing.
    dynamic_array<int> scenes(kMemTempAlloc);
    m_SceneDataRegistry->GetScenes(scenes, data);
    for (int scene : scenes)
        m_SceneDataRegistry->RemoveScene(scene);
}

bool NavMeshManager::TileDataConforms(const NavMeshData& data) const
{
    return CompareNavMeshParams(m_Params, data.GetNavMeshParams());
}

bool NavMeshManager::LoadData(const NavMeshData* data)
{
    if (data == nullptr)
        return false;
    if (m_NavMesh == nullptr)
    {
        InitializeNavMeshSystems(*data);
        // A null mesh is how InitializeNavMeshSystems reports failure, be it an asset without
        // tiles or a step that it has logged.
        if (m_NavMesh == nullptr)
            return false;
    }
    else if (!TileDataConforms(*data))
    {
        ErrorString("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.");
        return false;
    }

    if (LoadDataInternal(*data) == 0)
    {
        // With no other layer, the systems were made for this asset alone. Freeing them lets the
        // next asset bring its own bake settings instead of being compared with those of a failed
        // one.
        if (m_Layers.empty())
            Cleanup();
        return false;
    }
    NotifyNavMeshAdded();
    return true;
}

void NavMeshManager::InitializeNavMeshSystems(const NavMeshData& data)
{
    Cleanup();
    if (data.GetNavMeshTiles().empty())
        return;

    m_Params = data.GetNavMeshParams();
    m_QueryExtents = Vector3f(m_Params.walkableRadius, m_Params.walkableHeight, m_Params.walkableRadius);

    // Each step below runs while this is still null, so the first failure is the one logged.
    // Cleanup then frees whatever the earlier steps had built.
    const char* failure = nullptr;
    m_NavMesh = dtAllocNavMesh();
    if (m_NavMesh == nullptr)
        failure = "Out of memory";
    else
    {
        const dtNavMeshParams params = {m_Params.tileSize, m_Params.walkableHeight, m_Params.walkableRadius,
                                        m_Params.walkableClimb, m_Params.cellSize};
        if (dtStatusFailed(m_NavMesh->init(params)))
            failure = "Initialization";
    }
    if (failure == nullptr)
    {
        m_NavMeshQuery = m_QueryAllocator(m_NavMesh, kQueryNodes);
        if (m_NavMeshQuery == nullptr)
            failure = "Query allocation";
    }
    if (failure == nullptr)
    {
        m_HeightMeshQuery = NORVO_NEW(HeightMeshQuery, kMemAI)();
        if (m_HeightMeshQuery == nullptr)
            failure = "Height query allocation";
        else
            m_HeightMeshQuery->Init(m_Params.walkableClimb * 1.05F, m_Params.cellSize);
    }
    // Needs the mesh and the height query, as the crowd is bound to both. The largest agent radius
    // is ten times the baked one: 0.5 gives 5.
    if (failure == nullptr && !InitializeCrowdSystem(m_Params.walkableRadius * 10.0F))
        failure = "Crowd initialization";
    if (failure == nullptr)
    {
        m_Carving = NORVO_NEW(NavMeshCarving, kMemAI)(*this);
        if (m_Carving == nullptr)
            failure = "Carving";
    }

    if (failure != nullptr)
    {
        ErrorString(Format("Creating NavMesh failed: '%s'", failure));
        Cleanup();
    }
}

bool NavMeshManager::InitializeCrowdSystem(float maxAgentRadius)
{
    // The crowd is made once and survives Cleanup; a later mesh skips this block and is just bound
    // to the existing crowd below.
    if (m_Crowd == nullptr)
    {
        m_Crowd = NORVO_NEW(dtCrowd, kMemAI)();
        if (m_Crowd == nullptr)
            return false;
        // A crowd that did not initialise is not kept, or the next mesh
        // would take it as ready.
        if (!m_Crowd->init(4))
        {
            NORVO_DELETE(m_Crowd, kMemAI);
            return false;
        }
        // Sets 1 to 4 differ from set 0 only in how finely they sample.
        const uint8_t sampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        // Row set - 1 belongs to the set: set 3 reads {7, 2, 3}, so 7 directions, 2 rings and 3
        // refinements.
        for (int set = 1; set <= 4; ++set)
        {
            dtObstacleAvoidanceParams params = *m_Crowd->getObstacleAvoidanceParams(0);
            params.sampleDirections = sampling[set - 1][0];
            params.sampleRings = sampling[set - 1][1];
            params.refineIterations = sampling[set - 1][2];
            m_Crowd->setObstacleAvoidanceParams(set, &params);
        }
    }
    // Assigned on every call, since a crowd kept from an earlier mesh may still hold other values.
    m_Crowd->avoidancePredictionTime = m_AvoidancePredictionTime;
    m_Crowd->pathfindingIterationsPerFrame = m_PathfindingIterationsPerFrame;
    return m_Crowd->setNavMesh(m_NavMesh, m_HeightMeshQuery, maxAgentRadius, kQueryNodes);
}

// Adds the asset's tiles, height data and links as one new layer and answers its id, or 0 when a
// tile is refused. Tiles go first because they are the step that can fail the load: at that point
// nothing else has to be taken back.
int NavMeshManager::LoadDataInternal(const NavMeshData& data)
{
    ApplyCarveResults();

    // 0 is reserved for failure, so numbering starts at 1 and restarts there after a Cleanup. Ids
    // are not reused while the mesh lives: with 1 and 2 loaded and 1 unloaded, the next is 3. A
    // refused load uses up an id too.
    if (m_NextLayerID == 0)
        m_NextLayerID = 1;
    const int layerID = m_NextLayerID++;

    LayerData layer;
    layer.data = &data;
    const NavMeshData::TileArray& tiles = data.GetNavMeshTiles();
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        // addTile takes the size as an int, so a blob of more than 2147483647 bytes is refused
        // below without being passed on. Empty blobs are skipped without failing the load, so a
        // layer can hold fewer tiles than its asset lists, or none.
        const NavMeshTileBytes& bytes = tiles[i].m_MeshData;
        if (bytes.empty())
            continue;
        dtRef ref = 0;
        // Without kTileFreeData the mesh reads the asset's bytes in place and
        // never writes or frees them.
        const dtStatusCode status = bytes.size() > (size_t)INT32_MAX
                                        ? kStatusInvalid
                                        : m_NavMesh->addTile(const_cast<uint8_t*>(bytes.data()), (int)bytes.size(), 0,
                                                             layerID, &ref);
        if (dtStatusFailed(status))
        {
            if (dtStatusDetail(status, kStatusWrongMagic) || dtStatusDetail(status, kStatusWrongVersion))
                ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            else if (dtStatusDetail(status, kStatusOutOfMemory))
                ErrorString("Loading NavMesh failed - out of memory.");
            else
                ErrorString(Format("Loading NavMesh tile #%i failed. Error code: %x", (int)i, status));
            // A layer is loaded whole or not at all, so the tiles before the refused one are
            // removed again.
            for (const TilePosition& added : layer.tiles)
                RemoveTileAt(layerID, added.x, added.y);
            return 0;
        }
        const dtTileHeader* header = m_NavMesh->getTileByRef(ref)->header;
        // The position is kept rather than the ref, because RestoreTileAt and AddTile can put
        // another tile there under a new ref. Unloading then removes whichever tile is in place.
        layer.tiles.push_back(TilePosition{header->x, header->y});
    }

    // The query is given the addresses of the asset's arrays under this layer id, and UnloadData
    // takes them out by the same id.
    m_HeightMeshQuery->AddHeightData(layerID, &data.GetHeightMeshes(), &data.GetHeightmaps());

    for (const AutoOffMeshLinkData& link : data.GetOffMeshLinks())
    {
        // Areas name one of 32 flag bits; anything else is damaged data.
        if (link.m_Area >= kMaxAreas)
            continue;
        dtOffMeshConnectionParams params = {};
        std::memcpy(params.startPos, &link.m_Start, sizeof(params.startPos));
        std::memcpy(params.endPos, &link.m_End, sizeof(params.endPos));
        params.radius = link.m_Radius;
        params.costModifier = -1.0F;
        // Bit 0 alone counts: a stored 3 gives 1, a stored 2 gives 0.
        params.bidirectional = link.m_LinkDirection & 1;
        // One flag bit per area: area 2 gives 1u << 2 = 4. The range check above keeps the shift
        // inside the 32 bits.
        params.flags = 1u << link.m_Area;
        params.area = link.m_Area;
        params.linkType = link.m_LinkType;
        params.userId = 0;
        const dtRef ref = m_NavMesh->addOffMeshConnection(params);
        // A link the mesh does not accept is left out; the layer still loads.
        if (ref != 0)
            layer.connections.push_back(ref);
    }

    // Counted before the move below takes the tile list away.
    const int tileCount = (int)layer.tiles.size();
    m_Layers[layerID] = std::move(layer);
    // Told after the layer is in m_Layers, where the source tile lookups search for it.
    if (m_Carving != nullptr)
        m_Carving->SetDirtyLayer(layerID);
    LogLayerLoaded(layerID, tileCount);
    return layerID;
}

void NavMeshManager::UnloadData(int layerID)
{
    ApplyCarveResults();
    // Looked up after the carve results are in. An unknown id ends here with nothing changed.
    LayerMap::iterator found = m_Layers.find(layerID);
    if (found == m_Layers.end())
        return;

    m_HeightMeshQuery->RemoveHeightData(layerID);
    for (const TilePosition& position : found->second.tiles)
        RemoveTileAt(layerID, position.x, position.y);
    for (dtRef connection : found->second.connections)
        m_NavMesh->removeOffMeshConnection(connection);
    // Erased last, since the loops above read the tile and connection lists through this iterator.
    m_Layers.erase(found);

    if (m_Layers.empty())
        Cleanup();
}

// Also runs at the start of an initialization and after a failed one, so some or all of the
// systems may still be null here.
void NavMeshManager::Cleanup()
{
    ApplyCarveResults();
    // Crowd slots and connections point into the mesh about to go.
    if (m_NavMesh != nullptr)
        NotifyNavMeshCleanup();
    if (m_Carving != nullptr)
    {
        // Nothing is carved any more: obstacles join again when data comes.
        NORVO_DELETE(m_Carving, kMemAI);
        for (ObstacleRecord& record : m_Obstacles)
            record.carveHandle = -1;
    }

    // The query was created on the mesh and is freed before it.
    dtFreeNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
    dtFreeNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    if (m_HeightMeshQuery != nullptr)
        NORVO_DELETE(m_HeightMeshQuery, kMemAI);

    m_NextLayerID = 0;
    m_Layers.clear();
    // Both values go back to their defaults with the mesh. InitializeNavMeshSystems starts with a
    // Cleanup, so a value set while there is no mesh does not carry over into the next one.
    m_AvoidancePredictionTime = kDefaultAvoidancePredictionTime;
    m_PathfindingIterationsPerFrame = kDefaultPathfindingIterations;
}

// The index counts along the loaded layers and is not a layer id: with layers 2 and 5 loaded, 0
// and 1 are valid and 2 answers 0.
int NavMeshManager::GetNavMeshDataInstanceID(size_t index) const
{
    if (index >= m_Layers.size())
        return 0;
    LayerMap::const_iterator layer = m_Layers.begin();
    std::advance(layer, (long)index);
    return layer->second.data->GetInstanceID();
}

// Appends to the array without clearing it. Bounds come from the assets' own blobs, not from the
// mesh, so tiles replaced or removed by carving are still listed as baked.
void NavMeshManager::GetSourceTileDataBounds(dynamic_array<TileLocation>& out) const
{
    // An upper bound: blobs too short for a header are counted here but skipped below.
    size_t count = out.size();
    for (const auto& layer : m_Layers)
        count += layer.second.data->GetNavMeshTiles().size();
    out.reserve(count);
    for (const auto& layer : m_Layers)
    {
        for (const NavMeshTileData& tile : layer.second.data->GetNavMeshTiles())
        {
            dtTileHeader header;
            if (!ReadTileHeader(tile, header))
                continue;
            TileLocation location;
            location.bounds = MinMaxAABB(Vector3f(header.bmin[0], header.bmin[1], header.bmin[2]),
                                         Vector3f(header.bmax[0], header.bmax[1], header.bmax[2]));
            location.x = header.x;
            location.y = header.y;
            location.layer = layer.first;
            out.push_back(location);
        }
    }
}

// Walks the layer's tiles and answers the first whose header has this position. The pointer leads
// into the asset, so it must not be kept beyond the layer's life.
const NavMeshTileData* NavMeshManager::GetSourceTileDataAt(int layer, int x, int y) const
{
    LayerMap::const_iterator found = m_Layers.find(layer);
    if (found == m_Layers.end())
        return nullptr;
    for (const NavMeshTileData& tile : found->second.data->GetNavMeshTiles())
    {
        dtTileHeader header;
        if (ReadTileHeader(tile, header) && header.x == x && header.y == y)
            return &tile;
    }
    return nullptr;
}

void NavMeshManager::RemoveTileAt(int layer, int x, int y)
{
    if (m_NavMesh == nullptr)
        return;
    // Takes whatever tile is there now, baked or added by AddTile; a position without a tile is
    // left alone.
    const dtRef tile = m_NavMesh->getTileRefAt(layer, x, y);
    if (tile != 0)
        m_NavMesh->removeTile(tile, nullptr, nullptr);
}

void NavMeshManager::RestoreTileAt(int layer, int x, int y)
{
    const NavMeshTileData* source = GetSourceTileDataAt(layer, x, y);
    if (source == nullptr || m_NavMesh == nullptr || source->m_MeshData.size() > (size_t)INT32_MAX)
        return;
    const dtRef current = m_NavMesh->getTileRefAt(layer, x, y);
    if (current != 0)
    {
        // Baked tiles are read in place, so an equal address means the asset's own tile is already
        // there. Any other tile has to go first, as the mesh takes one tile per layer and
        // position.
        if (m_NavMesh->getTileByRef(current)->data == source->m_MeshData.data())
            return;
        m_NavMesh->removeTile(current, nullptr, nullptr);
    }
    m_NavMesh->addTile(const_cast<uint8_t*>(source->m_MeshData.data()), (int)source->m_MeshData.size(), 0, layer, nullptr);
}

// Takes over the blob whatever happens: the mesh frees it along with the tile, or it is freed here
// when there is no mesh or the tile is refused. It must therefore come from the navigation
// allocator, and the caller may not use it afterwards.
void NavMeshManager::AddTile(unsigned char* blob, int size, int layer)
{
    if (m_NavMesh == nullptr || dtStatusFailed(m_NavMesh->addTile(blob, size, kTileFreeData, layer, nullptr)))
        dtFree(blob);
}

void NavMeshManager::UpdateAllNavMeshAgentCosts(int area, float cost)
{
    if (m_Crowd != nullptr)
        m_Crowd->UpdateFilterCost(area, cost);
}

void NavMeshManager::SetAvoidancePredictionTime(float seconds)
{
    // NaN stores 0 as well.
    m_AvoidancePredictionTime = seconds > 0.0F ? seconds : 0.0F;
    if (m_Crowd != nullptr)
        m_Crowd->avoidancePredictionTime = m_AvoidancePredictionTime;
}

void NavMeshManager::SetPathfindingIterationsPerFrame(int iterations)
{
    // A negative count is stored as 0: -5 becomes 0.
    m_PathfindingIterationsPerFrame = iterations < 0 ? 0 : iterations;
    if (m_Crowd != nullptr)
        m_Crowd->pathfindingIterationsPerFrame = m_PathfindingIterationsPerFrame;
}

void InitializeNavMeshManager()
{
    // A second call keeps the existing manager and its loaded layers.
    if (gManager != nullptr)
        return;
    gManager = NORVO_NEW(NavMeshManager, kMemAI)();
    gPlayerLoopCallbacks.AIUpdate = &AIUpdateCallback;
    gPlayerLoopCallbacks.AIUpdatePostScript = &AIUpdatePostScriptCallback;
}

void CleanupNavMeshManager()
{
    if (gManager == nullptr)
        return;
    // The callbacks are withdrawn first, so the player loop has no way into a manager that is
    // being destroyed.
    gPlayerLoopCallbacks.AIUpdate = nullptr;
    gPlayerLoopCallbacks.AIUpdatePostScript = nullptr;
    NORVO_DELETE(gManager, kMemAI);
}

NavMeshManager& GetNavMeshManager()
{
    // Dereferenced unchecked, so this may be called only between InitializeNavMeshManager and
    // CleanupNavMeshManager. Code that can run outside that span, such as asset cleanup, uses
    // GetNavMeshManagerPtr and tests for null.
    return *gManager;
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return gManager;
}
