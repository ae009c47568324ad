#pragma once
// The engine's single driver of the realtime GI kit: it owns the loaded GI
// data, the kit's update manager and its workers, the registries of what is
// registered with the kit and the realtime light-probe coefficients. It is
// installed as IEnlighten at runtime initialisation and updated once per
// frame from the player loop. Main thread only.
#include "Platform/GIKit/EnlightenObjects.h"
#include "Runtime/GI/Enlighten/EnlightenDebugTextures.h"
#include "Runtime/GI/Enlighten/NorvoGPUTexture.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Utilities/SortedHashArray.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"

#include <map>
#include <string>
#include <set>

class Cubemap;
class HLRTManager;
class LightProbes;
class Texture2D;
struct DynamicOutputTextures;
struct ProbeSetIndex;

// "<scene folder>/GI/<scene name without extension>".
std::string GetSceneGIDataFolder(const std::string& scenePath);

// Worker threads for P processors at usage percent u: P × clamp(u / 100,
// 0, 1) truncated, at most P, at least 1.
int CalculateWorkerThreadCount(int processorCount, int usagePercent);

// The kit's linear form of a gamma emissive colour: r, g and b made
// linear (exactly 1 stays 1, above it a 2.2 power), alpha kept.
ColorRGBAf EmissiveColourToKit(const ColorRGBAf& colour);
// Marks the object's emission dynamic with that colour in the system's
// workspace and refills the emissive buffer from the rendered emissive
// texture; false when the data, the object or the buffers are missing.
bool FastUpdateEmissive(const Geo::GeoGuid& objectGuid, SystemCoreData* systemData, const ColorRGBAf& colour);

struct LoadedSystemData
{
    Hash128 hash;
    Hash128 guid;
};

struct LoadedProbeSetData
{
    Hash128 hash;
    Hash128 guid;
};

struct LoadedCubeMapData
{
    Hash128 hash;
    Hash128 guid;
    int index;
};

// The texture by instance ID: the kit destroys it with a cube map that
// another one of its GUID replaced.
struct CubeMapRuntimeData
{
    int textureID = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;

    // Null once the texture is gone.
    Cubemap* GetTexture() const;
};

// A scene light as sent to the kit: its content hash is its kit GUID.
struct LightData
{
    Hash128 hash;
    int instanceID;
};

class EnlightenRuntimeManager : public IEnlighten
{
public:
    typedef vector_map<Hash128, ProbeSetIndex> ProbeSetIndexMap;
    // Synchronous updates stop after this many, with one warning.
    enum { kMaxConvergenceUpdates = 1000 };

    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;

    // The process-wide manager, installed as IEnlighten.
    static void InitializeClass(void* unused);
    static void CleanupClass();
    static bool IsAvailable();
    static EnlightenRuntimeManager& Get();
    static void UpdateEnlightenRuntimeManager();
    // The output-texture slot of a kit output type: 1 for the directional
    // output, 0 for every other.
    static int GetDynamicTextureType(int outputTextureType);

    // IEnlighten.
    void FastUpdateEmissive(Renderer& renderer, const ColorRGBAf& emission) override;
    bool ScheduleMaterialUpdate(int rendererInstanceID) override;
    void SyncRuntimeData(int sceneHandle) override;
    void SyncRuntimeData(const char* dataFolder) override;
    void UpdateAllMaterials() override;
    // A chunked terrain schedules the chunk systems the rectangle touches;
    // any other the system of its renderer entry.
    void ScheduleTerrainMaterialUpdate(int terrainInstanceID, const Rectf& rect) override;
    void ScheduleEnvironmentUpdate() override;
    bool GetSynchronousMode() const override { return m_SynchronousMode; }
    void SetSynchronousMode(bool synchronous) override { m_SynchronousMode = synchronous; }
    // The debug overlay's calls reach the overlay manager while it exists.
    bool HasOverlayManager() const override;
    void OverlayResetTextures() override;
    bool OverlayGetCycleMode() const override;
    void OverlaySetCycleMode(bool cycle) override;
    bool OverlayGetPauseCycleMode() const override;
    void OverlaySetPauseCycleMode(bool pause) override;
    int OverlayGetTextureType() const override;
    void OverlaySetTextureType(int type) override;
    void OverlayDoCycleSkipInstances(int step) override;
    void OverlayDoCycleSkipSystems(int step) override;

    void Prepare();
    void Update();
    void SetWorkerProperties(bool force);
    bool IsConverged() const;
    void UpdateUntilLightingHasConverged();
    HLRTManager* GetUpdateManager();
    bool HasUpdateManager() const { return m_UpdateManager != nullptr; }

    void Clear();
    void ClearInputs();
    void ClearHashes();
    void SetIsBakingLightmaps(bool baking);

    // Material inputs. Each scheduled system is rendered once, then the
    // set is emptied whatever the result; rendered systems wait in the
    // pending set until their buffers are sent to the kit in the same
    // Update.
    void UpdateMaterialsScheduled();
    bool UpdateMaterialsForSystem(const Hash128& systemGuid);
    // Renders the system's albedo (and emission when asked) at the output
    // size, reduces it to the input size and fills the kit's buffers.
    bool UpdateAlbedo(const Hash128& systemGuid, bool renderEmissive, bool bakedEmissive);
    // False for a renderer without a mapping entry or system data.
    bool FastUpdateRendererEmissive(const Renderer* renderer, const ColorRGBAf& colour);
    bool ApplyAlbedoData(const Hash128& systemGuid);

    // The sky: the environment hash while the environment is realtime and
    // realtime lightmaps are on, else zero; a changed hash regenerates and
    // sends the cube (or removes it) and asks the kit for a full solve.
    Hash128 ComputeHashForEnvironmentLighting() const;
    void UpdateEnvironmentLighting();
    int GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    const float* GetEnvironmentData() const { return m_EnvironmentData; }
    const std::set<Hash128, SortByHashPred>& GetPendingAlbedoUpdates() const { return m_PendingAlbedoUpdates; }
    int GetAlbedoUpdateCount() const { return m_AlbedoUpdateCount; }
    bool IsRealtimeGIAllowed() const;
    bool ShouldForceRealtimeGI() const { return false; }
    // False, out untouched, for a hash without data; else whether the
    // stored workspace is set.
    bool GetInputWorkspace(const Hash128& systemHash, const Enlighten::InputWorkspace** out) const;
    // The system's workspace and a copy of the light its input points hold
    // now (the caller deletes the copy); false, outputs untouched, without a
    // kit, a loaded system or its workspace, and false when the kit has no copy.
    bool GetInputLightingData(const Hash128& systemHash, const Enlighten::InputWorkspace** workspace,
                              Enlighten::InputLightingBuffer** buffer);
    // Asks the hosting application, when there is one, to draw again.
    static void Repaint();

    // Scene synchronisation.
    void SyncRuntimeData(const core::string& dataFolder);
    void UpdateFromDataManager(const ProbeSetIndexMap& probeSetIndexMap);
    void RemoveRuntimeSystemAndProbeState(bool removeData);
    void SyncSystemState(const SortedHashArray<Hash128>& wanted) { RepairSystemState(wanted, true); }
    void ReallocatePendingCoefficients(int count);

    // Cube maps: removals first (each flushed before its data goes), then
    // additions of the data manager's cube maps; the renderers find the
    // kit's output textures by cube-map index.
    void UpdateCubeMaps(const dynamic_array<LoadedCubeMapData>& removed, const dynamic_array<CubeMapHash>& added);
    // Drops the registry of the kit's cube maps (their data stays loaded) and
    // gives back what was registered, for a new kit to register again.
    dynamic_array<CubeMapHash> ForgetKitCubeMaps();
    // The record of the cube map registered under the index, null for none.
    const CubeMapRuntimeData* GetCubemap(int index) const;
    // A copy of every record, in content-hash order.
    void GetCubemaps(dynamic_array<CubeMapRuntimeData>& out) const;
    const SortedHashArray<LoadedCubeMapData>& GetLoadedCubeMaps() const { return m_LoadedCubeMaps; }

    // Lights: those that qualify are compared by hash with what the kit
    // was sent; a changed light is removed under its old hash, then added.
    int GetLightsTypeFilter() const;
    void UpdateLights();
    void UpdateLights(const dynamic_array<LightData>& removed, const dynamic_array<LightData>& added);
    const SortedHashArray<LightData>& GetLights() const { return m_Lights; }

    // Output textures (one record per atlas of the scene's GI mapping).
    // The CPU address of the system's first texel in the atlas slot of the
    // output type, out set to the record; null (out null, no use taken)
    // without a system or atlas in the mapping, for a rectangle of
    // width × height that does not lie inside its atlas, for an atlas whose
    // textures were built at another size than the mapping now gives, or
    // when the slot texture cannot be built.
    void* GetSystemTexturePointer(const Geo::GeoGuid& systemGuid, DynamicOutputTextures*& out, int outputType, int width, int height);
    // Atlas size × 4; 0 without an atlas.
    int GetSystemTexturePitch(const Geo::GeoGuid& systemGuid, int outputType) const;
    Texture2D* GetSystemTexture(const Hash128& radiositySystemHash, int slot) const;
    void PatchLightmapsOnLightmapSettings();
    void MarkAtlasesForRendering();
    // Every record released and freed whatever its counts.
    void FreeAllocatedAtlases();
    const std::map<Hash128, DynamicOutputTextures*, SortByHashPred>& GetOutputTextures() const { return m_OutputTextures; }
    Hash128 GetSystemHash(const Geo::GeoGuid& systemGuid) const;
    bool HasSystem(const Hash128& radiositySystemHash) const;
    Enlighten::InputLightFalloffTable* GetFalloffTable();
    static void ComputeFalloffTable(Enlighten::InputLightFalloffTable& table);
    void ClearAlbedoAndEmissiveInputs() override;

    // Debug textures of a system named by its input system hash; types as
    // GITextureType. False, -1 or null when the system or the data the
    // type needs is missing.
    bool GetRuntimeTextureSize(const Hash128& inputSystemHash, int type, int& width, int& height) const;
    // At most texelCount texels are written.
    bool GetRuntimeTextureData(const Hash128& inputSystemHash, int type, ColorRGBA32* out, int texelCount);
    // Changes with the system, the type and the update count it shows.
    Hash128 GetRuntimeTextureHash(const Hash128& inputSystemHash, int type) const;
    // A new hidden texture the caller destroys.
    Texture2D* CreateRuntimeTexture(const Hash128& inputSystemHash, int type);
    int GetNumLitDusterPoints(const Hash128& inputSystemHash) const;
    bool GetLitDusterPoints(const Hash128& inputSystemHash, dynamic_array<EnlightenDebugPoint>& points);

    const RadiosityDataManager& GetDataManager() const { return m_DataManager; }
    RadiosityDataManager& GetDataManager() { return m_DataManager; }
    const SortedHashArray<LoadedSystemData>& GetLoadedSystems() const { return m_LoadedSystems; }
    const SortedHashArray<LoadedProbeSetData>& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const dynamic_array<SphericalHarmonicsL1>& GetProbeCoefficients() const { return m_ProbeCoefficients; }
    const std::set<Hash128, SortByHashPred>& GetScheduledMaterialUpdates() const { return m_ScheduledMaterialUpdates; }
    const Enlighten::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    int GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    int GetOutputUpdateCount() const { return m_OutputUpdateCount; }
    // The registered system of a kit GUID, or null.
    const Enlighten::BaseSystem* FindSystem(const Hash128& guid) const;
    // Zero or negative means the machine's count.
    void SetProcessorCount(int count);

private:
    int ComputeWorkerThreadCount() const;
    void ReadGISettings(float& bounce, float& indirect, float& temporal) const;
    void SendWorkerProperties();

    bool LoadSystemsData(const core::string& dataFolder, const SortedHashArray<Hash128>& wanted);
    bool LoadProbeSetsData(const core::string& dataFolder, const SortedHashArray<Hash128>& wanted);
    void RepairSystemState(const SortedHashArray<Hash128>& wanted, bool removeData);
    void RepairProbeSetState(const SortedHashArray<Hash128>& wanted, bool removeData, const ProbeSetIndexMap& probeSetIndexMap);
    void IssueSystemUpdates(const dynamic_array<LoadedSystemData>& removed, const dynamic_array<Hash128>& added);
    void IssueProbeSetUpdates(const dynamic_array<LoadedProbeSetData>& removed, const dynamic_array<Hash128>& added,
                              const ProbeSetIndexMap& probeSetIndexMap);
    bool AllocateAndEnqueueProbeSet(const Hash128& hash, const ProbeSetData& data, const ProbeSetIndexMap& probeSetIndexMap);
    void FlushCommandsIfAny();
    // The data of the system whose kit GUID is the hash, or null.
    const SystemCoreData* FindSystemData(const Hash128& inputSystemHash) const;
    void ApplyPendingAlbedoUpdates();
    // Uploads the dirty atlas slots and frees the records nothing uses;
    // true when a slot had new texels.
    bool UpdateOutputTextures();

    bool m_SynchronousMode = false;
    std::set<Hash128, SortByHashPred> m_ScheduledMaterialUpdates;
    std::set<Hash128, SortByHashPred> m_PendingAlbedoUpdates;
    int m_AlbedoUpdateCount = 0;
    int m_OutputUpdateCount = 0;
    RadiosityDataManager m_DataManager;
    int m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    std::map<Hash128, Hash128, SortByHashPred> m_GuidToHash;
    std::map<Hash128, Enlighten::BaseSystem*, SortByHashPred> m_Systems;
    std::map<Hash128, Enlighten::BaseProbeSet*, SortByHashPred> m_ProbeSets;
    std::map<Hash128, Enlighten::BaseCubeMap*, SortByHashPred> m_CubeMaps;
    std::map<int, Hash128> m_CubeMapHashByIndex;
    std::map<Hash128, CubeMapRuntimeData, SortByHashPred> m_CubeMapRuntimeData;
    SortedHashArray<LoadedCubeMapData> m_LoadedCubeMaps;
    dynamic_array<SphericalHarmonicsL1> m_ProbeCoefficients{kMemGI};
    // The probe-set layout the registered probe sets were given addresses
    // for; any change re-registers them all.
    Hash128 m_RegisteredProbeSetLayout;
    SortedHashArray<LoadedSystemData> m_LoadedSystems;
    SortedHashArray<LoadedProbeSetData> m_LoadedProbeSets;
    Hash128 m_EnvironmentHash;
    Geo::GeoGuid m_EnvironmentGuid;
    int m_EnvironmentResolution = 8;
    float* m_EnvironmentData = nullptr;
    size_t m_EnvironmentDataSize = 0;
    SortedHashArray<LightData> m_Lights;
    bool m_IsBakingLightmaps = false;
    int m_ProcessorCount;
    NorvoGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, DynamicOutputTextures*, SortByHashPred> m_OutputTextures;
    Enlighten::InputLightFalloffTable* m_FalloffTable = nullptr;
};
