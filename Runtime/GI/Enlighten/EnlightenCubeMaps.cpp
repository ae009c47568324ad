// The manager's registry of the kit's cube maps and their output textures.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/NorvoGPUTexture.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Formats the four GUID words as hash text, so the log shows the same digits as the hash of
    // the same bytes.
    std::string GuidText(const Geo::GeoGuid& guid)
    {
        const core::string text = Hash128ToString(guid.A, guid.B, guid.C, guid.D);
        return std::string(text.c_str());
    }

    Geo::Matrix IdentityMatrix()
    {
        return Geo::Matrix{{Geo::v128{1, 0, 0, 0}, Geo::v128{0, 1, 0, 0}, Geo::v128{0, 0, 1, 0}, Geo::v128{0, 0, 0, 1}}};
    }
}

// Applies a difference between registered and wanted cube maps to the kit and to the manager's
// tables. Removals run first, so a cube map whose data hash changed but whose GUID did not is gone
// before its successor is added. The removed list must not be m_LoadedCubeMaps itself, which
// shrinks during the loop. A cube map that cannot be added is logged and skipped, and the rest
// still go in.
void EnlightenRuntimeManager::UpdateCubeMaps(const dynamic_array<LoadedCubeMapData>& removed, const dynamic_array<CubeMapHash>& added)
{
    HLRTManager* kit = GetUpdateManager();
    if (kit == nullptr)
        return;
    for (const LoadedCubeMapData& record : removed)
    {
        const Geo::GeoGuid guid = Hash128ToGuid(record.guid);
        if (kit->HasCubeMap(guid))
        {
            // Removal is only queued; the flush carries it out, so the kit has let go of the cube
            // map before the data it was built from is dropped below.
            kit->EnqueueRemoveCubeMap(guid, 0);
            kit->FlushCommands();
        }
        m_DataManager.RemoveCubeMapData(record.hash);
        m_CubeMaps.erase(record.guid);
        m_GuidToHash.erase(record.guid);
        m_LoadedCubeMaps.remove(record.hash);
        m_CubeMapRuntimeData.erase(record.hash);
        // Another cube map may have taken this index since. If index 1 now maps to a different
        // hash, the entry belongs to that one and has to stay.
        auto index = m_CubeMapHashByIndex.find(record.index);
        if (index != m_CubeMapHashByIndex.end() && index->second == record.hash)
            m_CubeMapHashByIndex.erase(index);
    }

    for (const CubeMapHash& wanted : added)
    {
        const CubeMapCoreData* data = m_DataManager.GetCubeMapData(wanted.hash);
        if (data == nullptr || data->cubeMapCore == nullptr)
        {
            ErrorString("Error adding cubeMap: No precomputed data present.");
            continue;
        }
        // The GUID comes from the precomputed core, not from the wanted hash, so two different
        // data hashes can name the same kit object.
        const Geo::GeoGuid guid = data->cubeMapCore->m_MetaData.m_CubeMapId;
        if (kit->HasCubeMap(guid))
        {
            // The old object has to be out of the kit before one with the same GUID is queued,
            // hence the immediate flush.
            kit->EnqueueRemoveCubeMap(guid, 0);
            kit->FlushCommands();
            LogString(Format("EnlightenRuntimeManager: Cube map already present, removing Guid: %s\n", GuidText(guid).c_str()));
        }
        // The kit's object is placed with the identity; the matrix from the data goes into the
        // runtime record further down.
        Enlighten::BaseCubeMap* cubeMap = kit->AllocateCubeMap(data->cubeMapCore, nullptr, 1, IdentityMatrix());
        if (cubeMap == nullptr)
        {
            ErrorString("Error adding cube map: Failed to allocate the cube map.");
            continue;
        }
        // The cube map is lit from the manager's environment, so both must have the same
        // resolution.
        if (cubeMap->GetEnvironmentResolution() != m_EnvironmentResolution)
        {
            cubeMap->Release();
            ErrorString("Error adding cube map: Environment resolution is not matching.");
            continue;
        }
        Enlighten::IGpuTexture* texture = cubeMap->GetGpuTexture();
        const Hash128 guidHash = GuidToHash128(guid);
        // Until the kit accepts it, the cube map belongs to this loop, which is why each refusal
        // releases it. After a successful enqueue it is no longer released here.
        if (!kit->EnqueueAddCubeMap(cubeMap))
        {
            cubeMap->Release();
            ErrorString("Error adding cube map: Failed to add cube map to manager.");
            continue;
        }
        // Queued behind the add, because the parameter command finds its cube map by GUID.
        kit->EnqueueSetObjectParameter(guid, &Enlighten::BaseCubeMap::SetEmissiveEnvironment, m_EnvironmentGuid);
        m_LoadedCubeMaps.push_back(LoadedCubeMapData{wanted.hash, guidHash, wanted.value});
        m_CubeMaps[guidHash] = cubeMap;
        // A cube map without a texture still counts as registered, so it is not wanted again at
        // the next comparison, but it gets no runtime record and GetCubemap finds nothing under
        // its index.
        if (texture != nullptr)
        {
            const auto* updater = static_cast<const NorvoGPUCubeMapTextureUpdater*>(texture->GetUpdater());
            CubeMapRuntimeData runtime;
            runtime.textureID = updater != nullptr ? updater->GetCubemapID() : 0;
            runtime.matrix = data->matrix;
            m_CubeMapRuntimeData.emplace(wanted.hash, runtime);
            m_CubeMapHashByIndex[wanted.value] = wanted.hash;
        }
        else
            ErrorString(Format("Failed to allocate texture for cube map: 0x%s", Hash128ToString(wanted.hash).c_str()));
        m_GuidToHash[guidHash] = wanted.hash;
    }
}

// Empties the manager's tables without touching the kit or the loaded data, and returns hash and
// index of each cube map in the form UpdateCubeMaps takes as added. With the precomputed data
// kept, the same cube maps can be registered again in a new kit.
dynamic_array<CubeMapHash> EnlightenRuntimeManager::ForgetKitCubeMaps()
{
    dynamic_array<CubeMapHash> registered(kMemTempAlloc);
    for (const LoadedCubeMapData& record : m_LoadedCubeMaps)
    {
        registered.push_back(CubeMapHash{record.hash, record.index});
        // Erased one by one, so entries for other GUIDs stay in the map.
        m_GuidToHash.erase(record.guid);
    }
    m_LoadedCubeMaps.clear();
    m_CubeMaps.clear();
    m_CubeMapRuntimeData.clear();
    m_CubeMapHashByIndex.clear();
    return registered;
}

Cubemap* CubeMapRuntimeData::GetTexture() const
{
    // Resolved on each call, so a destroyed texture gives null; so does an ID that belongs to an
    // object of another type.
    return dynamic_cast<Cubemap*>(Object::IDToPointer(textureID));
}

// Two steps: index to data hash, then hash to record. The pointer leads into the manager's own
// table, so it must not be kept across a removal or ForgetKitCubeMaps.
const CubeMapRuntimeData* EnlightenRuntimeManager::GetCubemap(int index) const
{
    auto hash = m_CubeMapHashByIndex.find(index);
    if (hash == m_CubeMapHashByIndex.end())
        return nullptr;
    auto runtime = m_CubeMapRuntimeData.find(hash->second);
    return runtime != m_CubeMapRuntimeData.end() ? &runtime->second : nullptr;
}

void EnlightenRuntimeManager::GetCubemaps(dynamic_array<CubeMapRuntimeData>& out) const
{
    // Whatever the caller's array held is discarded.
    out.clear();
    out.reserve(m_CubeMapRuntimeData.size());
    for (const auto& record : m_CubeMapRuntimeData)
        out.push_back(record.second);
}
