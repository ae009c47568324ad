// The atlas textures the GI kit solves into, and the small queries over
// the registered systems.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
    ProfilerInformation gPatchLightmaps("EnlightenRuntimeManager.PatchLightmapsOnLightmapSettings", kGroupLighting);

    const char kRGBMTextureName[] = "Norvo GI SystemTex RGBM";
    const char kDirectionalityTextureName[] = "Norvo GI SystemTex Directionality";
    const int kMaxAtlasSize = 16384;

    // Offsets and sizes come from files: the whole rectangle must lie
    // inside the square atlas, or the kit would write outside the texture.
    bool RectangleInsideAtlas(int x, int y, int width, int height, int atlasSize)
    {
        return atlasSize > 0 && atlasSize <= kMaxAtlasSize && x >= 0 && y >= 0 && width >= 0 && height >= 0 &&
               int64_t(x) + int64_t(width) <= int64_t(atlasSize) && int64_t(y) + int64_t(height) <= int64_t(atlasSize);
    }

    // An atlas record keeps the size its textures were built at; a mapping
    // that later gives the atlas another size must not place systems by it.
    bool RecordTexturesAreOfSize(const DynamicOutputTextures& record, int size)
    {
        for (int slot = 0; slot < kDynamicTextureTypeCount; ++slot)
        {
            const Texture2D* texture = record.GetTexture(slot);
            if (texture != nullptr && (texture->GetDataWidth() != size || texture->GetDataHeight() != size))
                return false;
        }
        return true;
    }

    void ReportOutsideAtlas(const EnlightenSystemInformation& system)
    {
        ErrorString(Format("GI output for inputsystem: %s does not lie inside its atlas; the system gets no output.",
                           Hash128ToString(system.inputSystemHash).c_str()));
    }

    struct SystemPlacement
    {
        const EnlightenSystemInformation* system = nullptr;
        const EnlightenSystemAtlasInformation* atlas = nullptr;
    };

    SystemPlacement FindPlacement(const Geo::GeoGuid& systemGuid)
    {
        SystemPlacement placement;
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        if (settings == nullptr)
            return placement;
        const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        placement.system = mapping.GetEnlightenSystemForInputSystemHash(GuidToHash128(systemGuid));
        placement.atlas = placement.system != nullptr ? mapping.GetSystemAtlas(placement.system) : nullptr;
        if (placement.atlas == nullptr)
            placement.system = nullptr;
        return placement;
    }

    // The slot's texture, built (and marked dirty when asked) on first need.
    Texture2D* SlotTexture(DynamicOutputTextures& record, int slot, int size, TextureUsageMode usage, const char* name, bool markDirty)
    {
        if (Texture2D* texture = record.GetTexture(slot))
            return texture;
        Texture2D* texture = BuildSystemTexture(size, size, kTexFormatRGBA32, usage, name);
        record.m_TextureIDs[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
        if (markDirty)
            record.m_Dirty[slot] = true;
        return texture;
    }

    void FreeRecord(DynamicOutputTextures* record)
    {
        record->ReleaseTextures();
        NORVO_DELETE(record, kMemGI);
    }
}

void* EnlightenRuntimeManager::GetSystemTexturePointer(const Geo::GeoGuid& systemGuid, DynamicOutputTextures*& out, int outputType,
                                                       int width, int height)
{
    out = nullptr;
    const SystemPlacement placement = FindPlacement(systemGuid);
    if (placement.atlas == nullptr)
        return nullptr;
    const EnlightenSystemInformation& system = *placement.system;
    const int size = placement.atlas->atlasSize;
    if (!RectangleInsideAtlas(system.atlasOffsetX, system.atlasOffsetY, width, height, size))
    {
        ReportOutsideAtlas(system);
        return nullptr;
    }

    DynamicOutputTextures* record = nullptr;
    bool created = false;
    auto found = m_OutputTextures.find(placement.atlas->atlasHash);
    if (found != m_OutputTextures.end())
    {
        if (!RecordTexturesAreOfSize(*found->second, size))
        {
            ReportOutsideAtlas(system);
            return nullptr;
        }
        record = found->second;
        record->m_SystemUseCount.fetch_add(1);
    }
    else
    {
        record = NORVO_NEW_ALIGNED(DynamicOutputTextures, kMemGI, 16)();
        m_OutputTextures.emplace(placement.atlas->atlasHash, record);
        created = true;
    }

    const int slot = GetDynamicTextureType(outputType);
    Texture2D* texture = SlotTexture(*record, slot, size, kTexUsageLightmapRGBM, kRGBMTextureName, true);
    if (texture == nullptr || texture->GetTexData() == nullptr || !texture->GetTexData()->HasData())
    {
        // No memory to hand the kit: the system gets no output and the use
        // is given back.
        record->m_SystemUseCount.fetch_sub(1);
        if (created)
        {
            m_OutputTextures.erase(placement.atlas->atlasHash);
            FreeRecord(record);
        }
        return nullptr;
    }

    if (outputType == Enlighten::kDirectionalOutput)
    {
        Texture2D* normals = SlotTexture(*record, kDynamicSystemNormal, size, kTexUsageNone, kDirectionalityTextureName, false);
        const SystemCoreData* data = m_DataManager.GetSystemData(system.radiositySystemHash);
        const Geo::GeoRGBXTexture* precomputed = data != nullptr ? data->systemTexture : nullptr;
        ImageReference target;
        if (normals != nullptr && precomputed != nullptr && precomputed->GetTexels() != nullptr &&
            RectangleInsideAtlas(system.atlasOffsetX, system.atlasOffsetY, precomputed->GetWidth(), precomputed->GetHeight(), size) &&
            normals->GetWriteImageReference(&target, 0, 0))
        {
            const int w = precomputed->GetWidth(), h = precomputed->GetHeight();
            ImageReference source(w, h, w * 4, kTexFormatRGBA32, const_cast<uint8_t*>(precomputed->GetTexels()));
            target.BlitImage(system.atlasOffsetX, system.atlasOffsetY, source);
            record->m_Dirty[kDynamicSystemNormal] = true;
        }
    }

    // The kit's workers write straight into the pixels handed out before:
    // their storage stays the texture's while it is shared with an upload
    // the render thread still holds; only the first system of a slot makes
    // it exclusive.
    uint8_t*& handed = record->m_HandedPixels[slot];
    if (handed == nullptr || handed != texture->GetTexData()->GetImageData(0))
    {
        texture->UnshareTextureData();
        handed = texture->GetTexData()->GetImageData(0);
    }
    out = record;
    uint8_t* pixels = handed;
    return pixels + size_t(system.atlasOffsetY) * size_t(size) * 4 + size_t(system.atlasOffsetX) * 4;
}

int EnlightenRuntimeManager::GetSystemTexturePitch(const Geo::GeoGuid& systemGuid, int) const
{
    const SystemPlacement placement = FindPlacement(systemGuid);
    return placement.atlas != nullptr ? placement.atlas->atlasSize * 4 : 0;
}

Texture2D* EnlightenRuntimeManager::GetSystemTexture(const Hash128& radiositySystemHash, int slot) const
{
    const LoadedSystemData* loaded = m_LoadedSystems.find(radiositySystemHash);
    if (loaded == nullptr)
        return nullptr;
    auto found = m_Systems.find(loaded->guid);
    const AtlasedSystem* system = found != m_Systems.end() ? dynamic_cast<const AtlasedSystem*>(found->second) : nullptr;
    if (system == nullptr || system->GetOutputRecord() == nullptr)
        return nullptr;
    return system->GetOutputRecord()->GetTexture(slot);
}

void EnlightenRuntimeManager::PatchLightmapsOnLightmapSettings()
{
    PROFILER_AUTO(gPatchLightmaps);
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const dynamic_array<EnlightenSystemAtlasInformation>& atlases = mapping.GetSystemAtlases();
    dynamic_array<RealtimeLightmapIDData> entries(kMemTempAlloc);
    entries.resize_uninitialized(atlases.size());
    for (size_t i = 0; i < atlases.size(); ++i)
    {
        const int first = atlases[i].firstSystemId;
        const bool known = first >= 0 && first < mapping.GetSystemCount();
        const EnlightenSystemInformation* system = known ? &mapping.GetSystems()[size_t(first)] : nullptr;
        Texture2D* textures[kDynamicTextureTypeCount] = {};
        if (system != nullptr)
            for (int slot = 0; slot < kDynamicTextureTypeCount; ++slot)
                textures[slot] = GetSystemTexture(system->radiositySystemHash, slot);
        if (textures[kDynamicIrradiance] == nullptr)
        {
            const Hash128 none;
            WarningString(Format("GI output for inputsystem: %s (%s) is missing.",
                                 Hash128ToString(system != nullptr ? system->inputSystemHash : none).c_str(),
                                 Hash128ToString(system != nullptr ? system->radiositySystemHash : none).c_str()));
        }
        entries[i].lightmap = LightmapSettings::GetTextureIDOrBlackFallback(textures[kDynamicIrradiance]);
        entries[i].directionality = LightmapSettings::GetTextureIDOrBlackFallback(textures[kDynamicDirectionality]);
        entries[i].normal = LightmapSettings::GetTextureIDOrBlackFallback(textures[kDynamicSystemNormal]);
    }
    settings->SetDynamicGILightmapTextures(entries.data(), entries.size());
}

void EnlightenRuntimeManager::MarkAtlasesForRendering()
{
    for (auto& entry : m_OutputTextures)
    {
        int count = entry.second->m_RenderUseCount.load();
        while (count > 0 && !entry.second->m_RenderUseCount.compare_exchange_weak(count, count - 1))
        {}
    }
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    for (const EnlightenSystemAtlasInformation& atlas : settings->GetEnlightenSceneMapping().GetSystemAtlases())
    {
        auto found = m_OutputTextures.find(atlas.atlasHash);
        if (found != m_OutputTextures.end())
            found->second->m_RenderUseCount.fetch_add(1);
    }
}

bool EnlightenRuntimeManager::UpdateOutputTextures()
{
    bool changed = false;
    for (auto it = m_OutputTextures.begin(); it != m_OutputTextures.end();)
    {
        DynamicOutputTextures* record = it->second;
        if (record->m_SystemUseCount.load() == 0 && record->m_RenderUseCount.load() == 0)
        {
            FreeRecord(record);
            it = m_OutputTextures.erase(it);
            continue;
        }
        for (int slot = 0; slot < kDynamicTextureTypeCount; ++slot)
        {
            if (!record->m_Dirty[slot])
                continue;
            record->m_Dirty[slot] = false;
            changed = true;
            if (Texture2D* texture = record->GetTexture(slot))
                texture->UpdateImageDataDontTouchMipmap();
        }
        ++it;
    }
    // Viewers of the output compare this count.
    if (changed)
        ++m_OutputUpdateCount;
    return changed;
}

void EnlightenRuntimeManager::FreeAllocatedAtlases()
{
    for (auto& entry : m_OutputTextures)
        FreeRecord(entry.second);
    m_OutputTextures.clear();
}

Hash128 EnlightenRuntimeManager::GetSystemHash(const Geo::GeoGuid& systemGuid) const
{
    auto found = m_GuidToHash.find(GuidToHash128(systemGuid));
    return found != m_GuidToHash.end() ? found->second : Hash128();
}

bool EnlightenRuntimeManager::HasSystem(const Hash128& radiositySystemHash) const
{
    const LoadedSystemData* loaded = m_LoadedSystems.find(radiositySystemHash);
    return loaded != nullptr && m_UpdateManager != nullptr && m_UpdateManager->HasSystem(Hash128ToGuid(loaded->guid));
}

void EnlightenRuntimeManager::ComputeFalloffTable(Enlighten::InputLightFalloffTable& table)
{
    table.m_Values[0] = 0.0f;
    table.m_Values[1] = 0.0f;
    for (int i = 2; i <= 14; ++i)
    {
        const float d = Enlighten::InputLightFalloffTable::g_TableSampleIndices[i];
        table.m_Values[i] = LightAttenuateNormalized(d * d);
    }
}

Enlighten::InputLightFalloffTable* EnlightenRuntimeManager::GetFalloffTable()
{
    if (m_FalloffTable == nullptr)
    {
        m_FalloffTable = new Enlighten::InputLightFalloffTable();
        ComputeFalloffTable(*m_FalloffTable);
    }
    return m_FalloffTable;
}

void EnlightenRuntimeManager::ClearAlbedoAndEmissiveInputs()
{
    FlushCommandsIfAny();
    m_DataManager.ReleaseTextureData();
}
