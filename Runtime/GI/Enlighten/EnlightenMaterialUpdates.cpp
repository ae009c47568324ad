// The manager's material inputs: scheduled systems rendered through their
// meta passes into the kit's albedo and emissive buffers, fast emissive
// changes without rendering, and the buffers sent to the kit's systems.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/GIKit/EnlightenMaterialBuffers.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GI/Enlighten/AlbedoRenderer.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
    ProfilerInformation gUpdateMaterialsScheduled("EnlightenRuntimeManager.UpdateMaterialsScheduled", kGroupLighting);
    ProfilerInformation gUpdateMaterialsForSystem("EnlightenRuntimeManager.UpdateMaterialsForSystem", kGroupLighting);
    ProfilerInformation gUpdateAlbedo("EnlightenRuntimeManager.UpdateAlbedo", kGroupLighting);
    ProfilerInformation gFastUpdateEmissive("EnlightenRuntimeManager.FastUpdateEmissive", kGroupLighting);
    ProfilerInformation gApplyAlbedoData("EnlightenRuntimeManager.ApplyAlbedoData", kGroupLighting);

    // The kit decodes emissive texels with this RGBM range.
    constexpr float kEmissiveRGBMRange = 97.0f;

    Enlighten::TextureSamplerParameters Sampler(const uint8_t* texels, int width, int height)
    {
        Enlighten::TextureSamplerParameters sampler;
        sampler.m_Texels = texels;
        sampler.m_Width = width;
        sampler.m_Height = height;
        sampler.m_RowPitch = 4 * width;
        return sampler;
    }

    const EnlightenSceneMapping* GetSceneMapping()
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
    }

    // One object per renderer entry of the system, terrain chunks placed in
    // their terrain's texture.
    void BuildObjects(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash, dynamic_array<AlbedoRendererObject>& objects)
    {
        const int systemId = mapping.GetSystemIdFromInputSystemHash(inputSystemHash);
        if (systemId < 0)
            return;
        const EnlightenRendererInformation* entries = mapping.GetRenderersBegin(systemId);
        const int count = mapping.GetRenderersSize(systemId);
        for (int i = 0; entries != nullptr && i < count; ++i)
        {
            const EnlightenRendererInformation& entry = entries[i];
            AlbedoRendererObject object;
            object.instanceID = entry.renderer.GetInstanceID();
            Object* found = GetObjectFromInstanceId(object.instanceID);
            object.lightmapST = EnlightenSceneMapping::GetDynamicLightmapSTInSystem(dynamic_cast<BaseRenderer*>(found), entry);
            Vector4f chunkST;
            if (Terrain* terrain = GetTerrainFromInstanceId(object.instanceID))
            {
                if (mapping.GetTerrainChunkUVST(chunkST, object.instanceID, inputSystemHash))
                {
                    object.terrainChunkST = chunkST;
                    const Vector4f s = object.lightmapST, c = terrain->m_ChunkDynamicUVST;
                    object.lightmapST = Vector4f(s.x * c.x, s.y * c.y, s.x * c.z + s.z, s.y * c.w + s.w);
                }
            }
            objects.push_back(object);
        }
    }
}

ColorRGBAf EmissiveColourToKit(const ColorRGBAf& colour)
{
    return ColorRGBAf(GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a);
}

bool FastUpdateEmissive(const Geo::GeoGuid& objectGuid, SystemCoreData* systemData, const ColorRGBAf& colour)
{
    if (systemData == nullptr)
        return false;
    Enlighten::DynamicMaterialWorkspace* workspace = systemData->GetDynamicMaterialWorkspace();
    uint8_t* emissiveTexture = systemData->GetEmissiveTextureData();
    Enlighten::EmissiveBuffer* emissive = systemData->GetEmissiveBuffer();
    const Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = systemData->materialData;
    if (workspace == nullptr || emissiveTexture == nullptr || emissive == nullptr || materialData == nullptr)
        return false;

    const ColorRGBAf linear = EmissiveColourToKit(colour);
    void* scratch = Geo::AlignedMalloc(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(materialData), 16);
    const Geo::GeoGuid none = Geo::GeoGuid::Invalid();
    const bool dynamic = scratch != nullptr &&
                         Enlighten::InitialiseMaterialEmissiveAsDynamic(workspace, materialData, objectGuid, none, none, scratch);
    const bool coloured = dynamic && Enlighten::SetMaterialEmissiveColour(workspace, materialData, objectGuid, none, none,
                                                                          Geo::v128{linear.r, linear.g, linear.b, linear.a}, scratch);
    Geo::AlignedFree(scratch);
    int width = 0, height = 0;
    if (!coloured || !systemData->GetAlbedoSize(width, height))
        return false;
    return Enlighten::InitialiseEmissiveBufferFromTexture(workspace, materialData, Sampler(emissiveTexture, width, height),
                                                          kEmissiveRGBMRange, 1, emissive);
}

bool EnlightenRuntimeManager::UpdateMaterialsForSystem(const Hash128& systemGuid)
{
    PROFILER_AUTO(gUpdateMaterialsForSystem);
    if (!UpdateAlbedo(systemGuid, IsRealtimeGIAllowed(), false))
        return false;
    m_PendingAlbedoUpdates.insert(systemGuid);
    return true;
}

void EnlightenRuntimeManager::UpdateMaterialsScheduled()
{
    PROFILER_AUTO(gUpdateMaterialsScheduled);
    for (const Hash128& guid : m_ScheduledMaterialUpdates)
        UpdateMaterialsForSystem(guid);
    m_ScheduledMaterialUpdates.clear();
}

bool EnlightenRuntimeManager::UpdateAlbedo(const Hash128& systemGuid, bool renderEmissive, bool bakedEmissive)
{
    PROFILER_AUTO(gUpdateAlbedo);
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    SystemCoreData* data = m_DataManager.GetSystemData(GetSystemHash(Hash128ToGuid(systemGuid)));
    if (mapping == nullptr || data == nullptr)
        return false;
    uint8_t* albedoTexture = data->GetAlbedoTextureData();
    uint8_t* emissiveTexture = data->GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedoTexture == nullptr || emissiveTexture == nullptr || albedo == nullptr || emissive == nullptr || workspace == nullptr ||
        data->materialData == nullptr)
        return false;
    int width = 0, height = 0;
    if (!data->GetAlbedoSize(width, height) || width <= 0 || height <= 0)
        return false;
    const size_t bytes = size_t(width) * size_t(height) * sizeof(ColorRGBA32);
    ColorRGBA32* texels = static_cast<ColorRGBA32*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    if (texels == nullptr)
        return false;

    dynamic_array<AlbedoRendererObject> objects(kMemTempAlloc);
    BuildObjects(*mapping, systemGuid, objects);
    bool rendered = RenderAlbedo(2 * width, 2 * height, objects, texels, 1, 1, kGIRenderAlbedo, true, data->chartMask);
    if (rendered)
    {
        std::memcpy(albedoTexture, texels, bytes);
        if (renderEmissive)
        {
            const int type = kGIRenderRealtimeEmissive | (bakedEmissive ? kGIRenderBakedEmissive : 0);
            rendered = RenderEmissive(2 * width, 2 * height, objects, texels, 1, 1, type, true, data->chartMask);
            if (rendered)
                std::memcpy(emissiveTexture, texels, bytes);
        }
        else
            std::memset(emissiveTexture, 0, bytes);
    }
    NORVO_FREE(kMemTempAlloc, texels);
    if (!rendered)
        return false;
    return Enlighten::InitialiseAlbedoBufferFromTexture(workspace, data->materialData, Sampler(albedoTexture, width, height), 1, albedo) &&
           Enlighten::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, Sampler(emissiveTexture, width, height),
                                                          kEmissiveRGBMRange, 1, emissive);
}

bool EnlightenRuntimeManager::FastUpdateRendererEmissive(const Renderer* renderer, const ColorRGBAf& colour)
{
    PROFILER_AUTO(gFastUpdateEmissive);
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const EnlightenRendererInformation* entry = mapping->GetRendererInformation(renderer != nullptr ? renderer->GetInstanceID() : 0);
    if (entry == nullptr || entry->systemId < 0 || entry->systemId >= mapping->GetSystemCount())
        return false;
    const EnlightenSystemInformation& system = mapping->GetSystems()[size_t(entry->systemId)];
    if (!::FastUpdateEmissive(Hash128ToGuid(entry->instanceHash), m_DataManager.GetSystemData(system.radiositySystemHash), colour))
        return false;
    m_PendingAlbedoUpdates.insert(system.inputSystemHash);
    return true;
}

bool EnlightenRuntimeManager::ApplyAlbedoData(const Hash128& systemGuid)
{
    PROFILER_AUTO(gApplyAlbedoData);
    auto found = m_GuidToHash.find(systemGuid);
    SystemCoreData* data = m_DataManager.GetSystemData(found != m_GuidToHash.end() ? found->second : Hash128());
    if (data == nullptr || m_UpdateManager == nullptr)
        return false;
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || data->materialData == nullptr)
        return false;
    Enlighten::UpdateAlbedoBuffer(workspace, data->materialData, albedo);
    Enlighten::UpdateEmissiveBuffer(workspace, data->materialData, emissive);
    Enlighten::SystemAlbedoData albedoData;
    albedoData.m_AlbedoBuffer = albedo;
    albedoData.m_EmissiveBuffer = emissive;
    albedoData.m_Flag = true;
    m_UpdateManager->EnqueueSetObjectParameter(Hash128ToGuid(systemGuid), &Enlighten::BaseSystem::SetAlbedoData, albedoData);
    return true;
}

void EnlightenRuntimeManager::ApplyPendingAlbedoUpdates()
{
    if (m_PendingAlbedoUpdates.empty())
        return;
    for (const Hash128& guid : m_PendingAlbedoUpdates)
        if (!ApplyAlbedoData(guid))
            ErrorString("Failed to issue albedo update.");
    ++m_AlbedoUpdateCount;
    m_PendingAlbedoUpdates.clear();
}
