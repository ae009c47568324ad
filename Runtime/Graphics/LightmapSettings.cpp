/*
 * Holds a level's lightmaps, light probes and GI settings, and prepares the tables the renderer
 * reads from them. Baked lightmaps of all loaded scenes share one list, with a range per scene
 * saying which slice belongs to it. The scene callbacks drive this: an additive load shifts the
 * new renderers' indices and appends its maps, an unload cuts the slice out and shifts the
 * remaining renderers back. Whatever changes the list must call Rebuild, since the texture table
 * is matched to it by index.
 */
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    ProfilerInformation gOffsetLoadedRendererLightmapIndices("OffsetLoadedRendererLightmapIndices", kGroupRender);

    const int kRendererClassID = 25;

    bool IsAdditiveLoadingMode(int mode) { return mode == 1 || mode == 5; }

    // Baked and realtime indices point into separate atlases, so each has its own remap. The
    // renderer is written through the variant that does not mark it dirty.
    void ShiftLightmapIndices(BaseRenderer& renderer, const RemapLightmapIndex& baked, const RemapLightmapIndex& realtime)
    {
        LightmapIndices indices = renderer.GetLightmapIndices();
        indices.staticIndex = baked.Apply(indices.staticIndex);
        indices.dynamicIndex = realtime.Apply(indices.dynamicIndex);
        renderer.SetLightmapIndicesNoDirty(indices);
    }

    TextureID TextureIDOrBlack(const PPtr<Texture2D>& reference)
    {
        Texture2D* texture = reference;
        return LightmapSettings::GetTextureIDOrBlackFallback(texture);
    }
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The steps for older versions come after the reads, because they replace values that were
    // just read: data of version 3 or below ends up with the combined directional mode whatever it
    // stored.
    transfer.SetVersion(6);
    TRANSFER(m_EnlightenSceneMapping);
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    transfer.Align();
    TRANSFER(m_GISettings);
    TRANSFER(m_RuntimeCPUUsage);
    if (transfer.IsVersionSmallerOrEqual(3))
        m_LightmapsMode = kCombinedDirectionalLightmap;
    if (transfer.IsVersionSmallerOrEqual(1))
        m_GIWorkflowMode = kGIWorkflowLegacy;
    // Must follow the read of m_GISettings, whose baked and realtime flags it may overwrite.
    ConvertWorkflowMode();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

LightmapSettings::~LightmapSettings() = default;

// Turns the legacy workflow into on-demand with baked lightmaps on and realtime ones off. The mode
// is no longer legacy afterwards, so a repeated call changes nothing.
void LightmapSettings::ConvertWorkflowMode()
{
    if (m_GIWorkflowMode != kGIWorkflowLegacy)
        return;
    m_GIWorkflowMode = kGIWorkflowOnDemand;
    m_GISettings.m_EnableBakedLightmaps = true;
    m_GISettings.m_EnableRealtimeLightmaps = false;
}

void LightmapSettings::InitializeClass() { StaticRegisterSceneLoadedCallback_LightmapSettings(); }

void LightmapSettings::CleanupClass() { StaticUnregisterSceneLoadedCallback_LightmapSettings(); }

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The texture table is not serialized, so it is built from the lightmaps just loaded.
    Rebuild();
}

// Restores the mode, CPU usage and GI settings; the lightmap list, scene ranges and probes are
// left alone here.
void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = kCombinedDirectionalLightmap;
    m_RuntimeCPUUsage = 25;
    m_GISettings.Reset();
}

void LightmapSettings::SetLightProbes(LightProbes* probes) { m_LightProbes = probes; }

LightProbes* LightmapSettings::GetLightProbes() const { return m_LightProbes; }

bool LightmapSettings::AreLightProbesBaked() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetNumProbes() > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->HasTetrahedra();
}

void LightmapSettings::GetInterpolatedLightProbe(const Vector3f& position, int& tetrahedronHint,
                                                 SphericalHarmonicsL2& result) const
{
    const LightProbes* probes = GetLightProbes();
    // Without probes the result is black, and the hint is reset so that no cell index of an
    // earlier probe set survives in it.
    if (probes == nullptr)
    {
        result.SetZero();
        tetrahedronHint = -1;
        return;
    }
    // The call needs somewhere to put the weights and the hull parameter; callers of this method
    // get only the hint and the result.
    Vector4f weights;
    float hullParameter = 0.0F;
    probes->GetInterpolatedLightProbe(position, m_GISettings.m_IndirectOutputScale, tetrahedronHint, weights,
                                      hullParameter, result);
}

bool LightmapSettings::GetNonInterpolatedLightProbe(int probeIndex, SphericalHarmonicsL2& result) const
{
    const LightProbes* probes = GetLightProbes();
    // Having no probes counts as success with a zero result; otherwise the return value is that of
    // the probe set.
    if (probes == nullptr)
    {
        result.SetZero();
        return true;
    }
    return probes->GetCombinedProbe(unsigned(probeIndex), m_GISettings.m_IndirectOutputScale, result);
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    // The new list has no owner per scene, so the old ranges would point at the wrong maps.
    m_LightmapSceneRanges.clear();
    Rebuild();
}

void LightmapSettings::ClearLightmaps()
{
    m_Lightmaps.clear();
    m_LightmapSceneRanges.clear();
    Rebuild();
    SetDynamicGILightmapTextures(nullptr, 0);
}

// Adds a scene's maps at the end and records the slice they occupy. An empty list records no
// range, and a list that would break the limit is refused whole, leaving maps and ranges as they
// were.
void LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    const size_t appended = lightmaps.size();
    if (appended == 0)
        return;
    const size_t current = m_Lightmaps.size();
    if (current + appended > kMaxLightmaps)
    {
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", int(appended),
                           int(kMaxLightmaps)).c_str());
        return;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    AppendSceneRange(sceneHandle, int(current), int(appended), m_LightmapSceneRanges);
    Rebuild();
}

// Cuts a scene's slice out and returns the remap that the remaining renderers need. With ranges of
// 2, 3 and 1 maps, removing the middle one erases slots 2 to 4, moves the last range from 5 to 2
// and returns first 5, offset -3. An unknown scene, or the last range, gives an empty remap, as no
// later slice moves.
RemapLightmapIndex LightmapSettings::RemoveLightmaps(int sceneHandle)
{
    const int index = FindSceneIndex(m_LightmapSceneRanges, sceneHandle);
    if (index < 0)
        return RemapLightmapIndex();
    // A copy, because the entry is erased below while its numbers are still needed.
    const SceneRange range = m_LightmapSceneRanges[index];
    const bool wasLast = size_t(index) + 1 == m_LightmapSceneRanges.size();
    // Both ends are clamped to the list, so a range that reaches past it, or has a negative start
    // or count, cannot erase out of bounds.
    const size_t first = std::min<size_t>(size_t(std::max(range.firstIndex, 0)), m_Lightmaps.size());
    const size_t end = std::min<size_t>(first + size_t(std::max(range.count, 0)), m_Lightmaps.size());
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + end);
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + index);
    for (size_t i = size_t(index); i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].firstIndex -= range.count;
    Rebuild();
    if (wasLast)
        return RemapLightmapIndex();
    // The threshold is in the old numbering, the one renderers still hold: it is the first slot
    // after the removed slice.
    RemapLightmapIndex shift;
    shift.first = uint32_t(range.firstIndex + range.count);
    shift.offset = -range.count;
    return shift;
}

// Gives the maps present now to the main scene, so the lightmap list has to be filled before this
// call.
void LightmapSettings::SetSceneHandle(int sceneHandle)
{
    m_EnlightenSceneMapping.SetSceneHandle(sceneHandle);
    InitializeMainSceneRange(sceneHandle, int(m_Lightmaps.size()), m_LightmapSceneRanges);
}

// Makes the texture table match m_Lightmaps slot for slot. An entry without a texture keeps its
// place and gets the black texture, so the indices held by renderers stay valid.
void LightmapSettings::Rebuild()
{
    m_Tables.lightmaps.clear_and_free();
    m_Tables.lightmaps.resize_initialized(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_Tables.lightmaps[i].lightmap = TextureIDOrBlack(m_Lightmaps[i].m_Lightmap);
        m_Tables.lightmaps[i].indirectLightmap = TextureIDOrBlack(m_Lightmaps[i].m_IndirectLightmap);
    }
}

// Values outside the range of known modes are ignored and the current mode stays.
void LightmapSettings::SetLightmapsMode(int mode)
{
    if (mode >= kNonDirectionalLightmap && mode <= kSeparateDirectionalLightmap)
        m_LightmapsMode = mode;
}

void LightmapSettings::SetDynamicGILightmapTextures(const RealtimeLightmapIDData* data, unsigned long count)
{
    m_Tables.realtimeLightmaps.clear_and_free();
    // The IDs are copied, so the caller's array is not needed afterwards. A null pointer or a
    // count of zero leaves the table empty.
    if (count != 0 && data != nullptr)
        m_Tables.realtimeLightmaps.assign(data, data + count);
}

TextureID LightmapSettings::GetTextureIDOrBlackFallback(Texture2D* texture)
{
    return texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackTextureID();
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // The first lightmap speaks for all of them: one set of decode values serves the whole list.
    // With no first texture, the values for plain usage are returned.
    const Texture2D* first = m_Lightmaps.empty() ? nullptr : static_cast<Texture2D*>(m_Lightmaps[0].m_Lightmap);
    if (first == nullptr)
        return GetTextureDecodeValues(kTexUsageNone, TextureColorSpace(0));
    // The texture's stored color space counts only when rendering in linear space.
    const TextureColorSpace space = GetActiveColorSpace() == kColorSpaceLinear ? first->GetStoredColorSpace() : TextureColorSpace(0);
    return GetUploadedTextureDecodeValues(first->GetDimension(), first->GetUsageMode(), space);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    return GetUploadedRealtimeLightmapDecodeValues(GetActiveColorSpace() == kColorSpaceGamma ? 0.45454547F : 1.0F);
}

// Refreshes the modes and decode values on each call, but not the texture IDs, which come from
// Rebuild and SetDynamicGILightmapTextures. The reference is to a shared member, so a later call
// overwrites what an earlier caller sees.
const LightmapTables& LightmapSettings::GetRenderTables() const
{
    m_Tables.lightmapsMode = m_LightmapsMode;
    m_Tables.giWorkflowMode = int(m_GIWorkflowMode);
    m_Tables.lightmapDecodeValues = GetLightmapDecodeValues();
    m_Tables.realtimeLightmapDecodeValues = GetRealtimeLightmapDecodeValues();
    return m_Tables;
}

// Counterpart of RetainLightmaps: both visit the same two textures and skip missing ones, so
// paired calls balance.
void LightmapSettings::ReleaseLightmaps(LightmapData& data)
{
    if (Texture2D* lightmap = data.m_Lightmap)
        lightmap->Release();
    if (Texture2D* indirect = data.m_IndirectLightmap)
        indirect->Release();
}

void LightmapSettings::RetainLightmaps(LightmapData& data)
{
    if (Texture2D* lightmap = data.m_Lightmap)
        lightmap->Retain();
    if (Texture2D* indirect = data.m_IndirectLightmap)
        indirect->Retain();
}

// Runs when a scene has finished its awake sequence. An additive load merges the new scene into
// the active settings; other modes make the scene the owner of the maps already there. The GI
// runtime is synced last, after the scene mapping has been updated, and even when there are no
// active settings.
void LightmapSettings::PostLoadSceneStatic(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active != nullptr)
    {
        if (IsAdditiveLoadingMode(loadingMode))
            active->MergeLightmapData(sceneHandle, queue);
        else
            active->SetSceneHandle(sceneHandle);
    }
    if (IEnlighten* enlighten = GetIEnlighten())
        enlighten->SyncRuntimeData(sceneHandle);
}

void LightmapSettings::MergeLightmapData(int sceneHandle, AwakeFromLoadQueue& queue)
{
    LightmapSettings* loaded = nullptr;
    // The loaded scene brings its own settings object among the queued managers; the first one
    // found is used. If there is none, or it is the active one, there is nothing to merge.
    for (const AwakeFromLoadQueue::Item& item : queue.GetItemArray(AwakeFromLoadQueue::kManagersQueue))
    {
        Object* object = InstanceIDToObject(item.instanceID);
        if (object != nullptr && object->IsDerivedFrom(kClassID))
        {
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    }
    if (loaded == nullptr || loaded == this)
        return;

    if (!loaded->m_Lightmaps.empty() || loaded->m_EnlightenSceneMapping.GetSystemCount() > 0)
    {
        if (loaded->m_LightmapsMode != m_LightmapsMode)
            WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %d. "
                                 "Loaded: %d. Will use: %d.", m_LightmapsMode, loaded->m_LightmapsMode, m_LightmapsMode)
                              .c_str());
        // Both offsets must be read before the appends below, which make these counts grow. With 3
        // maps present, the loaded scene's map 1 lands in slot 4, hence an offset of 3.
        const int bakedOffset = int(m_Lightmaps.size());
        const int realtimeOffset = m_EnlightenSceneMapping.GetAtlasCount();
        // When both lists are empty the loaded indices are already right, and the walk over the
        // queue is skipped.
        if (bakedOffset != 0 || realtimeOffset != 0)
        {
            RemapLightmapIndex baked;
            baked.first = 0;
            baked.offset = bakedOffset;
            RemapLightmapIndex realtime;
            realtime.first = 0;
            realtime.offset = realtimeOffset;
            // Only objects in the load queue are shifted; renderers of scenes loaded earlier
            // already hold indices into the shared list.
            for (const AwakeFromLoadQueue::Item& item : queue.GetItemArray(AwakeFromLoadQueue::kGameObjectAndComponentQueue))
            {
                Object* object = Object::IDToPointer(item.instanceID);
                if (object == nullptr || !object->IsDerivedFrom(kRendererClassID))
                    continue;
                if (BaseRenderer* renderer = dynamic_cast<BaseRenderer*>(object))
                    ShiftLightmapIndices(*renderer, baked, realtime);
            }
            if (ITerrainManager* terrains = GetITerrainManager())
                terrains->OffsetLightmapIndices(queue, bakedOffset, realtimeOffset);
        }
        AppendLightmaps(sceneHandle, loaded->m_Lightmaps);
        if (loaded->m_EnlightenSceneMapping.GetSystemCount() > 0)
            m_EnlightenSceneMapping.Append(sceneHandle, loaded->m_EnlightenSceneMapping);
    }
    // Probe sets are replaced, not merged: the latest scene that has probes wins, and one without
    // leaves the current set in place.
    if (LightProbes* probes = loaded->GetLightProbes())
        m_LightProbes = probes;
}

// Removes the scene's realtime systems and baked maps, then applies both remaps to the renderers
// and terrains that remain. If both remaps are empty, no remaining index has to move and the walk
// is skipped.
void LightmapSettings::DidUnloadScene(int sceneHandle)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active == nullptr)
        return;
    RemapLightmapIndex realtime;
    const int sceneIndex = active->m_EnlightenSceneMapping.FindSceneIndex(sceneHandle);
    if (sceneIndex >= 0)
    {
        realtime = active->m_EnlightenSceneMapping.Erase(sceneIndex);
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->SyncRuntimeData("");
    }
    const RemapLightmapIndex baked = active->RemoveLightmaps(sceneHandle);
    if (baked.IsEmpty() && realtime.IsEmpty())
        return;

    PROFILER_AUTO(gOffsetLoadedRendererLightmapIndices);
    // A renderer of a scene loaded this frame joins the renderer scene at
    // the next renderer update: it joins now, so that its indices move with
    // the others' rather than keep an atlas that is gone.
    if (RenderManager* renders = GetRenderManagerPtr())
        renders->UpdateAllRenderers();
    if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
    {
        const SceneNode* nodes = scene->GetStaticSceneNodes();
        for (int i = 0; i < scene->GetNodeCount(); ++i)
            if (nodes[i].renderer != nullptr)
                ShiftLightmapIndices(*nodes[i].renderer, baked, realtime);
    }
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->OffsetLightmapIndices(baked, realtime);
}

// Returns a reference, so it is for callers that know the settings exist; the scene callbacks use
// the pointer version and test it for null.
LightmapSettings& GetLightmapSettings()
{
    return static_cast<LightmapSettings&>(GetManagerFromContext(ManagerContext::kLightmapSettings));
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return dynamic_cast<LightmapSettings*>(GetGameManagerIfExists(ManagerContext::kLightmapSettings));
}

GISettings& GetGISettings() { return GetLightmapSettings().GetGISettings(); }

void StaticRegisterSceneLoadedCallback_LightmapSettings()
{
    // Must name the same two functions as the unregister function below, or a callback would stay
    // registered after class cleanup.
    GlobalCallbacks::Get().didCompleteAwakeSequence.Register(&LightmapSettings::PostLoadSceneStatic);
    GlobalCallbacks::Get().didUnloadScene.Register(&LightmapSettings::DidUnloadScene);
}

void StaticUnregisterSceneLoadedCallback_LightmapSettings()
{
    GlobalCallbacks::Get().didCompleteAwakeSequence.Unregister(&LightmapSettings::PostLoadSceneStatic);
    GlobalCallbacks::Get().didUnloadScene.Unregister(&LightmapSettings::DidUnloadScene);
}

void LightmapSettings::RegisterClass() { RegisterObjectClass<LightmapSettings>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(LightmapSettings)
