/*
 * Keeps the list of active reflection probes, runs their render jobs and fills the per-slot arrays
 * and default sample that describe them. Update queues the per-frame probes, rebuilds the slots,
 * then runs the waiting full updates and at most one time-sliced job. A probe's jobs render faces
 * through a pooled renderer, blur its mips from level 1 up, and present the result, which rewrites
 * the slot and releases the renderer. Slots index arrays rebuilt from m_Probes, so they go stale
 * when the list changes, until the next rebuild. The list and both queues hold raw pointers, so a
 * probe must be removed before it is destroyed.
 */
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/SpookyV2.h"
#include <algorithm>
#include <cmath>

namespace
{
    ReflectionProbes* s_ReflectionProbes = nullptr;
    ProfilerInformation gUpdateMarker("ReflectionProbes.Update", kGroupRender);

    const int kReflectionProbesHiddenDontSave = 61;
    // A damaged file may ask for any number of bounces; each is a full render.
    const int kMaxReflectionBounces = 5;

    // In gamma space the texture's own colour space plays no part.
    Vector4f DecodeValues(const Texture& texture, float intensity)
    {
        const TextureColorSpace space =
            GetActiveColorSpace() == kColorSpaceLinear ? texture.GetStoredColorSpace() : kTexColorSpaceLinear;
        // Intensity is folded into the decode values, so changing it needs new slot data but no
        // new render.
        return GetUploadedTextureDecodeValuesWithIntensity(texture.GetDimension(), texture.GetUsageMode(), space,
                                                           intensity);
    }

    // For slots that fall back to a black texture. Intensity is left out because black stays black
    // at any scale.
    Vector4f PlainDecodeValues() { return GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear); }

    // Gives 0 to 5, and 1 when there are no render settings: a stored 12 becomes 5, a stored -3
    // becomes 0. At 0 the loop of a full update makes no pass.
    int ReflectionBounces()
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const int bounces = settings != nullptr ? settings->GetReflectionBounces() : 1;
        return std::clamp(bounces, 0, kMaxReflectionBounces);
    }

    // A template because the two queues are different containers. remove_if keeps the order of the
    // jobs that stay, which the sliced queue relies on: a probe's faces must be rendered before
    // they are blurred and presented.
    template<class Queue>
    void PurgeJobsOf(Queue& jobs, const ReflectionProbe* probe)
    {
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [probe](const ReflectionProbeJob& job) { return job.probe == probe; }),
                   jobs.end());
    }

    // The seeds are both input and output: Hash128 starts from them and writes the new hash back,
    // so successive calls chain into one key that depends on the order of the values.
    void HashInto(uint64_t seeds[2], const void* bytes, size_t size)
    {
        SpookyHash::Hash128(bytes, size, &seeds[0], &seeds[1]);
    }

    // Everything that decides the size and format of a probe's textures.
    ProbeRendererKey RendererKeyFor(const ReflectionProbe& probe)
    {
        uint64_t seeds[2] = {0, 0};
        GfxDevice* device = GetGfxDevice();
        const int32_t gpu = device != nullptr ? device->GetCurrentGPU() : 0;
        const int32_t type = probe.GetType();
        const int32_t resolution = probe.GetRenderTextureResolution();
        const uint8_t hdr = probe.GetHDR() ? 1 : 0;
        const int32_t space = GetActiveColorSpace();
        // The same rule as for the texture in AllocateRenderTexture. A further setting that varies
        // by probe there must be hashed here too, or the pool would hand out textures of the wrong
        // kind.
        const uint8_t sRGB = space == kColorSpaceLinear && !probe.GetHDR() ? 1 : 0;
        // The values are hashed one by one from fixed-width locals; hashing them as a struct could
        // take in padding bytes and make equal probes differ.
        HashInto(seeds, &gpu, sizeof(gpu));
        HashInto(seeds, &type, sizeof(type));
        HashInto(seeds, &resolution, sizeof(resolution));
        HashInto(seeds, &hdr, sizeof(hdr));
        HashInto(seeds, &space, sizeof(space));
        HashInto(seeds, &sRGB, sizeof(sRGB));
        return ProbeRendererKey(seeds[0], seeds[1]);
    }
}

// The probe pointer is used unchecked, so the caller must first confirm with IsActiveProbe that
// the probe is still listed.
void ReflectionProbeJob::Run(ReflectionProbes& manager) const
{
    switch (type)
    {
    case kJobRenderFaces:
        manager.RenderProbeFaces(*probe, faceMask);
        break;
    case kJobBlurFirstMip:
        manager.BlurProbeFaces(*probe, faceMask);
        break;
    case kJobBlurRestAndPresent:
        // Starts at level 2 because kJobBlurFirstMip has already done level 1, which can be split
        // up by face mask.
        manager.BlurMipmapLevelsFrom(*probe, 2);
        manager.PresentProbe(*probe);
        break;
    case kJobFullUpdate:
        // Each bounce is presented before the next begins, so that the next render can see it. A
        // cube probe with three bounces therefore asks for 18 face renders in one job. Presenting
        // also gives up the cached renderer, so each pass asks for one again.
        for (int bounce = ReflectionBounces(); bounce > 0; --bounce)
        {
            manager.RenderProbeFaces(*probe, ReflectionProbeJob::kAllFaces);
            manager.BlurProbeFaces(*probe, ReflectionProbeJob::kAllFaces);
            manager.BlurMipmapLevelsFrom(*probe, 2);
            manager.PresentProbe(*probe);
        }
        break;
    }
}

// m_RealtimeEnabledCache starts at -1, neither of the values 0 and 1 that the time-sliced update
// stores, so the setting counts as not yet read.
ReflectionProbes::ReflectionProbes()
    : m_DefaultIntensity(1.0F), m_Probes(kMemRenderer), m_RealtimeEnabledCache(-1), m_RendererPool(kMemRenderer),
      m_ImmediateJobs(kMemRenderer), m_CubeBounds(kMemRenderer), m_CubeData(kMemRenderer), m_QuadPlanes(kMemRenderer),
      m_QuadData(kMemRenderer)
{
}

ReflectionProbes::~ReflectionProbes()
{
    // The pooled textures and the camera are engine objects; only the
    // records are ours.
    for (ProbeRenderer* renderer : m_RendererPool)
        NORVO_DELETE(renderer, kMemRenderer);
}

void ReflectionProbes::InitializeClass()
{
    if (s_ReflectionProbes == nullptr)
        s_ReflectionProbes = NORVO_NEW(ReflectionProbes, kMemRenderer)();
}

void ReflectionProbes::CleanupClass()
{
    NORVO_DELETE(s_ReflectionProbes, kMemRenderer);
    s_ReflectionProbes = nullptr;
}

// Creates the manager if there is none, so a call after CleanupClass yields a new, empty one. Use
// GetReflectionProbesPtr, which may return null, where that isn't wanted.
ReflectionProbes& GetReflectionProbes()
{
    ReflectionProbes::InitializeClass();
    return *s_ReflectionProbes;
}

ReflectionProbes* GetReflectionProbesPtr()
{
    return s_ReflectionProbes;
}

// A reference that resolves to null is ignored. Duplicates aren't looked for, so a caller must add
// a probe once: RemoveProbe takes out a single entry. The slot is assigned by the next
// UpdateSampleData.
void ReflectionProbes::AddProbe(PPtr<ReflectionProbe> probe)
{
    if (ReflectionProbe* added = probe)
        m_Probes.push_back(added);
}

void ReflectionProbes::RemoveProbe(PPtr<ReflectionProbe> probe)
{
    ReflectionProbe* removed = probe;
    if (removed == nullptr)
        return;
    removed->m_SampleSlot = -1;
    // The last probe fills the gap, so list order isn't kept: removing B from A, B, C, D leaves A,
    // D, C. The slot arrays aren't touched, so the others' slots still match them until the next
    // rebuild.
    auto found = std::find(m_Probes.begin(), m_Probes.end(), removed);
    if (found != m_Probes.end())
    {
        *found = m_Probes.back();
        m_Probes.pop_back();
    }
    // Queued jobs hold the raw pointer and would outlive the probe. This runs even if the probe
    // wasn't found in the list.
    PurgeJobsOf(m_ImmediateJobs, removed);
    PurgeJobsOf(m_SlicedJobs, removed);
}

// Compares addresses without dereferencing, so it can be asked about a probe that a job has
// removed meanwhile.
bool ReflectionProbes::IsActiveProbe(const ReflectionProbe* probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), probe) != m_Probes.end();
}

int ReflectionProbes::RealtimeReflectionProbeCount() const
{
    return int(std::count_if(m_Probes.begin(), m_Probes.end(),
                             [](const ReflectionProbe* p) { return p->GetMode() == ReflectionProbe::kProbeRealtime; }));
}

// Without quality settings, realtime probes count as switched off.
bool ReflectionProbes::IsRealtimeReflectionEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().realtimeReflectionProbes;
}

// The order matters. Scheduling comes first so that new jobs can run in this same call, and the
// slots are rebuilt before any job because rendering and presenting write to the arrays through
// m_SampleSlot.
void ReflectionProbes::Update()
{
    PROFILER_AUTO(gUpdateMarker);
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        device->BeginProfileEvent("ReflectionProbes.Update");
    ScheduleAutomaticRefresh();
    UpdateSampleData();
    UpdateRealtimeReflectionProbesTimesliced();
    if (device != nullptr)
        device->EndProfileEvent();
}

void ReflectionProbes::ScheduleAutomaticRefresh()
{
    // Scheduling may not change the list, but iterate a copy all the same:
    // a probe's render could disable another.
    dynamic_array<ReflectionProbe*> probes(m_Probes, kMemTempAlloc);
    for (ReflectionProbe* probe : probes)
    {
        // Both tests are needed: the refresh mode is a field of its own, which a baked or custom
        // probe can carry too.
        if (probe->GetRefreshMode() == ReflectionProbe::kRefreshPerFrame &&
            probe->GetMode() == ReflectionProbe::kProbeRealtime)
            probe->ScheduleRender(probe->GetTimeSlicingMode(), PPtr<RenderTexture>(), false);
    }
}

void ReflectionProbes::Schedule(ReflectionProbeJob::JobType type, ReflectionProbe* probe, int faceMask)
{
    if (probe == nullptr || !IsActiveProbe(probe))
        return;
    // Sliced jobs are appended unmerged, since one probe's render is a chain of several. Full
    // updates are limited to one waiting job per probe, as a second would only repeat the work.
    if (type != ReflectionProbeJob::kJobFullUpdate)
    {
        m_SlicedJobs.push_back(ReflectionProbeJob{probe, faceMask, type});
        return;
    }
    for (const ReflectionProbeJob& job : m_ImmediateJobs)
    {
        if (job.probe == probe && job.type == ReflectionProbeJob::kJobFullUpdate)
            return;
    }
    // Reached only when a full update is really queued; sliced jobs leave the flag alone.
    probe->m_RenderPending = true;
    m_ImmediateJobs.push_back(ReflectionProbeJob{probe, faceMask, type});
}

void ReflectionProbes::UpdateRealtimeReflectionProbesTimesliced()
{
    const bool enabled = IsRealtimeReflectionEnabled();
    m_RealtimeEnabledCache = enabled ? 1 : 0;
    // Returns before touching the queues, so jobs that wait while realtime probes are off run once
    // they are switched on again.
    if (!enabled)
        return;

    // A job may remove probes (and purge their jobs): run from a copy and
    // skip jobs whose probe has left the list meanwhile.
    dynamic_array<ReflectionProbeJob> immediate(kMemRenderer);
    // Swapping empties the member first, so a full update queued by a running job waits for the
    // next call and doesn't grow the array being walked.
    immediate.swap(m_ImmediateJobs);
    for (const ReflectionProbeJob& job : immediate)
    {
        if (IsActiveProbe(job.probe))
            job.Run(*this);
    }

    // One job per call spreads the cost over frames: eight queued jobs take eight updates, whether
    // they belong to one probe or to several.
    if (!m_SlicedJobs.empty())
    {
        // Copied and popped before it runs, because the job may remove a probe, and purging the
        // queue would invalidate a reference into it.
        const ReflectionProbeJob job = m_SlicedJobs.front();
        m_SlicedJobs.pop_front();
        if (IsActiveProbe(job.probe))
            job.Run(*this);
    }
}

void ReflectionProbes::RefreshAllRealtimeProbes()
{
    const int frame = GetTimeManagerPtr() != nullptr ? GetTimeManager().GetFrameCount() : 0;
    for (ReflectionProbe* probe : m_Probes)
    {
        // Cleared before Schedule, which sets it again on queuing the new job. Probes of every
        // mode are reset here, but only realtime ones get a job.
        probe->m_RenderPending = false;
        probe->ReleaseCachedRenderer();
        probe->m_TargetTexture = PPtr<RenderTexture>();
        if (probe->GetMode() == ReflectionProbe::kProbeRealtime)
            Schedule(ReflectionProbeJob::kJobFullUpdate, probe, ReflectionProbeJob::kAllFaces);
        probe->m_RenderId = frame;
    }
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe& probe, int faceMask)
{
    ProbeRenderer* renderer = probe.GetCachedRenderer();
    if (ReflectionBounces() != 1)
    {
        // Later bounces see the probes' current textures.
        renderer->Render(&probe, faceMask, probe.GetUseOcclusionCulling());
        return;
    }
    // With a single bounce, reflections must not show up in reflections, so every listed probe,
    // this one included, is turned black for the render.
    for (ReflectionProbe* listed : m_Probes)
        ForceProbeToUseTexture(*listed, nullptr);
    renderer->Render(&probe, faceMask, probe.GetUseOcclusionCulling());
    // Puts the real textures back. Without it the black ones would stay in use until the next
    // rebuild.
    UpdateSampleData();
}

// Blurs level 1 alone, limited to the masked faces, so the work can be spread over several jobs.
void ReflectionProbes::BlurProbeFaces(ReflectionProbe& probe, int faceMask)
{
    probe.GetCachedRenderer()->Convolve(true, faceMask, 1, 1, false);
}

void ReflectionProbes::BlurMipmapLevel(ReflectionProbe& probe, int level)
{
    probe.GetCachedRenderer()->Convolve(true, ReflectionProbeJob::kAllFaces, uint32_t(level), uint32_t(level), false);
}

void ReflectionProbes::BlurMipmapLevelsFrom(ReflectionProbe& probe, int level)
{
    // ~0u is the largest level number there is, so the range has no upper end of its own.
    probe.GetCachedRenderer()->Convolve(true, ReflectionProbeJob::kAllFaces, uint32_t(level), ~0u, true);
}

void ReflectionProbes::PresentProbe(ReflectionProbe& probe)
{
    // The result is handed over first because UpdateProbe reads the probe's texture. Rewriting the
    // slot shows it at once and not at the next Update; with slot -1 that step does nothing. The
    // release comes last, as any probe with the same key may then take the renderer.
    probe.UseRendererResult(probe.GetCachedRenderer());
    UpdateProbe(probe, probe.m_SampleSlot);
    probe.ReleaseCachedRenderer();
}

// Slot data.

void ReflectionProbes::UpdateSampleData()
{
    // Each array is reserved for the full count because the types aren't counted beforehand.
    // Resizing to zero keeps the memory, so rebuilding each frame seldom allocates.
    const size_t count = m_Probes.size();
    m_CubeBounds.reserve(count);
    m_CubeData.reserve(count);
    m_QuadPlanes.reserve(count);
    m_QuadData.reserve(count);
    m_CubeBounds.resize_uninitialized(0);
    m_CubeData.resize_uninitialized(0);
    m_QuadPlanes.resize_uninitialized(0);
    m_QuadData.resize_uninitialized(0);

    m_DefaultSample = GenerateDefaultSample();

    // Cubes and quads are numbered apart, each in its own arrays: cube, quad, cube get slots 0, 0,
    // 1. An empty entry is pushed first because UpdateProbe only writes to slots that already
    // exist.
    for (ReflectionProbe* probe : m_Probes)
    {
        int slot = -1;
        if (probe->GetType() == ReflectionProbe::kProbeTypeQuad)
        {
            slot = int(m_QuadData.size());
            m_QuadPlanes.push_back(QuadProbePlane());
            m_QuadData.push_back(QuadProbeData());
        }
        else if (probe->GetType() == ReflectionProbe::kProbeTypeCube)
        {
            slot = int(m_CubeData.size());
            m_CubeBounds.push_back(AABB());
            m_CubeData.push_back(CubeProbeData());
        }
        UpdateProbe(*probe, slot);
    }
}

void ReflectionProbes::UpdateProbe(ReflectionProbe& probe, int slot)
{
    // Returning here keeps the probe's stored slot as it was.
    if (slot == -1)
        return;
    probe.m_SampleSlot = slot;
    const Texture* texture = probe.GetTexture();
    const Vector4f decode = texture != nullptr ? DecodeValues(*texture, probe.GetIntensity()) : PlainDecodeValues();
    const Transform* transform = probe.GetTransformPtr();
    if (probe.GetType() == ReflectionProbe::kProbeTypeCube && size_t(slot) < m_CubeData.size())
    {
        m_CubeBounds[size_t(slot)] = probe.GetGlobalAABB();
        CubeProbeData& data = m_CubeData[size_t(slot)];
        data.texture = texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackCubeTextureID();
        data.hdrDecode = decode;
        data.position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        data.boxProjection = probe.GetBoxProjection() ? 1.0F : 0.0F;
        data.importance = probe.GetImportance();
    }
    else if (probe.GetType() == ReflectionProbe::kProbeTypeQuad && size_t(slot) < m_QuadData.size())
    {
        Matrix4x4f noScale;
        if (transform != nullptr)
            transform->GetLocalToWorldMatrixNoScale(noScale);
        else
            noScale.SetIdentity();
        // The axes have unit length and are divided by the scale, so a dot product with them
        // measures in quad units: at x scale 4 the axis has length 0.25, and a point 2 units along
        // it gives 0.5. A scale of 0 counts as 0.01, which avoids a division by zero.
        const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::one;
        QuadProbePlane& plane = m_QuadPlanes[size_t(slot)];
        plane.position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        plane.normal = noScale.GetAxisZ();
        QuadProbeData& data = m_QuadData[size_t(slot)];
        data.xAxis = noScale.GetAxisX() / std::max(scale.x, 0.01F);
        data.yAxis = noScale.GetAxisY() / std::max(scale.y, 0.01F);
        data.texture = texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackTextureID();
        data.hdrDecode = decode;
    }
}

// Overwrites just the texture and decode values in the slot; null selects black. The probe itself
// is unchanged, so UpdateSampleData undoes this.
void ReflectionProbes::ForceProbeToUseTexture(ReflectionProbe& probe, Texture* texture)
{
    const int slot = probe.m_SampleSlot;
    if (slot < 0)
        return;
    const Vector4f decode = texture != nullptr ? DecodeValues(*texture, probe.GetIntensity()) : PlainDecodeValues();
    if (probe.GetType() == ReflectionProbe::kProbeTypeCube && size_t(slot) < m_CubeData.size())
    {
        m_CubeData[size_t(slot)].texture = texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackCubeTextureID();
        m_CubeData[size_t(slot)].hdrDecode = decode;
    }
    else if (probe.GetType() == ReflectionProbe::kProbeTypeQuad && size_t(slot) < m_QuadData.size())
    {
        m_QuadData[size_t(slot)].texture = texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackTextureID();
        m_QuadData[size_t(slot)].hdrDecode = decode;
    }
}

// Default texture.

void ReflectionProbes::SetDefaultTexture(PPtr<Texture> texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    // The default sample is generated there, so the new texture takes effect now and not at the
    // next Update.
    UpdateSampleData();
}

Texture* ReflectionProbes::GetDefaultTexture() const
{
    if (Texture* texture = m_DefaultTexture)
        return texture;
    return builtintex::GetBlackCube();
}

// With no texture set, this uses the black cube's own values with the default intensity, where
// GenerateDefaultSample takes the plain ones.
Vector4f ReflectionProbes::CalculateHDRDecodeValuesForDefaultTexture() const
{
    if (const Texture* texture = m_DefaultTexture)
        return DecodeValues(*texture, m_DefaultIntensity);
    if (const Texture* black = builtintex::GetBlackCube())
        return DecodeValues(*black, m_DefaultIntensity);
    return PlainDecodeValues();
}

ReflectionSample ReflectionProbes::GenerateDefaultSample() const
{
    ReflectionSample sample;
    const Texture* texture = m_DefaultTexture;
    const Vector4f decode = texture != nullptr ? DecodeValues(*texture, m_DefaultIntensity) : PlainDecodeValues();
    const TextureID id = texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackCubeTextureID();
    for (ReflectionSampleEntry* entry : {&sample.first, &sample.second})
    {
        // The infinite extent makes the box hold every position. Both entries are the same, so any
        // blend between them gives the default texture.
        entry->box = AABB(Vector3f::zero, Vector3f::infinityVec);
        entry->texture = id;
        entry->hdrDecode = decode;
    }
    return sample;
}

// Renderer pool, render textures and the probe camera.

ProbeRenderer* ReflectionProbes::AcquireRenderer(ReflectionProbe& probe)
{
    const ProbeRendererKey key = RendererKeyFor(probe);
    for (ProbeRenderer* renderer : m_RendererPool)
    {
        // The textures are engine objects and can be destroyed apart from their record, so a free
        // renderer with a matching key is passed over if either is gone.
        if (renderer->free && renderer->key == key && renderer->GetRenderTarget() != nullptr &&
            renderer->GetScratch() != nullptr)
        {
            renderer->free = false;
            return renderer;
        }
    }
    const bool mips = IsSmoothnessSupported();
    // Target and scratch are made with the same settings, so they match in size, format and mips.
    ProbeRenderer* renderer =
        NORVO_NEW(ProbeRenderer, kMemRenderer)(AllocateRenderTexture(probe, mips), AllocateRenderTexture(probe, mips));
    renderer->key = key;
    m_RendererPool.push_back(renderer);
    return renderer;
}

// Only marks the record as free. The pool still owns it and deletes it with the manager, so a
// released pointer mustn't be used further: AcquireRenderer may already have given it to another
// probe.
void ReflectionProbes::ReleaseRenderer(ProbeRenderer* renderer)
{
    if (renderer != nullptr)
        renderer->free = true;
}

RenderTexture* ReflectionProbes::AllocateRenderTexture(const ReflectionProbe& probe, bool mips)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>(kAwakeCreatedByCode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kReflectionProbesHiddenDontSave);
    if (const Norvo::GameObject* gameObject = probe.GetGameObjectPtr())
        texture->SetName(gameObject->GetName());
    const int size = probe.GetRenderTextureResolution();
    texture->SetWidth(size);
    texture->SetHeight(size);
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        texture->SetColorFormat(probe.GetHDR() ? device->GetDefaultHDRRTFormat() : device->GetDefaultRTFormat());
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(probe.GetType() == ReflectionProbe::kProbeTypeQuad ? kTexDim2D : kTexDimCUBE);
    // Conversion applies only to LDR textures in linear space; HDR ones hold linear values
    // already.
    texture->SetSRGBReadWrite(GetActiveColorSpace() == kColorSpaceLinear && !probe.GetHDR());
    texture->SetMipMap(mips);
    // The mip levels are filled by the blur jobs; generating them automatically could overwrite
    // the blurred ones.
    texture->SetGenerateMips(false);
    texture->Create();
    texture->AwakeFromLoad(kAwakeCreatedByCode);
    return texture;
}

// Decides whether probe textures get mips, which are of use only if a shader can pick the level it
// samples. OpenGL ES 2.0 has a capability of its own for this; elsewhere the shader level must be
// above 20, so 20 fails and 30 passes.
bool ReflectionProbes::IsSmoothnessSupported()
{
    GfxDevice* device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20)
        return caps.gles.hasShaderTextureLod;
    return caps.graphicsShaderLevel > 20;
}

Camera* ReflectionProbes::GetCamera()
{
    // The reference resolves to null once the camera is destroyed, and a new one is then made.
    if (Camera* camera = m_ProbeCamera)
        return camera;
    // ProbeFixture counts rendered faces by this camera name, so the two strings must change
    // together.
    Norvo::GameObject& gameObject =
        CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kReflectionProbesHiddenDontSave, "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(gameObject.QueryComponentImplementation(Camera::kClassID));
    // Disabled so that it doesn't render with the ordinary cameras, only when a probe asks it to.
    if (camera != nullptr)
        camera->SetEnabled(false);
    m_ProbeCamera = camera;
    return camera;
}

// Lets clean-up code find the camera without making one just to destroy it.
Camera* ReflectionProbes::GetProbeCameraIfCreated() const
{
    return m_ProbeCamera;
}
