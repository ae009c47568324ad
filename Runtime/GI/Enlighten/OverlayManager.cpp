/*
 * Keeps the selection of the GI debug overlay and draws it from a camera rendering hook. A step
 * rebuilds the instance list from the scene's mapping and stores the chosen index, object ID and
 * system hash; RenderOverlays later resolves the ID, refreshes the cached texture for that hash
 * and draws. InitializeClass creates the shared manager and installs the hook, and CleanupClass
 * undoes both. The EnlightenRuntimeManager methods at the end forward to the shared manager when
 * there is one.
 */
#include "Runtime/GI/Enlighten/OverlayManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugOverlayDrawing.h"
#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdlib>

namespace
{
    OverlayManager* gOverlayManager = nullptr;
    RegisterRuntimeInitializeAndCleanup s_OverlayManagerCallbacks(OverlayManager::InitializeClass, OverlayManager::CleanupClass, 0);

    void RenderGIOverlays(Camera&)
    {
        if (gOverlayManager != nullptr)
            gOverlayManager->RenderOverlays();
    }

    double TimeSinceStartup()
    {
        // Without a time manager the clock reads zero, so a cycle started then has its first step
        // due at 2.0 and does not advance until a real clock is there.
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetRealtime() : 0.0;
    }
}

void OverlayManager::InitializeClass(void*)
{
    // A second call must not replace the manager, which would lose the first one and its
    // selection.
    if (gOverlayManager != nullptr)
        return;
    gOverlayManager = NORVO_NEW_ALIGNED(OverlayManager, kMemGI, 16)();
    // Install takes the whole set of hooks, so the current set is fetched and one member changed;
    // the other hooks stay as they were.
    CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
    hooks.renderGIOverlays = &RenderGIOverlays;
    gCameraRenderingHooks.Install(hooks);
}

void OverlayManager::CleanupClass(void*)
{
    // Taken out only if the hook is still ours, so that one installed by someone else in the
    // meantime survives.
    if (gCameraRenderingHooks.Get().renderGIOverlays == &RenderGIOverlays)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderGIOverlays = nullptr;
        gCameraRenderingHooks.Install(hooks);
    }
    if (gOverlayManager != nullptr)
        NORVO_DELETE(gOverlayManager, kMemGI);
    gOverlayManager = nullptr;
}

bool OverlayManager::IsAvailable() { return gOverlayManager != nullptr; }

// Does not test the pointer: callers must have seen IsAvailable return true.
OverlayManager& OverlayManager::Get() { return *gOverlayManager; }

void OverlayManager::BuildInstanceList(dynamic_array<Instance>& out)
{
    out.clear();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const dynamic_array<EnlightenRendererInformation>& renderers = mapping.GetRenderers();
    const dynamic_array<EnlightenSystemInformation>& systems = mapping.GetSystems();
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        const EnlightenRendererInformation& entry = renderers[i];
        Object* object = entry.renderer;
        // A terrain can have several entries, one per chunk. Only the entry that its main chunk's
        // system points back to through rendererIndex is kept. If that system is 4 and its
        // rendererIndex is 7, entry 7 stays and the terrain's other entries are skipped. When no
        // valid main chunk system is found, the entry is kept.
        if (dynamic_cast<Terrain*>(object) != nullptr)
        {
            int first = 0;
            if (mapping.GetTerrainMainChunkSystemId(first, object->GetInstanceID(), nullptr, nullptr) && first >= 0 &&
                size_t(first) < systems.size() && systems[size_t(first)].rendererIndex != i)
                continue;
        }
        // An entry whose system ID is negative or out of range is still listed, with a default
        // hash.
        Hash128 hash;
        if (entry.systemId >= 0 && size_t(entry.systemId) < systems.size())
            hash = systems[size_t(entry.systemId)].inputSystemHash;
        out.push_back(Instance{object, hash});
    }
}

void OverlayManager::Clear()
{
    m_InstanceIndex = 0;
    m_ObjectInstanceID = 0;
    m_SystemHash = Hash128();
    ResetTextures();
}

void OverlayManager::SetCycleMode(bool on)
{
    // Clearing on a change makes a new cycle start at entry 0 and a stopped one leave nothing
    // selected. Switching on while already on keeps the selection and only restarts the interval.
    if (on != m_CycleMode)
        Clear();
    m_CycleMode = on;
    if (on)
    {
        m_NextCycleTime = TimeSinceStartup() + m_CycleInterval;
        DoCycleSkipInstances(0);
    }
}

void OverlayManager::ResetTextures()
{
    // The hash has to go with the texture: if it stayed, UpdateCachedTexture would find it
    // unchanged and never build the texture again.
    m_CachedTextureHash = Hash128();
    if (m_CachedTexture != nullptr)
        DestroySingleObject(m_CachedTexture);
    m_CachedTexture = nullptr;
}

void OverlayManager::DoCycleSkipInstances(int delta)
{
    dynamic_array<Instance> instances(kMemTempAlloc);
    BuildInstanceList(instances);
    const int n = int(instances.size());
    if (n == 0)
        return;
    // The remainder keeps the sign of delta, so one correction by n is enough either way. With n =
    // 5, index 4 and delta 7 give 2 + 4 = 6, which wraps to 1; index 0 and delta -1 give -1, which
    // wraps to 4.
    int i = delta % n + m_InstanceIndex;
    if (i >= n)
        i -= n;
    if (i < 0)
        i += n;
    // The stored index may come from a longer list of an earlier scene, so one wrap need not bring
    // it into range.
    i = i < 0 ? 0 : i >= n ? n - 1 : i;
    m_InstanceIndex = i;
    // If the object no longer exists, the index still moves on, but the object ID and hash of the
    // earlier selection stay.
    if (Object* object = instances[size_t(i)].object)
    {
        m_ObjectInstanceID = object->GetInstanceID();
        m_SystemHash = instances[size_t(i)].systemHash;
    }
}

void OverlayManager::DoCycleSkipSystems(int delta)
{
    dynamic_array<Instance> instances(kMemTempAlloc);
    BuildInstanceList(instances);
    const int n = int(instances.size());
    if (n == 0 || delta == 0)
        return;
    const int step = delta > 0 ? 1 : -1;
    for (int remaining = std::abs(delta); remaining > 0; --remaining)
    {
        // An index left over from a longer list restarts the search at entry 0.
        const int start = m_InstanceIndex < 0 || m_InstanceIndex >= n ? 0 : m_InstanceIndex;
        int i = start;
        bool found = false;
        do
        {
            i += step;
            if (i >= n)
                i = 0;
            else if (i < 0)
                i = n - 1;
            // Compares with the selected hash, so the search runs over the rest of the current
            // system to the first entry of another. Coming back to start means that no other
            // system exists, and the selection stays as it is.
            if (!(instances[size_t(i)].systemHash == m_SystemHash))
            {
                found = true;
                break;
            }
        } while (i != start);
        if (!found)
            return;
        m_InstanceIndex = i;
        Object* object = instances[size_t(i)].object;
        m_ObjectInstanceID = object != nullptr ? object->GetInstanceID() : 0;
        m_SystemHash = instances[size_t(i)].systemHash;
    }
}

void OverlayManager::UpdateCachedTexture()
{
    if (!EnlightenRuntimeManager::IsAvailable())
        return;
    EnlightenRuntimeManager& manager = EnlightenRuntimeManager::Get();
    // Asked on every draw, so a change of system, of texture type or of the manager's hash for
    // them rebuilds the texture, while an unchanged hash costs no new one.
    const Hash128 hash = manager.GetRuntimeTextureHash(m_SystemHash, m_TexType);
    if (hash == m_CachedTextureHash)
        return;
    ResetTextures();
    m_CachedTexture = manager.CreateRuntimeTexture(m_SystemHash, m_TexType);
    m_CachedTextureHash = hash;
}

void OverlayManager::AdvanceCycle(double now)
{
    if (!m_CycleMode || m_PauseCycleMode || now <= m_NextCycleTime)
        return;
    // Counted from now and not from the missed time, so a long gap gives one step instead of a
    // burst: due at 10 and called at 17, it steps once and is next due at 19. This also keeps a
    // second camera rendered just after from stepping again.
    m_NextCycleTime = now + m_CycleInterval;
    DoCycleSkipInstances(1);
}

void OverlayManager::RenderOverlays()
{
    if (!IsWorldPlaying() || !EnlightenRuntimeManager::IsAvailable())
        return;
    AdvanceCycle(TimeSinceStartup());
    if (m_ObjectInstanceID == 0)
        return;
    // The selection is held as an ID because the object may be destroyed between two draws; it
    // then resolves to null and nothing is drawn.
    Object* object = PPtr<Object>(m_ObjectInstanceID);
    if (object == nullptr)
        return;
    UpdateCachedTexture();
    if (m_CachedTexture == nullptr)
        return;
    // The overlay's filter mode applies to this draw only and is put back at the end.
    const int filterMode = m_CachedTexture->GetSettings().m_FilterMode;
    m_CachedTexture->SetFilterMode(m_FilterMode);
    if (MeshRenderer* renderer = GetRendererFromInstanceId(m_ObjectInstanceID))
    {
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        DoRenderBoundingBox(bounds);
    }
    else if (Terrain* terrain = GetTerrainFromInstanceId(m_ObjectInstanceID))
    {
        AABB bounds;
        ITerrainManager* terrains = GetITerrainManager();
        if (terrains != nullptr && terrains->GetWorldAABB(*terrain, bounds))
            DoRenderBoundingBox(bounds);
    }
    DoRenderUVOverlay(m_CachedTexture, kDynamicLightmap, object, m_TexType, 1.0f);
    m_CachedTexture->SetFilterMode(filterMode);
}

bool EnlightenRuntimeManager::HasOverlayManager() const { return OverlayManager::IsAvailable(); }

void EnlightenRuntimeManager::OverlayResetTextures()
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().ResetTextures();
}

bool EnlightenRuntimeManager::OverlayGetCycleMode() const { return OverlayManager::IsAvailable() && OverlayManager::Get().GetCycleMode(); }

void EnlightenRuntimeManager::OverlaySetCycleMode(bool cycle)
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().SetCycleMode(cycle);
}

bool EnlightenRuntimeManager::OverlayGetPauseCycleMode() const
{
    return OverlayManager::IsAvailable() && OverlayManager::Get().GetPauseCycleMode();
}

void EnlightenRuntimeManager::OverlaySetPauseCycleMode(bool pause)
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().SetPauseCycleMode(pause);
}

// Zero stands for a missing manager here; a fresh manager starts at type 3.
int EnlightenRuntimeManager::OverlayGetTextureType() const { return OverlayManager::IsAvailable() ? OverlayManager::Get().GetTextureType() : 0; }

void EnlightenRuntimeManager::OverlaySetTextureType(int type)
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().SetTextureType(type);
}

void EnlightenRuntimeManager::OverlayDoCycleSkipInstances(int step)
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().DoCycleSkipInstances(step);
}

void EnlightenRuntimeManager::OverlayDoCycleSkipSystems(int step)
{
    if (OverlayManager::IsAvailable())
        OverlayManager::Get().DoCycleSkipSystems(step);
}
