// Keeps what is registered with the GI kit in step with the loaded scenes.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/GI/Enlighten/CompareHashes.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GIHashUtils.h"
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
    ProfilerInformation gUpdateSystems("EnlightenRuntimeManager.UpdateSystems", kGroupLighting);

    const char kGIDataFolder[] = "GI";

    // Holds the hashes without regard to the order of the layout, which is why LayoutHash exists
    // beside it.
    typedef SortedHashArray<Hash128> HashSet;

    // Hashes, offsets and sizes of the probe sets, in order.
    Hash128 LayoutHash(const dynamic_array<ProbeSetIndex>& layout)
    {
        // Hashes the raw bytes of the entries, so a change of order or offset shows up even when
        // the same sets are present. An empty layout gives a default Hash128 without touching
        // data().
        return layout.empty() ? Hash128() : HashWithZeroSeeds(layout.data(), layout.size() * sizeof(ProbeSetIndex));
    }
}

// Turns a scene handle into the folder of its GI data and hands that to the overloads below. An
// unknown handle leaves the registered state as it is.
void EnlightenRuntimeManager::SyncRuntimeData(int sceneHandle)
{
    RuntimeSceneManager* scenes = GetSceneManager();
    NorvoScene* scene = scenes != nullptr ? scenes->GetScene(sceneHandle) : nullptr;
    if (scene == nullptr)
        return;
    std::string path = scene->GetPath().c_str();
    // An index of -1 means the scene is not in the build list, and its own path is kept. Otherwise
    // the path listed in the build settings wins, if there are any.
    if (scene->GetBuildIndex() != -1)
    {
        if (BuildSettings* build = GetBuildSettingsPtr())
            path = build->GetScenePathName(scene->GetBuildIndex()).c_str();
    }
    SyncRuntimeData(GetSceneGIDataFolder(path).c_str());
}

std::string GetSceneGIDataFolder(const std::string& scenePath)
{
    // For example, Assets/Levels/Cave.unity gives Assets/Levels/GI/Cave.
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), kGIDataFolder),
                          DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

const Enlighten::BaseSystem* EnlightenRuntimeManager::FindSystem(const Hash128& guid) const
{
    // The key is the GUID taken from the system's metadata, not the content hash used by the data
    // manager. Null means that no such system is registered.
    auto found = m_Systems.find(guid);
    return found != m_Systems.end() ? found->second : nullptr;
}

void EnlightenRuntimeManager::SyncRuntimeData(const char* dataFolder)
{
    // The explicit core::string picks the overload below; passing the char pointer on would call
    // this method again. Null becomes an empty folder name.
    SyncRuntimeData(core::string(dataFolder != nullptr ? dataFolder : ""));
}

// Collects the wanted hashes, loads their data, takes out what no longer fits, then registers the
// rest. The steps depend on their order: data must be there before registration, and the
// coefficient array must have its final size before probe sets receive addresses into it.
void EnlightenRuntimeManager::SyncRuntimeData(const core::string& dataFolder)
{
    LightProbes* probes = GetLightProbes();
    const LightmapSettings* settings = GetLightmapSettingsPtr();

    HashSet systems(kMemTempAlloc);
    // Without settings the wanted set stays empty, so the repair below unregisters all systems.
    // Missing light probes do the same to the probe sets.
    if (settings != nullptr)
    {
        dynamic_array<Hash128> hashes(kMemTempAlloc);
        settings->GetEnlightenSceneMapping().GetRadiositySystemHashes(hashes);
        for (const Hash128& hash : hashes)
            systems.push_back(hash);
    }
    HashSet probeSets(kMemTempAlloc);
    dynamic_array<ProbeSetIndex> layout(kMemTempAlloc);
    if (probes != nullptr)
    {
        layout = probes->GetData().m_ProbeSets;
        for (const ProbeSetIndex& entry : layout)
            probeSets.push_back(entry.m_Hash);
        probes->ApplyFromSceneLoad();
    }

    // The results are not needed here: a hash whose data is missing is turned away when it comes
    // up for registration.
    LoadSystemsData(dataFolder, systems);
    LoadProbeSetsData(dataFolder, probeSets);

    const int probeCount = probes != nullptr ? probes->GetData().GetNumProbes() : 0;
    // An equal count is not enough to keep the array: other probe sets may add up to the same
    // number of probes.
    const bool resize = size_t(probeCount) != m_ProbeCoefficients.size() || !(probeSets == m_DataManager.GetProbeSetHashes());
    // Registered probe sets write through the address and the span they
    // were given: take them all out of the kit before the array or its
    // layout changes; they are registered again below.
    const Hash128 layoutHash = LayoutHash(layout);
    if (resize)
        ReallocatePendingCoefficients(probeCount);
    else if (!m_LoadedProbeSets.empty() && layoutHash != m_RegisteredProbeSetLayout)
        RepairProbeSetState(HashSet(kMemTempAlloc), false, ProbeSetIndexMap());

    ProbeSetIndexMap map;
    if (probes != nullptr)
        map = probes->GetPendingProbeSets();

    // Realtime GI makes no threads for scenes that bring none of its data.
    const bool wanted = !systems.empty() || !probeSets.empty();
    if (m_UpdateManager == nullptr && wanted)
        Prepare();
    // Both repairs come before the purges, so that objects built on unwanted data are unregistered
    // before the data manager drops it.
    RepairSystemState(systems, true);
    RepairProbeSetState(probeSets, true, map);

    m_DataManager.AppendPending();
    m_DataManager.PurgeSystems(systems);
    m_DataManager.PurgeProbeSets(probeSets);

    // A second pass, this time against what the data manager really holds after the purge.
    if (m_UpdateManager != nullptr || wanted)
        UpdateFromDataManager(map);
    // Stored only after registration, as the next sync compares against the layout whose offsets
    // were handed to the kit.
    m_RegisteredProbeSetLayout = layoutHash;

    // This is the address of the array object itself, which stays the same when its storage is
    // reallocated.
    if (probes != nullptr)
        probes->SetRealtimeCoefficients(&m_ProbeCoefficients);
    if (IsRealtimeGIAllowed())
    {
        UpdateAllMaterials();
        ScheduleEnvironmentUpdate();
    }
    PatchLightmapsOnLightmapSettings();
}

void EnlightenRuntimeManager::UpdateFromDataManager(const ProbeSetIndexMap& probeSetIndexMap)
{
    PROFILER_AUTO(gUpdateSystems);
    if (m_UpdateManager == nullptr)
        Prepare();
    RepairSystemState(m_DataManager.GetSystemHashes(), true);
    RepairProbeSetState(m_DataManager.GetProbeSetHashes(), true, probeSetIndexMap);
}

// An empty wanted set makes every loaded system and probe set count as removed. With removeData
// false their data stays in the data manager, ready to be registered again.
void EnlightenRuntimeManager::RemoveRuntimeSystemAndProbeState(bool removeData)
{
    RepairSystemState(HashSet(kMemTempAlloc), removeData);
    RepairProbeSetState(HashSet(kMemTempAlloc), removeData, ProbeSetIndexMap());
}

// Leaves the array with count zeroed probes and no probe set registered; the caller has to
// register them again. A negative count is treated as zero.
void EnlightenRuntimeManager::ReallocatePendingCoefficients(int count)
{
    const size_t wanted = count > 0 ? size_t(count) : 0;
    if (!m_LoadedProbeSets.empty())
        RepairProbeSetState(HashSet(kMemTempAlloc), false, ProbeSetIndexMap());
    // Removal is only queued by the repair above. The queue has to be worked off before the
    // storage changes, or the kit could still write to the old addresses.
    FlushCommandsIfAny();
    // Storage grows only when needed: going from 12 probes to 8 reserves nothing.
    if (wanted > m_ProbeCoefficients.capacity())
        m_ProbeCoefficients.reserve(wanted);
    m_ProbeCoefficients.resize_uninitialized(wanted);
    // The resize leaves new elements uninitialized, and kept ones hold values from the former
    // layout, so all are cleared.
    for (SphericalHarmonicsL1& probe : m_ProbeCoefficients)
        probe.SetZero();
}

bool EnlightenRuntimeManager::LoadSystemsData(const core::string& dataFolder, const HashSet& wanted)
{
    bool complete = true;
    for (const Hash128& hash : wanted)
    {
        // Data already held under this hash is reused, whatever folder is given now.
        if (m_DataManager.GetSystemData(hash) != nullptr)
            continue;
        // Each result goes into its own variable so that all four parts are attempted even when an
        // early one fails.
        const bool workspace = m_DataManager.AddInputWorkspace(dataFolder, hash);
        const bool visibility = m_DataManager.AddVisibilityData(dataFolder, hash);
        const bool radiosity = m_DataManager.AddRadiosityData(dataFolder, hash);
        const bool albedo = m_DataManager.AddAlbedoData(dataFolder, hash);
        if (!(workspace && visibility && radiosity && albedo))
        {
            ErrorString(Format("Failed loading system data for hash: 0x%s", Hash128ToString(hash).c_str()));
            complete = false;
        }
    }
    return complete;
}

bool EnlightenRuntimeManager::LoadProbeSetsData(const core::string& dataFolder, const HashSet& wanted)
{
    bool complete = true;
    for (const Hash128& hash : wanted)
    {
        // The call stands left of the && so that it still runs after an earlier set has failed.
        if (m_DataManager.GetProbeSetData(hash) == nullptr)
            complete = m_DataManager.AddProbeSetData(dataFolder, hash) && complete;
    }
    return complete;
}

// Brings the registered systems in line with wanted. A hash that could not be registered stays out
// of m_LoadedSystems, so it turns up as added again on the next call. The wanted set is not read
// after the comparison, so it may be the data manager's own list.
void EnlightenRuntimeManager::RepairSystemState(const HashSet& wanted, bool removeData)
{
    HashSetDifference<LoadedSystemData, Hash128> diff;
    if (CompareHashes(m_LoadedSystems, wanted, diff) == 0)
        return;
    IssueSystemUpdates(diff.removed, diff.added);
    if (!removeData)
        return;
    for (const LoadedSystemData& removed : diff.removed)
    {
        // The kit's objects were allocated from this data, so their queued removal must be carried
        // out before the data goes.
        FlushCommandsIfAny();
        m_DataManager.RemoveSystemCoreData(removed.hash);
    }
}

void EnlightenRuntimeManager::RepairProbeSetState(const HashSet& wanted, bool removeData, const ProbeSetIndexMap& probeSetIndexMap)
{
    HashSetDifference<LoadedProbeSetData, Hash128> diff;
    if (CompareHashes(m_LoadedProbeSets, wanted, diff) == 0)
        return;
    IssueProbeSetUpdates(diff.removed, diff.added, probeSetIndexMap);
    if (!removeData)
        return;
    for (const LoadedProbeSetData& removed : diff.removed)
    {
        // Same order as for systems: first the queued removals, then the data they refer to.
        FlushCommandsIfAny();
        m_DataManager.RemoveProbeSetData(removed.hash);
    }
}

// Removals come first so that a rebaked system can take over its own GUID. If hash A is replaced
// by hash B under the same GUID, erasing A's record frees the GUID, and B then passes the
// duplicate check below.
void EnlightenRuntimeManager::IssueSystemUpdates(const dynamic_array<LoadedSystemData>& removed, const dynamic_array<Hash128>& added)
{
    for (const LoadedSystemData& record : removed)
    {
        // Without an update manager there is nothing to tell the kit, but the records are still
        // cleared. Additions, in contrast, are skipped in that case.
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveSystem(Hash128ToGuid(record.guid), 0);
        m_GuidToHash.erase(record.guid);
        m_Systems.erase(record.guid);
        m_LoadedSystems.remove(record.hash);
    }
    for (const Hash128& hash : added)
    {
        const SystemCoreData* data = m_DataManager.GetSystemData(hash);
        if (data == nullptr || data->radSystemCore == nullptr)
        {
            ErrorString("Error adding system: Data not available.");
            continue;
        }
        if (m_UpdateManager == nullptr)
            continue;
        const Geo::GeoGuid id = data->radSystemCore->m_MetaData.m_SystemId;
        const Hash128 guid = GuidToHash128(id);
        // Another content hash already holds this system in the kit; adding
        // it again would replace the object the registry points at.
        if (m_Systems.count(guid) != 0)
        {
            ErrorString("Error adding system: A system with this GUID is already registered.");
            continue;
        }
        // A system with a precomputed normal texture has directional output too.
        const int outputCount = data->systemTexture != nullptr ? 2 : 1;
        Enlighten::BaseSystem* system =
            m_UpdateManager->AllocateSystem(data->radSystemCore, data->inputWorkspace, data->visibilityData, outputCount);
        if (system == nullptr)
        {
            ErrorString("Error adding system: Failed to allocate system.");
            continue;
        }
        if (!m_UpdateManager->EnqueueAddSystem(system))
        {
            m_UpdateManager->EnqueueRemoveSystem(id, 0);
            system->Release();
            ErrorString("Error adding system: Failed to add system to manager.");
            continue;
        }
        m_UpdateManager->EnqueueSetObjectParameter(id, &Enlighten::BaseSystem::SetEmissiveEnvironment, m_EnvironmentGuid);
        // Recorded only once the add has been queued, so the three registries agree on what is
        // registered. The material update is scheduled by GUID as well.
        m_LoadedSystems.push_back(LoadedSystemData{hash, guid});
        m_Systems.emplace(guid, system);
        m_GuidToHash[guid] = hash;
        m_ScheduledMaterialUpdates.insert(guid);
    }
    // Depends on what was requested, not on what succeeded, so it also runs when every addition
    // was refused.
    if ((!removed.empty() || !added.empty()) && m_UpdateManager != nullptr)
        m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

// Follows the same pattern as IssueSystemUpdates. The index map matters only for additions, so
// callers that just remove can pass an empty one.
void EnlightenRuntimeManager::IssueProbeSetUpdates(const dynamic_array<LoadedProbeSetData>& removed, const dynamic_array<Hash128>& added,
                                                   const ProbeSetIndexMap& probeSetIndexMap)
{
    for (const LoadedProbeSetData& record : removed)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveProbeSet(Hash128ToGuid(record.guid), 0);
        m_GuidToHash.erase(record.guid);
        m_ProbeSets.erase(record.guid);
        m_LoadedProbeSets.remove(record.hash);
    }
    for (const Hash128& hash : added)
    {
        const ProbeSetData* data = m_DataManager.GetProbeSetData(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            ErrorString("Error adding probe set: Data not available.");
            continue;
        }
        if (m_UpdateManager == nullptr)
            continue;
        // As for systems: the kit would replace the probe set of the other
        // hash, whose probes then never change again.
        if (m_ProbeSets.count(GuidToHash128(data->probeSetCore->m_MetaData.m_ProbeSetId)) != 0)
        {
            ErrorString("Error adding probe set: A probe set with this GUID is already registered.");
            continue;
        }
        // The callee fills the GUID maps; the loaded list is extended here, and only on success,
        // so a refused set is tried again by a later repair.
        if (AllocateAndEnqueueProbeSet(hash, *data, probeSetIndexMap))
            m_LoadedProbeSets.push_back(LoadedProbeSetData{hash, GuidToHash128(data->probeSetCore->m_MetaData.m_ProbeSetId)});
    }
    if ((!removed.empty() || !added.empty()) && m_UpdateManager != nullptr)
        m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

bool EnlightenRuntimeManager::AllocateAndEnqueueProbeSet(const Hash128& hash, const ProbeSetData& data,
                                                         const ProbeSetIndexMap& probeSetIndexMap)
{
    // A negative offset means the set has no place in the current light probes. It is refused
    // without an error message.
    const int offset = LightProbes::GetPendingCoefficientsOffset(probeSetIndexMap, hash);
    if (offset < 0)
        return false;
    const ProbeSetIndexMap::const_iterator entry = probeSetIndexMap.lower_bound(hash);
    const int count = data.positions != nullptr ? int(data.positions->positions.size()) : 0;
    // The kit writes count probes from the offset on: all of them must be
    // inside the coefficient array.
    if (entry == probeSetIndexMap.end() || entry->second.m_Size != count ||
        int64_t(offset) + int64_t(count) > int64_t(m_ProbeCoefficients.size()))
    {
        ErrorString("Error adding probe set: Probe set does not fit the light probes.");
        return false;
    }
    const Geo::GeoGuid id = data.probeSetCore->m_MetaData.m_ProbeSetId;
    const float* positions = count > 0 ? &data.positions->positions[0].x : nullptr;
    // An empty set may sit at the very end: offset 12 and count 0 pass the check above for an
    // array of 12, but there is no element 12 to take the address of, so null is passed. Any other
    // address points straight into m_ProbeCoefficients, which is why sets are unregistered before
    // that array changes.
    float* output = m_ProbeCoefficients.size() > size_t(offset) ? m_ProbeCoefficients[size_t(offset)].sh : nullptr;
    Enlighten::BaseProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(data.probeSetCore, false, positions, count, 4, output);
    if (probeSet == nullptr)
    {
        ErrorString("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    if (!m_UpdateManager->EnqueueAddProbeSet(probeSet))
    {
        probeSet->Release();
        ErrorString("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    m_UpdateManager->EnqueueSetObjectParameter(id, &Enlighten::BaseProbeSet::SetEmissiveEnvironment, m_EnvironmentGuid);
    const Hash128 guid = GuidToHash128(id);
    // Filled after the add was queued. IssueProbeSetUpdates uses m_ProbeSets to detect duplicate
    // GUIDs and clears both entries on removal.
    m_ProbeSets[guid] = probeSet;
    m_GuidToHash[guid] = hash;
    return true;
}
