/*
 * Runs the realtime GI kit from the player loop. A static registration creates one manager, whose
 * Update rebuilds the kit if the worker share changed, feeds it scheduled materials, sky, lights
 * and settings, lets it solve, then uploads new texels and asks for a repaint. Work for the kit is
 * queued as commands, so the queue is flushed before data is freed or a result is read. Prepare
 * replaces the kit but keeps the loaded GI data; Clear drops the data as well.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/GIMaterials.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Interfaces/IApplication.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
    EnlightenRuntimeManager* gRuntimeManagerPtr = nullptr;

    ProfilerInformation gPostUpdate("EnlightenRuntimeManager.PostUpdate", kGroupLighting);
    ProfilerInformation gUpdateGpuTexture("EnlightenRuntimeManager.UpdateGpuTexture", kGroupLighting);

    // No cleanup function is passed here; InitializeClass itself registers CleanupClass with the
    // global callbacks.
    RegisterRuntimeInitializeAndCleanup s_EnlightenRuntimeManagerCallbacks(EnlightenRuntimeManager::InitializeClass, nullptr, 0);

    // The emissive environment every system and probe set points at.
    const Geo::GeoGuid kEnvironmentGuid = {0u, 0u, 8u, 0u};
}

// With 6 processors at 33 percent, 6 × 0.33 = 1.98 truncates to 1. A usage of 250 clamps to a
// fraction of 1, so 4 processors give 4. At 0 or -10 percent the product is 0, raised to 1 so that
// the kit has a worker.
int CalculateWorkerThreadCount(int processorCount, int usagePercent)
{
    const float fraction = std::clamp(float(usagePercent) / 100.0f, 0.0f, 1.0f);
    int count = int(float(processorCount) * fraction);
    count = std::min(count, processorCount);
    return count <= 0 ? 1 : count;
}

EnlightenRuntimeManager::EnlightenRuntimeManager() : m_EnvironmentGuid(kEnvironmentGuid), m_ProcessorCount(systeminfo::GetProcessorCount())
{
}

// The probes first stop pointing at the coefficient array, which dies with this object. Clear then
// unregisters and frees the loaded data while the kit can still run commands, and after that the
// kit itself is released.
EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    if (LightProbes* probes = GetLightProbes())
    {
        if (probes->GetRealtimeCoefficients() == &m_ProbeCoefficients)
            probes->SetRealtimeCoefficients(nullptr);
    }
    Clear();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // Systems the kit still held gave their atlas uses back above.
    FreeAllocatedAtlases();
    delete m_FalloffTable;
    NORVO_FREE(kMemGI, m_EnvironmentData);
}

void EnlightenRuntimeManager::InitializeClass(void*)
{
    if (gRuntimeManagerPtr != nullptr)
        return;
    gRuntimeManagerPtr = NORVO_NEW(EnlightenRuntimeManager, kMemGI)();
    SetIEnlighten(gRuntimeManagerPtr);
    GlobalCallbacks::Get().cleanupAllObjects.Register(&CleanupClass);
    gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager = &UpdateEnlightenRuntimeManager;
}

void EnlightenRuntimeManager::CleanupClass()
{
    // The loop slot and the interface are reset if they still hold what InitializeClass put there,
    // so a replacement installed later survives. Both go before the delete, so neither leads to a
    // dead manager.
    if (gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager == &UpdateEnlightenRuntimeManager)
        gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager = nullptr;
    if (GetIEnlighten() == gRuntimeManagerPtr)
        SetIEnlighten(nullptr);
    if (gRuntimeManagerPtr != nullptr)
        NORVO_DELETE(gRuntimeManagerPtr, kMemGI);
    gRuntimeManagerPtr = nullptr;
}

bool EnlightenRuntimeManager::IsAvailable()
{
    return gRuntimeManagerPtr != nullptr;
}

// Dereferences without a check: call it when IsAvailable returns true.
EnlightenRuntimeManager& EnlightenRuntimeManager::Get()
{
    return *gRuntimeManagerPtr;
}

void EnlightenRuntimeManager::UpdateEnlightenRuntimeManager()
{
    if (gRuntimeManagerPtr != nullptr)
        gRuntimeManagerPtr->Update();
}

// Takes effect in a later Update, which compares the resulting worker count with the one the kit
// was built for.
void EnlightenRuntimeManager::SetProcessorCount(int count)
{
    m_ProcessorCount = count > 0 ? count : systeminfo::GetProcessorCount();
}

int EnlightenRuntimeManager::ComputeWorkerThreadCount() const
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return CalculateWorkerThreadCount(m_ProcessorCount, settings != nullptr ? settings->GetRuntimeCPUUsage() : 25);
}

void EnlightenRuntimeManager::ReadGISettings(float& bounce, float& indirect, float& temporal) const
{
    bounce = indirect = temporal = 1.0f;
    if (const LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        const GISettings& gi = settings->GetGISettings();
        bounce = gi.m_BounceScale;
        indirect = gi.m_IndirectOutputScale;
        temporal = gi.m_TemporalCoherenceThreshold;
    }
}

bool EnlightenRuntimeManager::IsRealtimeGIAllowed() const
{
    if (m_IsBakingLightmaps)
        return true;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps;
}

// Needs an existing kit; both callers make sure of it. Besides the record it queues a reset of
// every update counter to -1, the value that has a system solved at every update, so fresh solves
// use the new scales.
void EnlightenRuntimeManager::SendWorkerProperties()
{
    float bounce, indirect, temporal;
    ReadGISettings(bounce, indirect, temporal);
    m_WorkerProperties.m_MaxUpdatesInFlight = 2;
    m_WorkerProperties.m_IndirectOutputScale = indirect;
    m_WorkerProperties.m_BounceScale = bounce;
    m_WorkerProperties.m_TemporalCoherenceThreshold = temporal;
    m_WorkerProperties.m_Reserved5 = 0.2f;
    m_WorkerProperties.m_ReservedFlag = false;
    m_UpdateManager->EnqueueSetWorkerProperties(m_WorkerProperties);
    m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

// m_WorkerProperties keeps exact copies of the values last sent, so plain float equality is enough
// to notice an edit. Update calls this every time it feeds the kit; without the comparison each of
// those calls would queue two commands.
void EnlightenRuntimeManager::SetWorkerProperties(bool force)
{
    if (m_UpdateManager == nullptr)
        return;
    float bounce, indirect, temporal;
    ReadGISettings(bounce, indirect, temporal);
    const bool unchanged = bounce == m_WorkerProperties.m_BounceScale && indirect == m_WorkerProperties.m_IndirectOutputScale &&
                           temporal == m_WorkerProperties.m_TemporalCoherenceThreshold &&
                           m_WorkerProperties.m_MaxUpdatesInFlight == 2 && !m_WorkerProperties.m_ReservedFlag;
    if (!force && unchanged)
        return;
    SendWorkerProperties();
}

void EnlightenRuntimeManager::FlushCommandsIfAny()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();
}

// Builds a kit, replacing the current one. Systems and probe sets are unregistered and the queue
// is flushed while the old workers still run. The loaded data stays in m_DataManager, from which
// UpdateFromDataManager registers it with the new kit. If creation fails the kit pointer stays
// null and Update returns early.
void EnlightenRuntimeManager::Prepare()
{
    RemoveRuntimeSystemAndProbeState(false);
    // Cube maps live and die with the kit: the new one registers them again,
    // or a rebuild (a new worker share) would lose them.
    dynamic_array<CubeMapHash> cubeMaps(kMemTempAlloc);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->StopWorking();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
        cubeMaps = ForgetKitCubeMaps();
    }
    // The new kit knows no lights. With m_Lights emptied, the next UpdateLights compares against
    // nothing and sends each qualifying light again.
    ClearInputs();

    m_WorkerThreadCount = ComputeWorkerThreadCount();
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    properties.m_TextureAllocator = &m_TextureAllocator;
    m_UpdateManager = HLRTManager::Create(properties);
    if (m_UpdateManager == nullptr)
    {
        ErrorString("Failed to create the realtime GI update manager.");
        return;
    }
    m_UpdateManager->SetOwner(this);
    SendWorkerProperties();

    const LightProbes* probes = GetLightProbes();
    UpdateFromDataManager(probes != nullptr ? probes->GetPendingProbeSets() : ProbeSetIndexMap());
    if (!cubeMaps.empty())
        UpdateCubeMaps(dynamic_array<LoadedCubeMapData>(kMemTempAlloc), cubeMaps);
}

int EnlightenRuntimeManager::GetDynamicTextureType(int outputTextureType)
{
    return outputTextureType == 1 ? 1 : 0;
}

bool EnlightenRuntimeManager::GetInputWorkspace(const Hash128& systemHash, const Enlighten::InputWorkspace** out) const
{
    const SystemCoreData* data = m_DataManager.GetSystemData(systemHash);
    if (data == nullptr)
        return false;
    *out = data->inputWorkspace;
    return data->inputWorkspace != nullptr;
}

// Can still return null when Prepare fails; the next call then tries again.
HLRTManager* EnlightenRuntimeManager::GetUpdateManager()
{
    if (m_UpdateManager == nullptr)
        Prepare();
    return m_UpdateManager;
}

void EnlightenRuntimeManager::Update()
{
    if (!IsRealtimeGIAllowed())
        return;
    PROFILER_AUTO(gPostUpdate);
    if (m_UpdateManager == nullptr)
        return;
    if (ComputeWorkerThreadCount() != m_WorkerThreadCount)
    {
        Prepare();
        if (m_UpdateManager == nullptr)
            return;
    }
    // Skips the frame while too many updates are in flight. The return comes before any input is
    // consumed, so scheduled materials stay in their set for a later frame. Synchronous mode goes
    // on, as its loop waits for the kit anyway.
    if (m_UpdateManager->IsUpdateLimited() && !m_SynchronousMode)
        return;

    // Materials are rendered before ApplyPendingAlbedoUpdates sends their buffers, and all inputs
    // precede the kit's own Update so that this solve can use them.
    UpdateMaterialsScheduled();
    UpdateEnvironmentLighting();
    UpdateLights();
    SetWorkerProperties(false);
    ApplyPendingAlbedoUpdates();

    if (m_SynchronousMode)
    {
        // Starting every counter at 1 makes the loop below wait until none is above 0.
        for (auto& entry : m_Systems)
            entry.second->SetUpdateCounter(1);
        // Each pass waits for the kit, so the counters below are current.
        for (;;)
        {
            m_UpdateManager->Update();
            m_UpdateManager->FlushCommands();
            bool pending = false;
            for (auto& entry : m_Systems)
                pending = pending || entry.second->GetUpdateCounter() > 0;
            if (!pending)
                break;
        }
        // A system left at 0 would never be solved again: back to every update.
        for (auto& entry : m_Systems)
            entry.second->SetUpdateCounter(-1);
    }
    else
        m_UpdateManager->Update();

    PROFILER_AUTO(gUpdateGpuTexture);
    // The kit's update marked the atlas slots with new texels; probe output
    // goes straight into the coefficients the probes read.
    const bool outputChanged = UpdateOutputTextures();
    bool probesChanged = false;
    // The call stands left of the || so that it runs for each set. With the operands swapped, the
    // first updated set would short-circuit the rest and leave their flags set for the next frame.
    for (auto& entry : m_ProbeSets)
        probesChanged = entry.second->GetAndClearUpdated() || probesChanged;
    if (probesChanged || outputChanged)
        Repaint();
}

// With no registered systems this is true at once, so UpdateUntilLightingHasConverged then
// performs no update.
bool EnlightenRuntimeManager::IsConverged() const
{
    for (const auto& entry : m_Systems)
    {
        if (!entry.second->IsLightingBufferStatic())
            return false;
        // Texels the kit wrote but nobody uploaded yet are not shown yet.
        const AtlasedSystem* system = dynamic_cast<const AtlasedSystem*>(entry.second);
        const DynamicOutputTextures* record = system != nullptr ? system->GetOutputRecord() : nullptr;
        if (record == nullptr)
            continue;
        for (int slot = 0; slot < kDynamicTextureTypeCount; ++slot)
            if (record->m_Dirty[slot] && record->GetTexture(slot) != nullptr)
                return false;
    }
    return true;
}

void EnlightenRuntimeManager::Repaint()
{
    if (IApplication* application = GetIApplication())
        application->RequestRepaint();
}

bool EnlightenRuntimeManager::GetInputLightingData(const Hash128& systemHash, const Enlighten::InputWorkspace** workspace,
                                                   Enlighten::InputLightingBuffer** buffer)
{
    if (m_UpdateManager == nullptr)
        return false;
    const LoadedSystemData* loaded = m_LoadedSystems.find(systemHash);
    const SystemCoreData* data = loaded != nullptr ? m_DataManager.GetSystemData(systemHash) : nullptr;
    if (data == nullptr || data->inputWorkspace == nullptr)
        return false;
    // The queued command fills this local through its address. The flush must come before the
    // return, both to read the result and because the address dies with the function.
    Enlighten::InputLightingBuffer* copy = nullptr;
    m_UpdateManager->EnqueueCopyInputLightingBuffer(Enlighten::CopyInputLightingBufferInfo{Hash128ToGuid(loaded->guid), &copy});
    m_UpdateManager->FlushCommands();
    *workspace = data->inputWorkspace;
    *buffer = copy;
    return copy != nullptr;
}

// Update returns at once while realtime GI is off, so without the bound this loop would spin
// forever on an unconverged system. After 1000 updates it warns and leaves; the previous mode is
// restored either way.
void EnlightenRuntimeManager::UpdateUntilLightingHasConverged()
{
    const bool saved = m_SynchronousMode;
    m_SynchronousMode = true;
    int updates = 0;
    while (!IsConverged())
    {
        if (updates == kMaxConvergenceUpdates)
        {
            WarningString(Format("Realtime GI has not converged after %d updates; giving up.", int(kMaxConvergenceUpdates)));
            break;
        }
        Update();
        ++updates;
    }
    m_SynchronousMode = saved;
}

// Queued removals must run before the data they refer to is freed, hence the kit update and flush
// ahead of RemoveAll.
void EnlightenRuntimeManager::Clear()
{
    RemoveRuntimeSystemAndProbeState(true);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Update();
        m_UpdateManager->FlushCommands();
    }
    m_ScheduledMaterialUpdates.clear();
    m_PendingAlbedoUpdates.clear();
    ClearInputs();
    // Data whose registration failed is in no registry: drop it too, or
    // nothing ever frees it.
    FlushCommandsIfAny();
    m_DataManager.RemoveAll();
    m_DataManager.AssertIsEmpty();
    FreeAllocatedAtlases();
}

void EnlightenRuntimeManager::ClearInputs()
{
    m_EnvironmentHash = Hash128();
    m_Lights.clear();
}

void EnlightenRuntimeManager::ClearHashes()
{
    m_GuidToHash.clear();
    m_Systems.clear();
    m_ProbeSets.clear();
    m_CubeMaps.clear();
    m_CubeMapHashByIndex.clear();
    m_CubeMapRuntimeData.clear();
    m_LoadedCubeMaps.clear();
    m_LoadedSystems.clear();
    m_LoadedProbeSets.clear();
}

void EnlightenRuntimeManager::SetIsBakingLightmaps(bool baking)
{
    if (baking == m_IsBakingLightmaps)
        return;
    m_IsBakingLightmaps = baking;
    UpdateAllMaterials();
}

// Stores a marker that a computed hash is not expected to equal, so the next
// UpdateEnvironmentLighting sees a change and sends an unchanged sky again. Zero would not do,
// since it stands for no realtime environment.
void EnlightenRuntimeManager::ScheduleEnvironmentUpdate()
{
    m_EnvironmentHash = Hash128(~uint64_t(0), ~uint64_t(0));
}

void EnlightenRuntimeManager::FastUpdateEmissive(Renderer& renderer, const ColorRGBAf& emission)
{
    FastUpdateRendererEmissive(&renderer, emission);
}

// A zero hash means the renderer has no system in the mapping. The set holds one entry per system,
// so several renderers of one system cost a single render.
bool EnlightenRuntimeManager::ScheduleMaterialUpdate(int rendererInstanceID)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return false;
    const Hash128 hash = settings->GetEnlightenSceneMapping().GetInputSystemHash(rendererInstanceID);
    if (hash == Hash128())
        return false;
    m_ScheduledMaterialUpdates.insert(hash);
    return true;
}

// Turns the rectangle into chunk columns and rows, then into systems numbered row by row from
// first. With 18 systems, first 14 and a full 3 × 3 range, row 0 takes 14 to 16, row 1 takes 17
// alone, and row 2 starts at 20 and ends the loop.
void EnlightenRuntimeManager::ScheduleTerrainMaterialUpdate(int terrainInstanceID, const Rectf& rect)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    int first = 0, chunksX = 0, chunksY = 0;
    if (!mapping.GetTerrainMainChunkSystemId(first, terrainInstanceID, &chunksX, &chunksY))
    {
        ScheduleMaterialUpdate(terrainInstanceID);
        return;
    }
    // The counts and the first system come from files: chunks outside the
    // system list are skipped.
    if (chunksX < 1 || chunksY < 1 || first < 0)
        return;
    const TerrainChunkRange range = ComputeTerrainChunkRange(rect.x, rect.y, rect.width, rect.height, chunksX, chunksY);
    const dynamic_array<EnlightenSystemInformation>& systems = mapping.GetSystems();
    const int64_t count = int64_t(systems.size());
    for (int j = range.y0; j < range.y1; ++j)
    {
        // Computed in 64 bits because chunksX may be huge: with first 1 and 2147483647 columns,
        // row 1 starts at 2147483648, which would overflow an int. Row starts rise with j, so the
        // first one past the list ends the search.
        const int64_t row = int64_t(first) + int64_t(j) * int64_t(chunksX);
        if (row >= count)
            break;
        for (int i = range.x0; i < range.x1 && row + i < count; ++i)
            m_ScheduledMaterialUpdates.insert(systems[size_t(row + i)].inputSystemHash);
    }
}

void EnlightenRuntimeManager::UpdateAllMaterials()
{
    for (const auto& entry : m_Systems)
        m_ScheduledMaterialUpdates.insert(entry.first);
}
