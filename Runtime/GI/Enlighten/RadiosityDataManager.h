#pragma once
// The precomputed realtime GI data loaded for the open scenes, keyed by the
// hash of its system, probe set or cube map. Main thread only; the owner
// removes entries the kit may read only after flushing the kit's commands.
#include "Platform/GIKit/EnlightenPrecomp.h"
#include "Runtime/GI/GIHashUtils.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/SortedHashArray.h"

#include <map>

class ChartMask;
class ProbeSetPositions;
namespace Geo { class GeoRGBXTexture; }

struct SystemCoreData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::PrecomputedVisibilityData* visibilityData = nullptr;
    Enlighten::RadSystemCore* radSystemCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    Geo::GeoRGBXTexture* systemTexture = nullptr;
    ChartMask* chartMask = nullptr;
    // Made on first use: texel data at half the output size, the kit's buffers.
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;

    void ReleaseData();
    void ReleaseTextureData();
    // False when the core, the material data or the input workspace is
    // missing, or an allocation fails.
    bool AllocateTextureData();

    // Allocate on first use; null when that fails.
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    // Never allocate.
    const uint8_t* GetAlbedoTextureData() const { return albedoTextureData; }
    const uint8_t* GetEmissiveTextureData() const { return emissiveTextureData; }
    // False without a core; the outputs are then untouched.
    bool GetAlbedoSize(int& width, int& height) const;
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    void ReleaseData();
};

struct CubeMapCoreData
{
    Enlighten::RadCubeMapCore* cubeMapCore = nullptr;
    Matrix4x4f matrix;
};

struct CubeMapHash
{
    Hash128 hash;
    int value;
};

void AddDataToStruct(SystemCoreData& entry, Enlighten::InputWorkspace* data);
void AddDataToStruct(SystemCoreData& entry, Enlighten::PrecomputedVisibilityData* data);
void AddDataToStruct(SystemCoreData& entry, Enlighten::RadSystemCore* data);
void AddDataToStruct(SystemCoreData& entry, Geo::GeoRGBXTexture* data);
void AddDataToStruct(SystemCoreData& entry, Enlighten::ClusterAlbedoWorkspaceMaterialData* data);
void AddDataToStruct(SystemCoreData& entry, ChartMask* data);
void AddDataToStruct(ProbeSetData& entry, Enlighten::RadProbeSetCore* data);
void AddDataToStruct(ProbeSetData& entry, ProbeSetPositions* data);
// Whether the field of type T is set.
template<class T>
bool HasDataInStruct(const SystemCoreData& entry);

class RadiosityDataManager
{
public:
    typedef SortedHashArray<Hash128> HashSet;

    RadiosityDataManager();
    // Frees the containers only: the owner removes every entry first.
    ~RadiosityDataManager();

    bool AddInputWorkspace(const core::string& folder, const Hash128& hash);
    bool AddVisibilityData(const core::string& folder, const Hash128& hash);
    bool AddAlbedoData(const core::string& folder, const Hash128& hash);
    // Reads the core, texture and chart mask; a missing texture or chart
    // mask drops the whole entry. Success makes the system pending.
    bool AddRadiosityData(const core::string& folder, const Hash128& hash);
    void RemoveSystemCoreData(const Hash128& hash);

    bool AddProbeSetData(const core::string& folder, const Hash128& hash);
    void RemoveProbeSetData(const Hash128& hash);

    bool AddCubeMapData(const core::string& folder, const Hash128& hash, int value, const Matrix4x4f& matrix);
    // Leaves the cube-map hash set as it is.
    void RemoveCubeMapData(const Hash128& hash);

    // Commits the pending systems and probe sets.
    void AppendPending();
    // Remove every committed entry not in keep; pending ones stay. System
    // kinds loaded without their core (so neither committed nor pending)
    // go too unless kept.
    void PurgeSystems(const HashSet& keep);
    void PurgeProbeSets(const HashSet& keep);
    // Only the hash set: the cube maps' data stay.
    void PurgeCubeMaps(const HashSet& keep);

    SystemCoreData* GetSystemData(const Hash128& hash);
    const SystemCoreData* GetSystemData(const Hash128& hash) const;
    bool FindSystemCoreData(const Hash128& hash, SystemCoreData& out) const;
    const ProbeSetData* GetProbeSetData(const Hash128& hash) const;
    CubeMapCoreData* GetCubeMapData(const Hash128& hash);
    const CubeMapCoreData* GetCubeMapData(const Hash128& hash) const;
    void ReleaseTextureData();
    // Frees every entry of every kind and empties all hash sets.
    void RemoveAll();

    const HashSet& GetSystemHashes() const { return m_SystemHashes; }
    const HashSet& GetPendingSystemHashes() const { return m_PendingSystemHashes; }
    const HashSet& GetProbeSetHashes() const { return m_ProbeSetHashes; }
    const HashSet& GetPendingProbeSetHashes() const { return m_PendingProbeSetHashes; }
    const SortedHashArray<CubeMapHash>& GetCubeMapHashes() const { return m_CubeMapHashes; }
    void AssertIsEmpty() const {}

private:
    template<class T>
    bool AddSystemField(const core::string& folder, const Hash128& hash);

    HashSet m_SystemHashes;
    HashSet m_PendingSystemHashes;
    std::map<Hash128, SystemCoreData, SortByHashPred> m_SystemData;
    HashSet m_ProbeSetHashes;
    HashSet m_PendingProbeSetHashes;
    std::map<Hash128, ProbeSetData, SortByHashPred> m_ProbeSetData;
    SortedHashArray<CubeMapHash> m_CubeMapHashes;
    std::map<Hash128, CubeMapCoreData, SortByHashPred> m_CubeMapData;
};
