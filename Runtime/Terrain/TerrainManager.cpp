/*
 * Keeps the list of active terrains and takes them through a camera's cull: terrains in the culled
 * layers are brought up to date and given a renderer set, then the heightmap cuts, the seams
 * between neighbours and the submission of patches, details and trees follow in separate passes.
 * Tree nodes and LOD managers are collected from those same sets, so the cull for a camera has to
 * come first. Collecting the nodes also sizes the visibility buffer that the static culling
 * callback hands on, and the static callbacks reach the instance through the installed
 * ITerrainManager. The remaining methods answer queries about one terrain or rewrite lightmap
 * indices, which travel as a baked and a realtime half of 16 bits each.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Graphics/Transform.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
    ProfilerInformation gFlushDirtyMarker("Terrain.FlushDirty", kGroupRender);
    ProfilerInformation gRenderStep1Marker("Terrain.Heightmap.RenderStep1", kGroupRender);
    ProfilerInformation gRenderStep2Marker("Terrain.Heightmap.RenderStep2", kGroupRender);
    ProfilerInformation gRenderStep3Marker("Terrain.Heightmap.RenderStep3", kGroupRender);
    ProfilerInformation gDetailsRenderMarker("Terrain.Details.Render", kGroupRender);
    ProfilerInformation gTreesRenderMarker("Terrain.Trees.Render", kGroupRender);
    ProfilerInformation gTreesOnWillRenderMarker("Terrain.Trees.OnWillRender", kGroupRender);

    // The two highest 16-bit values are markers for having no lightmap, which leaves 0xFFFD as the
    // highest real index.
    const uint32_t kNoLightmap = 0xFFFF, kNoLightmapYet = 0xFFFE, kLastLightmap = 0xFFFD;

    // Indices past the last real one would read as "none": shifts stop there.
    uint32_t Shifted(uint32_t index, int64_t offset)
    {
        if (index == kNoLightmap || index == kNoLightmapYet)
            return index;
        // The sum is made in 64 bits, so a negative result is clamped to 0 instead of wrapping: 1
        // - 3 gives 0, and 0xFFFC + 5 gives 0xFFFD.
        return uint32_t(std::clamp<int64_t>(int64_t(index) + offset, 0, kLastLightmap));
    }

    uint32_t Remapped(uint32_t index, const RemapLightmapIndex& remap)
    {
        // Indices below the first one affected keep their lightmap. With first 4 and offset -2,
        // index 3 stays and 6 becomes 4.
        if (index == kNoLightmap || index == kNoLightmapYet || index < remap.first)
            return index;
        return Shifted(index, remap.offset);
    }

    uint32_t Pair(uint32_t baked, uint32_t realtime)
    {
        // Baked goes in the low half, realtime in the high half: 3 and 7 give 0x00070003. The mask
        // keeps a wide baked value out of the realtime half.
        return (baked & 0xFFFFu) | (realtime << 16);
    }

    bool PositionMoved(const Vector3f& a, const Vector3f& b)
    {
        // A NaN on either side counts as moved.
        return !(a.x == b.x && a.y == b.y && a.z == b.z);
    }

    // The cut, the neighbour lookup, the seams and the submission all ask this same question, so a
    // terrain that skips the cut is also left out of the later heightmap steps.
    bool DrawsHeightmap(const Terrain& terrain)
    {
        return (terrain.m_EditorRenderFlags & Terrain::kRenderHeightmap) != 0 && terrain.m_DrawHeightmap;
    }

    bool DrawsDetails(const Terrain& terrain)
    {
        // A distance of 0.001 or less switches the details off, as does a NaN, for which the
        // comparison is false.
        return (terrain.m_EditorRenderFlags & Terrain::kRenderDetails) != 0 && terrain.m_DrawTreesAndFoliage &&
               terrain.m_DetailObjectDistance > 0.001f;
    }

    bool DrawsTrees(const Terrain& terrain)
    {
        return (terrain.m_EditorRenderFlags & Terrain::kRenderTrees) != 0 && terrain.m_DrawTreesAndFoliage &&
               terrain.m_TreeDistance > 0.001f;
    }

    // The terrain's own slots in the baked probes, found by the hash the
    // scene mapping keeps for it; (-1, 0) lets the trees interpolate.
    std::pair<int, int> TreeProbeRange(const Terrain& terrain)
    {
        const std::pair<int, int> none(-1, 0);
        if (!terrain.m_BakeLightProbesForTrees || terrain.GetTerrainData() == nullptr)
            return none;
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
        if (probes == nullptr)
            return none;
        // The instance ID leads to the hash, and the hash to the offset and size of the terrain's
        // probe slots. Any link missing before this point makes the trees interpolate.
        const Hash128 hash = settings->GetEnlightenSceneMapping().GetTerrainInstanceHash(terrain.GetInstanceID());
        return probes->GetNonTetrahedralizedProbeSetIndexOffsetAndSize(hash);
    }

    int LayerOf(const Terrain& terrain)
    {
        const Norvo::GameObject* gameObject = terrain.GetGameObjectPtr();
        return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    }

    // A neighbour's heightmap renderer for the camera, when it draws its
    // heightmap and the camera already culled it.
    TerrainRenderer* NeighborRenderer(const Terrain& terrain, int direction, const Camera& camera)
    {
        Terrain* neighbor = terrain.GetNeighbor(direction);
        if (neighbor == nullptr || !DrawsHeightmap(*neighbor))
            return nullptr;
        TerrainRendererSet* set = neighbor->GetRenderer(camera, false);
        return set != nullptr ? set->heightmap : nullptr;
    }
}

TerrainManager::TerrainManager() : m_ActiveTerrains(kMemRenderer), m_TreeVisibility(kMemTerrain)
{
    CallbackArray<GlobalCallbacks::CullingOutputReadyCallback>& list = GlobalCallbacks::Get().afterCullingOutputReady;
    // Register reports no result here, so a grown count is what shows that the entry was accepted.
    // The destructor depends on this flag.
    const uint32_t before = list.GetNumRegistered();
    list.Register(&TerrainManager::AfterCullingOutputReady);
    m_RegisteredCallback = list.GetNumRegistered() > before;
    CallbackArray<GlobalCallbacks::SceneAwakeCallback>& awake = GlobalCallbacks::Get().didCompleteAwakeSequence;
    const uint32_t awakeBefore = awake.GetNumRegistered();
    awake.Register(&TerrainManager::ReconnectAfterSceneAwake);
    m_RegisteredReconnect = awake.GetNumRegistered() > awakeBefore;
}

TerrainManager::~TerrainManager()
{
    // A manager whose registration was refused must not take another's
    // entry of the same function with it.
    if (m_RegisteredCallback)
        GlobalCallbacks::Get().afterCullingOutputReady.Unregister(&TerrainManager::AfterCullingOutputReady);
    if (m_RegisteredReconnect)
        GlobalCallbacks::Get().didCompleteAwakeSequence.Unregister(&TerrainManager::ReconnectAfterSceneAwake);
}

// Being static, it has to look up the installed manager first, and does nothing when there is none
// or it is of another class.
void TerrainManager::ReconnectAfterSceneAwake(int, AwakeFromLoadQueue&, int)
{
    if (TerrainManager* manager = GetInstalled())
        manager->ReconnectTerrainData();
}

TerrainManager* TerrainManager::GetInstalled()
{
    return dynamic_cast<TerrainManager*>(GetITerrainManager());
}

void TerrainManager::AfterCullingOutputReady(const IndexList* visible, const RendererCullData* cullData)
{
    PROFILER_AUTO(gTreesOnWillRenderMarker);
    TerrainManager* manager = GetInstalled();
    if (manager == nullptr || visible == nullptr || cullData == nullptr)
        return;
    const RendererCullData& trees = cullData[kTreeRenderers];
    // The visibility buffer still has the size that the last CollectTreeRenderers call gave it,
    // and goes along with the tree list's own nodes and count.
    TreeRenderer::WillRenderTrees(visible[kTreeRenderers], trees.nodes, trees.count, manager->m_TreeVisibility);
}

// This is the one place here that asks GetRenderer to create a set. The other calls pass false and
// find just what a cull has left for the camera.
void TerrainManager::CullAllTerrains(const Camera& camera, SceneCullingParameters& parameters)
{
    // Each terrain's set for this camera, looked up once: later steps make
    // no sets, so the pointers stay valid through the call.
    struct CulledTerrain
    {
        Terrain* terrain;
        TerrainRendererSet* set;
    };
    dynamic_array<CulledTerrain> culled(kMemTempAlloc);
    culled.reserve(m_ActiveTerrains.size());
    for (Terrain* terrain : m_ActiveTerrains)
    {
        Norvo::GameObject* gameObject = terrain->GetGameObjectPtr();
        // The & 31 keeps the shift within the 32 bits of the mask. A terrain on layer 3 is skipped
        // when bit 3 is clear, before it is flushed or given a set.
        if (gameObject == nullptr || (parameters.cullingMask & (1u << (gameObject->GetLayer() & 31))) == 0)
            continue;
        const Vector3f position = terrain->GetPosition();
        // A move drops the sets of all cameras, not just this one's, and they are made again as
        // each camera culls. A NaN position never equals the stored one, so it flushes on every
        // cull.
        if (PositionMoved(position, terrain->m_LastCullPosition))
        {
            terrain->m_LastCullPosition = position;
            terrain->Flush();
        }
        // Collection and flushing come before GetRenderer because the set pointer fetched below is
        // kept for the rest of the call.
        terrain->GarbageCollectRenderers();
        {
            PROFILER_AUTO_OBJECT(gFlushDirtyMarker, terrain);
            terrain->FlushDirty();
        }
        TerrainRendererSet* set = terrain->GetRenderer(camera, true);
        // There may be no set even though the layer passed above, for instance when the camera's
        // own culling mask leaves that layer out.
        if (set == nullptr)
            continue;
        culled.push_back(CulledTerrain{terrain, set});
        // The base map is brought up to date before the last pass submits patches that may draw
        // with the base material.
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (DrawsHeightmap(*terrain) && set->heightmap != nullptr)
        {
            PROFILER_AUTO_OBJECT(gRenderStep1Marker, terrain);
            // When the heightmap is the one thing flagged for drawing, the base map distance
            // becomes endless and the patches keep the full splat materials however far away they
            // are.
            const float baseMapDistance =
                terrain->m_EditorRenderFlags == Terrain::kRenderHeightmap ? std::numeric_limits<float>::max() : terrain->m_SplatMapDistance;
            set->heightmap->RenderStep1(camera, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError, baseMapDistance);
        }
    }

    // Every terrain has its cut before seams are enforced across borders.
    for (const CulledTerrain& entry : culled)
    {
        Terrain* terrain = entry.terrain;
        if (entry.set->heightmap == nullptr || !DrawsHeightmap(*terrain))
            continue;
        // Set on every cull, nulls included, so a neighbour that has gone or hides its heightmap
        // does not linger from an earlier frame. The order is left, top, right, bottom.
        entry.set->heightmap->SetNeighbors(NeighborRenderer(*terrain, TerrainRenderer::kLeft, camera),
                                     NeighborRenderer(*terrain, TerrainRenderer::kTop, camera),
                                     NeighborRenderer(*terrain, TerrainRenderer::kRight, camera),
                                     NeighborRenderer(*terrain, TerrainRenderer::kBottom, camera));
    }
    // A loop of its own, so that the first terrain's seams are handled when the neighbours of the
    // last one are known too.
    for (const CulledTerrain& entry : culled)
    {
        if (entry.set->heightmap == nullptr || !DrawsHeightmap(*entry.terrain))
            continue;
        PROFILER_AUTO_OBJECT(gRenderStep2Marker, entry.terrain);
        entry.set->heightmap->RenderStep2();
    }

    // Then patches are submitted, then the details, then the trees.
    dynamic_array<Norvo::Material*> materials(kMemTempAlloc);
    for (const CulledTerrain& entry : culled)
    {
        Terrain* terrain = entry.terrain;
        TerrainRendererSet* set = entry.set;
        if (set->heightmap != nullptr && DrawsHeightmap(*terrain))
        {
            PROFILER_AUTO_OBJECT(gRenderStep3Marker, terrain);
            // One array serves all terrains in this loop, so it is emptied before the next one
            // fills it.
            materials.clear();
            terrain->GetMaterials(materials);
            Norvo::GameObject* gameObject = terrain->GetGameObjectPtr();
            // The transform is handed over as anchor just when reflection probes are in use (usage
            // 1 or more); otherwise it stays null.
            Transform* anchor = terrain->m_ReflectionProbeUsage >= 1 && gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
            set->heightmap->RenderStep3(const_cast<Camera&>(camera), LayerOf(*terrain), terrain->m_CastShadows,
                                        terrain->m_ReflectionProbeUsage, anchor, materials, terrain->TryGetSplatBaseMaterial());
        }
        if (set->details != nullptr && DrawsDetails(*terrain))
        {
            PROFILER_AUTO_OBJECT(gDetailsRenderMarker, terrain);
            set->details->Render(const_cast<Camera&>(camera), terrain->m_DetailObjectDistance, LayerOf(*terrain),
                                 terrain->m_DetailObjectDensity, terrain->m_CollectDetailPatches);
        }
        if (set->trees != nullptr && DrawsTrees(*terrain))
        {
            PROFILER_AUTO_OBJECT(gTreesRenderMarker, terrain);
            const std::pair<int, int> probes = TreeProbeRange(*terrain);
            // Passed before Render and on every cull, so that (-1, 0) also takes back slots set
            // earlier, once baking is switched off or the probes are gone.
            set->trees->UpdateProbeIndex(probes.first, probes.second);
            const int layer = LayerOf(*terrain);
            const dynamic_array<Light*> lights = GetLightManager().GetLights(kLightDirectional, layer);
            set->trees->Render(const_cast<Camera&>(camera), lights, terrain->m_TreeDistance, terrain->m_TreeBillboardDistance,
                               terrain->m_TreeCrossFadeLength, terrain->m_TreeMaximumFullLODCount, layer);
        }
    }
}

Mesh* TerrainManager::GetEnlightenProxyMesh(Norvo::Component& component)
{
    // The interface passes a plain component. One that is not a terrain gives null, here and in
    // TryGetSplatBaseMaterial.
    Terrain* terrain = dynamic_cast<Terrain*>(&component);
    return terrain != nullptr ? terrain->GetEnlightenProxyMesh() : nullptr;
}

Norvo::Material* TerrainManager::TryGetSplatBaseMaterial(Norvo::Component& component)
{
    Terrain* terrain = dynamic_cast<Terrain*>(&component);
    return terrain != nullptr ? terrain->TryGetSplatBaseMaterial() : nullptr;
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    // Goes through the sets of every camera, not just the last one culled, and touches the
    // heightmap renderers alone.
    for (Terrain* terrain : m_ActiveTerrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            if (set.heightmap != nullptr)
                set.heightmap->UnloadFromGfxDevice();
}

void TerrainManager::ReloadTerrainsToGfxDevice()
{
    for (Terrain* terrain : m_ActiveTerrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            if (set.heightmap != nullptr)
                set.heightmap->ReloadToGfxDevice();
}

void TerrainManager::CollectTreeRenderers(const Camera& camera, CullResults& results)
{
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        TerrainRendererSet* set = terrain->GetRenderer(camera, false);
        if (set != nullptr && set->trees != nullptr)
            set->trees->CollectTreeRenderers(results.treeSceneNodes, results.treeBoundingBoxes);
    }
    // The camera culls as many nodes as this count says, so it is written even when no terrain
    // added any.
    results.treeCount = int(results.treeSceneNodes.size());
    // One flag per collected node. The fill also clears flags left over from an earlier, larger or
    // equal collection.
    m_TreeVisibility.resize_initialized(results.treeSceneNodes.size(), false);
    std::fill(m_TreeVisibility.begin(), m_TreeVisibility.end(), false);
}

// Writes just the slots of managers it finds and leaves the others as the caller prepared them.
void TerrainManager::CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, size_t count) const
{
    if (camera == nullptr || managers == nullptr)
        return;
    for (Terrain* terrain : m_ActiveTerrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        TerrainRendererSet* set = terrain->GetRenderer(*camera, false);
        if (set == nullptr || set->trees == nullptr)
            continue;
        LODGroupManager& manager = set->trees->GetLODGroupManager();
        // IDs come from the pool the array was sized by; a stray one is skipped.
        const int id = manager.GetManagerID();
        // The sign is tested before the conversion to size_t. With a count of 3, IDs 0 to 2 are
        // stored.
        if (id >= 0 && size_t(id) < count)
            managers[id] = &manager;
    }
}

void TerrainManager::OffsetLightmapIndices(AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset)
{
    for (const AwakeFromLoadQueue::Item& item : queue.GetItemArray(AwakeFromLoadQueue::kGameObjectAndComponentQueue))
    {
        // The queue holds loaded objects of many kinds. An ID without an object and an object that
        // is no terrain both end as null here and are passed over.
        Terrain* terrain = dynamic_cast<Terrain*>(Object::IDToPointer(item.instanceID));
        if (terrain == nullptr)
            continue;
        const uint32_t indices = terrain->GetLightmapIndices();
        terrain->SetLightmapIndices(Pair(Shifted(indices & 0xFFFFu, bakedOffset), Shifted(indices >> 16, realtimeOffset)));
    }
}

void TerrainManager::OffsetLightmapIndices(const RemapLightmapIndex& baked, const RemapLightmapIndex& realtime)
{
    // Unlike the overload for a load queue, this one reaches the active terrains, and each half
    // has its own first index and offset.
    for (Terrain* terrain : m_ActiveTerrains)
    {
        const uint32_t indices = terrain->GetLightmapIndices();
        terrain->SetLightmapIndices(Pair(Remapped(indices & 0xFFFFu, baked), Remapped(indices >> 16, realtime)));
    }
}

// On false the caller's bounds are left as they were.
bool TerrainManager::GetWorldAABB(const Norvo::Component& component, AABB& bounds)
{
    const Terrain* terrain = dynamic_cast<const Terrain*>(&component);
    if (terrain == nullptr)
        return false;
    bounds = terrain->GetWorldAABB();
    return true;
}

bool TerrainManager::GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition, const Vector3f& position,
                                           float& height) const
{
    const TerrainData* data = dynamic_cast<const TerrainData*>(object);
    if (data == nullptr)
        return false;
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // Turns the position into a fraction of the terrain's size: on a terrain 100 wide at x = 10, x
    // = 60 gives 0.5. A size of zero gives an infinity or a NaN, and both fail the range test
    // below.
    const float u = (1.0f / size.x) * (position.x - terrainPosition.x);
    const float v = (1.0f / size.z) * (position.z - terrainPosition.z);
    // Written so that NaN answers false too.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    // The map's height is relative to the terrain, so the terrain's y is added. The y of the
    // position asked about plays no part, and height is written on success alone.
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::ClearLightmapsOnAllTerrains()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    // Searches by type instead of walking the active list, so being registered here is not a
    // condition.
    Object::FindObjectsOfType(ClassIDType(Terrain::kClassID), found);
    for (Object* object : found)
    {
        Terrain* terrain = dynamic_cast<Terrain*>(object);
        if (terrain == nullptr || terrain->IsPersistent())
            continue;
        for (int type = 0; type < 2; ++type)
        {
            // -1 in both types leaves 0xFFFF in both halves of the packed value. The scale of 1
            // and offset of 0 restore the identity mapping.
            terrain->SetLightmapIndex(-1, type);
            terrain->SetLightmapScaleOffset(type, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        }
    }
}

void TerrainManager::AddTerrain(Terrain* terrain)
{
    // Adding a terrain twice keeps its first position, so the active terrain, which is the first
    // entry, does not change.
    if (terrain != nullptr && std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
}

void TerrainManager::RemoveTerrain(Terrain* terrain)
{
    // A terrain that is not listed is ignored. Erasing keeps the order of the rest, so removing
    // the first entry makes the next one active.
    auto found = std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain);
    if (found != m_ActiveTerrains.end())
        m_ActiveTerrains.erase(found);
}

Norvo::GameObject* TerrainManager::CreateTerrainGameObject(TerrainData* data)
{
    Norvo::GameObject& gameObject = CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
    if (Terrain* terrain = dynamic_cast<Terrain*>(gameObject.QueryComponentImplementation(ClassIDType(Terrain::kClassID))))
        terrain->SetTerrainData(PPtr<TerrainData>(data));
    // Without a physics module the game object simply gets no terrain collider.
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        physics->AttachTerrainCollider(gameObject, data);
    return &gameObject;
}

void TerrainManager::ReconnectTerrainData()
{
    // Leaving and rejoining below changes m_ActiveTerrains, which would invalidate a loop over it,
    // so the loop runs over a copy.
    dynamic_array<Terrain*> terrains(m_ActiveTerrains, kMemTempAlloc);
    for (Terrain* terrain : terrains)
    {
        TerrainData* data = terrain->GetTerrainData();
        // Users are recorded by game object. Terrains that their data still knows are left alone
        // and keep their place in the list.
        if (data == nullptr || data->HasUser(terrain->GetGameObjectPtr()))
            continue;
        // Rejoining makes the terrain a user of its data again but moves it to the end: kept,
        // lost, last becomes kept, last, lost.
        terrain->RemoveFromManager();
        terrain->AddToManager();
    }
}
