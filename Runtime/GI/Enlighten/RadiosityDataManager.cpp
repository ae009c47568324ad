/*
 * Loads precomputed radiosity data by hash and owns it until it is removed. The Add methods read
 * hashed files into one map each for systems, probe sets and cube maps; complete systems and probe
 * sets also enter a pending set, which AppendPending moves to the committed one. The purge methods
 * compare committed hashes with a set to keep. Working buffers of a system are built from its
 * loaded data on first use and can be dropped separately. RemoveAll has to run before the manager
 * is destroyed.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Runtime/GI/ChartMask.h"
#include "Runtime/GI/Enlighten/CompareHashes.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/Profiler/Profiler.h"

#include <cstring>

namespace
{
    ProfilerInformation gAddInputWorkspace("RadiosityDataManager.AddInputWorkspace", kGroupLighting);
    ProfilerInformation gAddVisibilityData("RadiosityDataManager.AddVisibilityData", kGroupLighting);
    ProfilerInformation gAddAlbedoData("RadiosityDataManager.AddAlbedoData", kGroupLighting);
    ProfilerInformation gAddRadiosityData("RadiosityDataManager.AddRadiosityData", kGroupLighting);
    ProfilerInformation gPurgeSystems("RadiosityDataManager.PurgeSystems", kGroupLighting);
    ProfilerInformation gPurgeProbeSets("RadiosityDataManager.PurgeProbeSets", kGroupLighting);

    // The type of out tells ReadHashedData what to read, so one folder and hash can serve several
    // kinds of data. True means that out holds an object, so callers store it without a null test;
    // the caller then owns it.
    template<class T>
    bool Read(T*& out, const core::string& folder, const Hash128& hash)
    {
        out = nullptr;
        return ReadHashedData(&out, folder, hash, Enlighten::SOLVER_CURRENT_PLATFORM, false) && out != nullptr;
    }

    // The second parameter is never read. Its type picks the overload, which lets AddSystemField
    // reach the right member for any kind of system data.
    Enlighten::InputWorkspace*& FieldOf(SystemCoreData& entry, Enlighten::InputWorkspace*) { return entry.inputWorkspace; }
    Enlighten::PrecomputedVisibilityData*& FieldOf(SystemCoreData& entry, Enlighten::PrecomputedVisibilityData*) { return entry.visibilityData; }
    Enlighten::ClusterAlbedoWorkspaceMaterialData*& FieldOf(SystemCoreData& entry, Enlighten::ClusterAlbedoWorkspaceMaterialData*) { return entry.materialData; }
    Enlighten::RadSystemCore*& FieldOf(SystemCoreData& entry, Enlighten::RadSystemCore*) { return entry.radSystemCore; }
    Geo::GeoRGBXTexture*& FieldOf(SystemCoreData& entry, Geo::GeoRGBXTexture*) { return entry.systemTexture; }
    ChartMask*& FieldOf(SystemCoreData& entry, ChartMask*) { return entry.chartMask; }

    void ReleaseOne(Enlighten::InputWorkspace* data) { Enlighten::ReleaseStructure(data); }
    void ReleaseOne(Enlighten::PrecomputedVisibilityData* data) { ReleaseVisibilityData(data); }
    void ReleaseOne(Enlighten::ClusterAlbedoWorkspaceMaterialData* data) { Enlighten::ReleaseStructure(data); }
    void ReleaseOne(Enlighten::RadSystemCore* data) { Enlighten::ReleaseStructure(data); }
    // The texture and the chart mask are released through a method of their own, so null has to be
    // caught before the call.
    void ReleaseOne(Geo::GeoRGBXTexture* data)
    {
        if (data != nullptr)
            data->Release();
    }
    void ReleaseOne(ChartMask* data)
    {
        if (data != nullptr)
            data->Release();
    }

    // Returns null when the allocation fails. The block comes from Geo::AlignedMalloc and must go
    // back through Geo::AlignedFree, as FreeField does.
    void* AlignedZeroed(uint64_t size)
    {
        void* memory = Geo::AlignedMalloc(size_t(size), 16);
        if (memory != nullptr)
            std::memset(memory, 0, size_t(size));
        return memory;
    }

    // Sets the member itself to null, which is what the getters of SystemCoreData test before they
    // build the buffers again.
    template<class T>
    void FreeField(T*& field)
    {
        Geo::AlignedFree(field);
        field = nullptr;
    }

    // Releases and erases the entry, if any, and takes the hash out of both sets.
    template<class Map>
    void EraseEntry(Map& map, const Hash128& hash, RadiosityDataManager::HashSet& committed, RadiosityDataManager::HashSet& pending)
    {
        auto found = map.find(hash);
        if (found != map.end())
        {
            // The data is released while the entry still exists, since erasing it invalidates the
            // iterator.
            found->second.ReleaseData();
            map.erase(found);
        }
        // hash is still read after the entry is gone, so callers must not pass a reference to the
        // key inside the map.
        committed.remove(hash);
        pending.remove(hash);
    }

    // Removes from committed every hash not in keep, through remove.
    template<class Remove>
    void Purge(const RadiosityDataManager::HashSet& committed, const RadiosityDataManager::HashSet& keep, Remove remove)
    {
        // The difference is worked out in full first, because remove shrinks the committed set
        // while the loop below runs.
        HashSetDifference<Hash128, Hash128> diff;
        if (CompareHashes(committed, keep, diff) == 0)
            return;
        for (const Hash128& hash : diff.removed)
            remove(hash);
    }
}

// Releases loaded data and working buffers alike. Each pointer is set to null, so the entry then
// counts as empty for HasDataInStruct and can be filled again.
void SystemCoreData::ReleaseData()
{
    Enlighten::ReleaseStructure(inputWorkspace);
    inputWorkspace = nullptr;
    ReleaseVisibilityData(visibilityData);
    visibilityData = nullptr;
    Enlighten::ReleaseStructure(radSystemCore);
    radSystemCore = nullptr;
    Enlighten::ReleaseStructure(materialData);
    materialData = nullptr;
    if (systemTexture != nullptr)
        systemTexture->Release();
    systemTexture = nullptr;
    if (chartMask != nullptr)
        chartMask->Release();
    chartMask = nullptr;
    ReleaseTextureData();
}

// Frees only what AllocateTextureData builds. The loaded data stays, so the next getter can make
// the buffers anew; pointers handed out by the getters before are invalid after this.
void SystemCoreData::ReleaseTextureData()
{
    FreeField(albedoTextureData);
    FreeField(emissiveTextureData);
    FreeField(dynamicMaterialWorkspace);
    FreeField(albedoBuffer);
    FreeField(emissiveBuffer);
}

// Builds the five working buffers together and returns true only if all of them exist. The core,
// the material data and the input workspace must have been loaded, since the sizes are computed
// from them; without one of them nothing is touched.
bool SystemCoreData::AllocateTextureData()
{
    if (radSystemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    // Old buffers go first, as the assignments below would otherwise lose them. A pointer fetched
    // from any getter earlier does not survive this call.
    ReleaseTextureData();
    const uint32_t workspaceSize = Enlighten::CalcDynamicMaterialWorkspaceSize(materialData);
    dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(materialData, Geo::AlignedMalloc(workspaceSize, 16));
    void* albedoMemory = Geo::AlignedMalloc(Enlighten::CalcAlbedoBufferSize(inputWorkspace), 16);
    albedoBuffer = Enlighten::CreateAlbedoBuffer(inputWorkspace, albedoMemory);
    // When no buffer was created in the block, no member refers to it, so it is freed here. On
    // success FreeField later frees the block through albedoBuffer.
    if (albedoBuffer == nullptr)
        Geo::AlignedFree(albedoMemory);
    void* emissiveMemory = Geo::AlignedMalloc(Enlighten::CalcEmissiveBufferSize(inputWorkspace), 16);
    emissiveBuffer = Enlighten::CreateEmissiveBuffer(inputWorkspace, emissiveMemory);
    if (emissiveBuffer == nullptr)
        Geo::AlignedFree(emissiveMemory);
    int width = 0, height = 0;
    // GetAlbedoSize makes the same query, so the size it reports is the size of these two arrays.
    if (Enlighten::GetTextureSize(radSystemCore, 1, width, height))
    {
        // Four bytes a texel, widened to 64 bits before multiplying: 32768 × 32768 × 4 is
        // 4294967296, which no longer fits in 32 bits. A texture of 128 × 64 takes 32768 bytes.
        const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
        albedoTextureData = static_cast<uint8_t*>(AlignedZeroed(bytes));
        emissiveTextureData = static_cast<uint8_t*>(AlignedZeroed(bytes));
    }
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr &&
           albedoTextureData != nullptr && emissiveTextureData != nullptr;
}

// The condition is the whole test before the question mark: either the array exists or
// AllocateTextureData has just succeeded. The member is read after that call, so the pointer
// returned is the new one. The four getters below work the same way, and null means that the
// buffers could not be built.
uint8_t* SystemCoreData::GetAlbedoTextureData()
{
    return albedoTextureData != nullptr || AllocateTextureData() ? albedoTextureData : nullptr;
}

uint8_t* SystemCoreData::GetEmissiveTextureData()
{
    return emissiveTextureData != nullptr || AllocateTextureData() ? emissiveTextureData : nullptr;
}

Enlighten::AlbedoBuffer* SystemCoreData::GetAlbedoBuffer()
{
    return albedoBuffer != nullptr || AllocateTextureData() ? albedoBuffer : nullptr;
}

Enlighten::EmissiveBuffer* SystemCoreData::GetEmissiveBuffer()
{
    return emissiveBuffer != nullptr || AllocateTextureData() ? emissiveBuffer : nullptr;
}

Enlighten::DynamicMaterialWorkspace* SystemCoreData::GetDynamicMaterialWorkspace()
{
    return dynamicMaterialWorkspace != nullptr || AllocateTextureData() ? dynamicMaterialWorkspace : nullptr;
}

// Needs only the core, so the size can be asked before any buffer has been allocated. Without a
// core, width and height are left as they were.
bool SystemCoreData::GetAlbedoSize(int& width, int& height) const
{
    if (radSystemCore == nullptr)
        return false;
    return Enlighten::GetTextureSize(radSystemCore, 1, width, height);
}

void ProbeSetData::ReleaseData()
{
    Enlighten::ReleaseStructure(probeSetCore);
    probeSetCore = nullptr;
    ProbeSetPositions::Release(positions);
    positions = nullptr;
}

// These overloads store the pointer and hand ownership to the entry. They do not release what the
// member held, so the caller has to do that first.
void AddDataToStruct(SystemCoreData& entry, Enlighten::InputWorkspace* data) { entry.inputWorkspace = data; }
void AddDataToStruct(SystemCoreData& entry, Enlighten::PrecomputedVisibilityData* data) { entry.visibilityData = data; }
void AddDataToStruct(SystemCoreData& entry, Enlighten::RadSystemCore* data) { entry.radSystemCore = data; }
void AddDataToStruct(SystemCoreData& entry, Geo::GeoRGBXTexture* data) { entry.systemTexture = data; }
void AddDataToStruct(SystemCoreData& entry, Enlighten::ClusterAlbedoWorkspaceMaterialData* data) { entry.materialData = data; }
void AddDataToStruct(SystemCoreData& entry, ChartMask* data) { entry.chartMask = data; }
void AddDataToStruct(ProbeSetData& entry, Enlighten::RadProbeSetCore* data) { entry.probeSetCore = data; }
void AddDataToStruct(ProbeSetData& entry, ProbeSetPositions* data) { entry.positions = data; }

// The argument does not reveal the kind of data, so the caller names it as the template argument.
template<> bool HasDataInStruct<Enlighten::InputWorkspace>(const SystemCoreData& entry) { return entry.inputWorkspace != nullptr; }
template<> bool HasDataInStruct<Enlighten::PrecomputedVisibilityData>(const SystemCoreData& entry) { return entry.visibilityData != nullptr; }
template<> bool HasDataInStruct<Enlighten::RadSystemCore>(const SystemCoreData& entry) { return entry.radSystemCore != nullptr; }
template<> bool HasDataInStruct<Geo::GeoRGBXTexture>(const SystemCoreData& entry) { return entry.systemTexture != nullptr; }
template<> bool HasDataInStruct<Enlighten::ClusterAlbedoWorkspaceMaterialData>(const SystemCoreData& entry) { return entry.materialData != nullptr; }
template<> bool HasDataInStruct<ChartMask>(const SystemCoreData& entry) { return entry.chartMask != nullptr; }

RadiosityDataManager::RadiosityDataManager() {}

// Releases nothing by itself: the owner must have called RemoveAll before.
RadiosityDataManager::~RadiosityDataManager()
{
    AssertIsEmpty();
}

// Reads first and touches the map only on success, so a failed read neither creates an entry nor
// loses older data. The hash is not put into the pending set here; for systems only
// AddRadiosityData does that.
template<class T>
bool RadiosityDataManager::AddSystemField(const core::string& folder, const Hash128& hash)
{
    T* data = nullptr;
    if (!Read(data, folder, hash))
        return false;
    SystemCoreData& entry = m_SystemData[hash];
    // A field read again replaces the old one instead of leaking it.
    ReleaseOne(FieldOf(entry, data));
    AddDataToStruct(entry, data);
    return true;
}

bool RadiosityDataManager::AddInputWorkspace(const core::string& folder, const Hash128& hash)
{
    PROFILER_AUTO(gAddInputWorkspace);
    return AddSystemField<Enlighten::InputWorkspace>(folder, hash);
}

bool RadiosityDataManager::AddVisibilityData(const core::string& folder, const Hash128& hash)
{
    PROFILER_AUTO(gAddVisibilityData);
    return AddSystemField<Enlighten::PrecomputedVisibilityData>(folder, hash);
}

bool RadiosityDataManager::AddAlbedoData(const core::string& folder, const Hash128& hash)
{
    PROFILER_AUTO(gAddAlbedoData);
    return AddSystemField<Enlighten::ClusterAlbedoWorkspaceMaterialData>(folder, hash);
}

// Loads the three parts that make a system usable: the core, its texture and its chart mask,
// stored under the same hash. If the core cannot be read, nothing changes. If a part is missing
// after the reads, the whole entry goes, including an input workspace, visibility or albedo data
// added earlier.
bool RadiosityDataManager::AddRadiosityData(const core::string& folder, const Hash128& hash)
{
    PROFILER_AUTO(gAddRadiosityData);
    Enlighten::RadSystemCore* core = nullptr;
    if (!Read(core, folder, hash))
        return false;
    // Finds the entry that the other Add methods may have begun, or creates an empty one, so the
    // kinds of data can arrive in any order before this call.
    SystemCoreData& entry = m_SystemData[hash];
    ReleaseOne(FieldOf(entry, core));
    AddDataToStruct(entry, core);
    Geo::GeoRGBXTexture* texture = nullptr;
    if (Read(texture, folder, hash))
    {
        ReleaseOne(FieldOf(entry, texture));
        AddDataToStruct(entry, texture);
    }
    ChartMask* mask = nullptr;
    if (Read(mask, folder, hash))
    {
        ReleaseOne(FieldOf(entry, mask));
        AddDataToStruct(entry, mask);
    }
    // Looks at the entry and not at the two reads, so a texture or mask kept from an earlier load
    // is enough when its new read fails.
    if (entry.systemTexture == nullptr || entry.chartMask == nullptr)
    {
        // This erases the entry, and the reference to it must not be used afterwards.
        RemoveSystemCoreData(hash);
        return false;
    }
    // Reached only by a complete system, so the pending set never receives the hash of one that
    // failed here.
    m_PendingSystemHashes.push_back(hash);
    return true;
}

void RadiosityDataManager::RemoveSystemCoreData(const Hash128& hash)
{
    EraseEntry(m_SystemData, hash, m_SystemHashes, m_PendingSystemHashes);
}

// A probe set needs both its core and its positions. Either both are stored and the hash becomes
// pending, or the call fails and no half-filled entry remains. A failed read of the core leaves
// older data in place.
bool RadiosityDataManager::AddProbeSetData(const core::string& folder, const Hash128& hash)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!Read(core, folder, hash))
        return false;
    ProbeSetData& entry = m_ProbeSetData[hash];
    // Read again: the old data goes first.
    entry.ReleaseData();
    AddDataToStruct(entry, core);
    ProbeSetPositions* positions = nullptr;
    if (!Read(positions, folder, hash))
    {
        // Also releases the core stored just above, since removal releases whatever the entry
        // holds.
        RemoveProbeSetData(hash);
        return false;
    }
    AddDataToStruct(entry, positions);
    m_PendingProbeSetHashes.push_back(hash);
    return true;
}

void RadiosityDataManager::RemoveProbeSetData(const Hash128& hash)
{
    EraseEntry(m_ProbeSetData, hash, m_ProbeSetHashes, m_PendingProbeSetHashes);
}

// Cube maps have no pending stage: the hash goes straight into the list that PurgeCubeMaps
// compares. The value is kept beside the hash, the matrix in the map entry.
bool RadiosityDataManager::AddCubeMapData(const core::string& folder, const Hash128& hash, int value, const Matrix4x4f& matrix)
{
    Enlighten::RadCubeMapCore* core = nullptr;
    if (!Read(core, folder, hash))
        return false;
    CubeMapCoreData& entry = m_CubeMapData[hash];
    Enlighten::ReleaseStructure(entry.cubeMapCore);
    entry.cubeMapCore = core;
    entry.matrix = matrix;
    m_CubeMapHashes.push_back(CubeMapHash{hash, value});
    return true;
}

void RadiosityDataManager::RemoveCubeMapData(const Hash128& hash)
{
    auto found = m_CubeMapData.find(hash);
    if (found == m_CubeMapData.end())
        return;
    Enlighten::ReleaseStructure(found->second.cubeMapCore);
    m_CubeMapData.erase(found);
}

// Moves hashes only; the data has been in the maps since it was read. The pending sets are emptied
// so that a second call does not add the same hashes again. Until this runs, the purge methods do
// not treat newly loaded systems and probe sets as stale.
void RadiosityDataManager::AppendPending()
{
    const auto commit = [](HashSet& pending, HashSet& committed) {
        for (const Hash128& hash : pending)
            committed.push_back(hash);
        pending.clear();
    };
    commit(m_PendingSystemHashes, m_SystemHashes);
    commit(m_PendingProbeSetHashes, m_ProbeSetHashes);
}

// With A and B committed, C pending, D holding nothing but visibility data, and A to be kept, B
// goes in the first step and D in the sweep after it. C stays because it is still pending.
void RadiosityDataManager::PurgeSystems(const HashSet& keep)
{
    PROFILER_AUTO(gPurgeSystems);
    Purge(m_SystemHashes, keep, [this](const Hash128& hash) { RemoveSystemCoreData(hash); });
    // Kinds read for a system whose core never loaded are in neither set.
    for (auto it = m_SystemData.begin(); it != m_SystemData.end();)
    {
        // This refers to the key inside the entry, so it is not used once the entry has been
        // erased.
        const Hash128& hash = it->first;
        if (m_SystemHashes.exists(hash) || m_PendingSystemHashes.exists(hash) || keep.exists(hash))
            ++it;
        else
        {
            // Done in place and not through RemoveSystemCoreData, which would erase the entry
            // under the iterator. The hash is in neither set, so there is nothing else to take
            // out.
            it->second.ReleaseData();
            it = m_SystemData.erase(it);
        }
    }
}

// Releases the data of each entry before its map is cleared, while the pointers can still be
// reached. The hash sets are emptied too, or a later purge would work from hashes that have no
// data.
void RadiosityDataManager::RemoveAll()
{
    for (auto& entry : m_SystemData)
        entry.second.ReleaseData();
    m_SystemData.clear();
    for (auto& entry : m_ProbeSetData)
        entry.second.ReleaseData();
    m_ProbeSetData.clear();
    for (auto& entry : m_CubeMapData)
        Enlighten::ReleaseStructure(entry.second.cubeMapCore);
    m_CubeMapData.clear();
    m_SystemHashes.clear();
    m_PendingSystemHashes.clear();
    m_ProbeSetHashes.clear();
    m_PendingProbeSetHashes.clear();
    m_CubeMapHashes.clear();
}

void RadiosityDataManager::PurgeProbeSets(const HashSet& keep)
{
    PROFILER_AUTO(gPurgeProbeSets);
    // No sweep as in PurgeSystems is needed, because AddProbeSetData leaves no entry behind whose
    // hash was not recorded.
    Purge(m_ProbeSetHashes, keep, [this](const Hash128& hash) { RemoveProbeSetData(hash); });
}

void RadiosityDataManager::PurgeCubeMaps(const HashSet& keep)
{
    HashSetDifference<CubeMapHash, Hash128> diff;
    if (CompareHashes(m_CubeMapHashes, keep, diff) == 0)
        return;
    for (const CubeMapHash& stale : diff.removed)
        m_CubeMapHashes.remove(stale.hash);
}

SystemCoreData* RadiosityDataManager::GetSystemData(const Hash128& hash)
{
    // Uses find, since the index operator would create an empty entry for an unknown hash. The
    // pointer refers into the map and is invalid once the entry is removed.
    auto found = m_SystemData.find(hash);
    return found != m_SystemData.end() ? &found->second : nullptr;
}

const SystemCoreData* RadiosityDataManager::GetSystemData(const Hash128& hash) const
{
    auto found = m_SystemData.find(hash);
    return found != m_SystemData.end() ? &found->second : nullptr;
}

// When the hash is unknown, out is left as it was.
bool RadiosityDataManager::FindSystemCoreData(const Hash128& hash, SystemCoreData& out) const
{
    const SystemCoreData* entry = GetSystemData(hash);
    if (entry == nullptr)
        return false;
    out = *entry;
    return true;
}

const ProbeSetData* RadiosityDataManager::GetProbeSetData(const Hash128& hash) const
{
    auto found = m_ProbeSetData.find(hash);
    return found != m_ProbeSetData.end() ? &found->second : nullptr;
}

CubeMapCoreData* RadiosityDataManager::GetCubeMapData(const Hash128& hash)
{
    auto found = m_CubeMapData.find(hash);
    return found != m_CubeMapData.end() ? &found->second : nullptr;
}

const CubeMapCoreData* RadiosityDataManager::GetCubeMapData(const Hash128& hash) const
{
    auto found = m_CubeMapData.find(hash);
    return found != m_CubeMapData.end() ? &found->second : nullptr;
}

// Gives back the working buffers of every system while the loaded data stays; a system pays for
// them again only when one of its getters is called.
void RadiosityDataManager::ReleaseTextureData()
{
    for (auto& entry : m_SystemData)
        entry.second.ReleaseTextureData();
}
