#include "Runtime/Terrain/Terrain.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace
{
    Terrain* AsTerrain(Norvo::Component& component)
    {
        return dynamic_cast<Terrain*>(&component);
    }

    void OnTerrainChanged(Norvo::Component& component, int flags)
    {
        Terrain* terrain = AsTerrain(component);
        if (terrain == nullptr)
            return;
        // New prototypes or a destroyed asset leave nothing the sets could
        // keep drawing.
        if ((flags & (TerrainData::kPrototypesChanged | TerrainData::kTerrainDataDestroyed)) != 0)
            terrain->Flush();
    }

    void OnSetLightmapIndex(Norvo::Component& component, int index, int type)
    {
        if (Terrain* terrain = AsTerrain(component))
            terrain->SetLightmapIndex(type, index);
    }

    // The sets of the terrain's own counting: each cull that collects them
    // is one step.
    int gCullCounter = 0;
}

Terrain::Terrain(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Terrain::~Terrain() = default;

void Terrain::InstallTerrainUserHooks()
{
    TerrainUserHooks hooks = TerrainData::GetTerrainUserHooks();
    hooks.onTerrainChanged = &OnTerrainChanged;
    hooks.setLightmapIndex = &OnSetLightmapIndex;
    TerrainData::SetTerrainUserHooks(hooks);
}

TerrainData* Terrain::GetTerrainData() const
{
    return m_TerrainData;
}

void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    const bool listed = IsAddedToManager();
    if (listed)
        RemoveFromManager();
    m_TerrainData = data;
    Flush();
    if (listed)
        AddToManager();
}

Vector3f Terrain::GetPosition() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

AABB Terrain::GetWorldAABB() const
{
    TerrainData* data = GetTerrainData();
    const Vector3f position = GetPosition();
    if (data == nullptr)
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    const AABB local = data->GetHeightmap().GetBounds();
    return AABB(local.GetCenter() + position, local.GetExtent());
}

void Terrain::AddToManager()
{
    if (TerrainManager* manager = TerrainManager::GetInstalled())
        manager->AddTerrain(this);
    if (TerrainData* data = GetTerrainData())
        data->AddUser(GetGameObjectPtr());
}

void Terrain::RemoveFromManager()
{
    if (TerrainManager* manager = TerrainManager::GetInstalled())
        manager->RemoveTerrain(this);
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(GetGameObjectPtr());
    Flush();
}

TerrainRendererSet* Terrain::GetRenderer(const Camera& camera, bool create)
{
    const int id = camera.GetInstanceID();
    auto found = m_Renderers.find(id);
    if (found == m_Renderers.end())
    {
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        const unsigned layer = gameObject != nullptr ? gameObject->GetLayer() : 0u;
        if (!create || GetTerrainData() == nullptr || (camera.GetCullingMask() & (1u << (layer & 31))) == 0)
            return nullptr;
        found = m_Renderers.emplace(id, TerrainRendererSet()).first;
    }
    found->second.lastUsedFrame = gCullCounter;
    return &found->second;
}

void Terrain::Flush()
{
    m_Renderers.clear();
}

void Terrain::GarbageCollectRenderers()
{
    ++gCullCounter;
    for (auto it = m_Renderers.begin(); it != m_Renderers.end();)
    {
        if (gCullCounter - it->second.lastUsedFrame > kRendererSetFrameLimit)
            it = m_Renderers.erase(it);
        else
            ++it;
    }
}

int Terrain::GetLightmapIndex(int type) const
{
    return type != 0 ? int(m_LightmapIndices >> 16) : int(m_LightmapIndices & 0xFFFFu);
}

void Terrain::SetLightmapIndex(int type, int index)
{
    const uint32_t value = uint32_t(index) & 0xFFFFu;
    if (type != 0)
        m_LightmapIndices = (m_LightmapIndices & 0xFFFFu) | (value << 16);
    else
        m_LightmapIndices = (m_LightmapIndices & 0xFFFF0000u) | value;
}

void Terrain::RegisterClass()
{
    RegisterObjectClass<Terrain>(kClassConcrete);
}

// The stored settings come with the complete component; until then the
// fields keep their defaults.
template<class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Terrain)
