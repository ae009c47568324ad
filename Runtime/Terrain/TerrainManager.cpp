#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gFlushDirtyMarker("Terrain.FlushDirty", kGroupRender);
    ProfilerInformation gTreesOnWillRenderMarker("Terrain.Trees.OnWillRender", kGroupRender);

    const uint32_t kNoLightmap = 0xFFFF, kNoLightmapYet = 0xFFFE, kLastLightmap = 0xFFFD;

    // Indices past the last real one would read as "none": shifts stop there.
    uint32_t Shifted(uint32_t index, int64_t offset)
    {
        if (index == kNoLightmap || index == kNoLightmapYet)
            return index;
        return uint32_t(std::clamp<int64_t>(int64_t(index) + offset, 0, kLastLightmap));
    }

    uint32_t Remapped(uint32_t index, const RemapLightmapIndex& remap)
    {
        if (index == kNoLightmap || index == kNoLightmapYet || index < remap.first)
            return index;
        return Shifted(index, remap.offset);
    }

    uint32_t Pair(uint32_t baked, uint32_t realtime)
    {
        return (baked & 0xFFFFu) | (realtime << 16);
    }

    bool PositionMoved(const Vector3f& a, const Vector3f& b)
    {
        // A NaN on either side counts as moved.
        return !(a.x == b.x && a.y == b.y && a.z == b.z);
    }
}

TerrainManager::TerrainManager() : m_ActiveTerrains(kMemRenderer), m_TreeVisibility(kMemTerrain)
{
    CallbackArray<GlobalCallbacks::CullingOutputReadyCallback>& list = GlobalCallbacks::Get().afterCullingOutputReady;
    const uint32_t before = list.GetNumRegistered();
    list.Register(&TerrainManager::AfterCullingOutputReady);
    m_RegisteredCallback = list.GetNumRegistered() > before;
}

TerrainManager::~TerrainManager()
{
    // A manager whose registration was refused must not take another's
    // entry of the same function with it.
    if (m_RegisteredCallback)
        GlobalCallbacks::Get().afterCullingOutputReady.Unregister(&TerrainManager::AfterCullingOutputReady);
}

TerrainManager* TerrainManager::GetInstalled()
{
    return dynamic_cast<TerrainManager*>(GetITerrainManager());
}

void TerrainManager::AfterCullingOutputReady(const IndexList*, const RendererCullData*)
{
    // The tree renderers answer here once they exist.
    PROFILER_AUTO(gTreesOnWillRenderMarker);
}

void TerrainManager::CullAllTerrains(const Camera& camera, SceneCullingParameters& parameters)
{
    dynamic_array<Terrain*> culled(kMemTempAlloc);
    culled.reserve(m_ActiveTerrains.size());
    for (Terrain* terrain : m_ActiveTerrains)
    {
        Norvo::GameObject* gameObject = terrain->GetGameObjectPtr();
        if (gameObject == nullptr || (parameters.cullingMask & (1u << (gameObject->GetLayer() & 31))) == 0)
            continue;
        const Vector3f position = terrain->GetPosition();
        if (PositionMoved(position, terrain->m_LastCullPosition))
        {
            terrain->m_LastCullPosition = position;
            terrain->Flush();
        }
        terrain->GarbageCollectRenderers();
        {
            PROFILER_AUTO_OBJECT(gFlushDirtyMarker, terrain);
            terrain->FlushDirty();
        }
        if (terrain->GetRenderer(camera, true) == nullptr)
            continue;
        culled.push_back(terrain);
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
    }
    // The heightmap, detail and tree steps over the culled terrains come
    // with their renderers; the sets are null until then.
}

void TerrainManager::CollectTreeRenderers(const Camera&, CullResults& results)
{
    m_TreeVisibility.resize_initialized(results.treeSceneNodes.size(), false);
    std::fill(m_TreeVisibility.begin(), m_TreeVisibility.end(), false);
}

void TerrainManager::OffsetLightmapIndices(AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset)
{
    for (const AwakeFromLoadQueue::Item& item : queue.GetItemArray(AwakeFromLoadQueue::kGameObjectAndComponentQueue))
    {
        Terrain* terrain = dynamic_cast<Terrain*>(Object::IDToPointer(item.instanceID));
        if (terrain == nullptr)
            continue;
        const uint32_t indices = terrain->GetLightmapIndices();
        terrain->SetLightmapIndices(Pair(Shifted(indices & 0xFFFFu, bakedOffset), Shifted(indices >> 16, realtimeOffset)));
    }
}

void TerrainManager::OffsetLightmapIndices(const RemapLightmapIndex& baked, const RemapLightmapIndex& realtime)
{
    for (Terrain* terrain : m_ActiveTerrains)
    {
        const uint32_t indices = terrain->GetLightmapIndices();
        terrain->SetLightmapIndices(Pair(Remapped(indices & 0xFFFFu, baked), Remapped(indices >> 16, realtime)));
    }
}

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
    const float u = (1.0f / size.x) * (position.x - terrainPosition.x);
    const float v = (1.0f / size.z) * (position.z - terrainPosition.z);
    // Written so that NaN answers false too.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::ClearLightmapsOnAllTerrains()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(ClassIDType(Terrain::kClassID), found);
    for (Object* object : found)
    {
        Terrain* terrain = dynamic_cast<Terrain*>(object);
        if (terrain == nullptr || terrain->IsPersistent())
            continue;
        for (int type = 0; type < 2; ++type)
        {
            terrain->SetLightmapIndex(type, -1);
            terrain->SetLightmapScaleOffset(type, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        }
    }
}

void TerrainManager::AddTerrain(Terrain* terrain)
{
    if (terrain != nullptr && std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
}

void TerrainManager::RemoveTerrain(Terrain* terrain)
{
    auto found = std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain);
    if (found != m_ActiveTerrains.end())
        m_ActiveTerrains.erase(found);
}

Norvo::GameObject* TerrainManager::CreateTerrainGameObject(TerrainData* data)
{
    Norvo::GameObject& gameObject = CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
    if (Terrain* terrain = dynamic_cast<Terrain*>(gameObject.QueryComponentImplementation(ClassIDType(Terrain::kClassID))))
        terrain->SetTerrainData(PPtr<TerrainData>(data));
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        physics->AttachTerrainCollider(gameObject, data);
    return &gameObject;
}

void TerrainManager::ReconnectTerrainData()
{
    dynamic_array<Terrain*> terrains(m_ActiveTerrains, kMemTempAlloc);
    for (Terrain* terrain : terrains)
    {
        TerrainData* data = terrain->GetTerrainData();
        if (data == nullptr || data->HasUser(terrain->GetGameObjectPtr()))
            continue;
        terrain->RemoveFromManager();
        terrain->AddToManager();
    }
}
