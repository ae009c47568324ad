/*
 * Holds the settings and run time state of one reflection probe and turns requests for a new image
 * into jobs for the shared ReflectionProbes manager. ScheduleRender queues the jobs and marks a
 * sliced render as pending; the pooled renderer is kept between them, and UseRendererResult copies
 * its image into the caller's target or the probe's own texture and ends the pending state. Render
 * ids are frame numbers, so a render counts as finished once the last finished frame has reached
 * its id. Leaving the manager gives up the probe's own texture and its renderer.
 */
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Gives 0 without a time manager; ids and finished frames then are both 0, and a presented
    // render still counts as finished.
    int CurrentFrame()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }

    // The format is checked against the table's bounds before it is used as an index. No device or
    // a format out of range counts as unsupported.
    bool DeviceSupportsHDRRenderTextures()
    {
        GfxDevice* device = GetGfxDevice();
        if (device == nullptr)
            return false;
        const int format = device->GetDefaultHDRRTFormat();
        return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount &&
               GetGraphicsCaps().supportsRenderTextureFormat[format];
    }
}

// The settings repeat those in Reset, so a changed default belongs in both places. The last
// finished frame starts at -9999, below the initial render id of -1, so a probe that never
// rendered does not report that id as finished. A sample slot of -1 means none.
ReflectionProbe::ReflectionProbe(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Type(kProbeTypeCube), m_Mode(kProbeBaked), m_RefreshMode(kRefreshWhenLoaded),
      m_TimeSlicingMode(kSliceAllFaces), m_Resolution(128), m_UpdateFrequency(0), m_Importance(1),
      m_BoxSize(10.0F, 10.0F, 10.0F), m_BoxOffset(0.0F, 0.0F, 0.0F), m_NearClip(0.3F), m_FarClip(1000.0F),
      m_ShadowDistance(100.0F), m_ClearFlags(1), m_BackGroundColor(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 0.0F),
      m_CullingMask(0xFFFFFFFFu), m_IntensityMultiplier(1.0F), m_BlendDistance(1.0F), m_HDR(true), m_BoxProjection(false),
      m_RenderDynamicObjects(false), m_UseOcclusionCulling(true), m_RenderPending(false), m_LastFinishedFrame(-9999),
      m_RenderId(-1), m_SampleSlot(-1), m_RealtimeTexture(nullptr), m_CachedRenderer(nullptr),
      m_RealtimeTextureValid(false)
{
}

// The realtime texture is owned by the probe. The renderer is only borrowed and goes back to the
// pool through ReleaseCachedRenderer.
ReflectionProbe::~ReflectionProbe()
{
    DestroyRealtimeTexture();
}

// Restores the stored settings and the render id; the pending flag, sample slot, realtime texture
// and cached renderer are left as they are.
void ReflectionProbe::Reset()
{
    Super::Reset();
    m_Type = kProbeTypeCube;
    m_Mode = kProbeBaked;
    m_RefreshMode = kRefreshWhenLoaded;
    m_TimeSlicingMode = kSliceAllFaces;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f::one * 10.0F;
    m_BoxOffset = Vector3f::zero;
    m_NearClip = 0.3F;
    m_FarClip = 1000.0F;
    m_ShadowDistance = 100.0F;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 0.0F);
    m_CullingMask = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0F;
    m_BlendDistance = 1.0F;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_CustomBakedTexture = PPtr<Texture>();
    m_BakedTexture = PPtr<Texture>();
    m_RenderId = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Resolution < 2)
        m_Resolution = 2;
    if (m_UpdateFrequency < 0)
        m_UpdateFrequency = 0;
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // replaced by the limit too. The shadow and far distances below do the same.
    if (!(m_NearClip > 0.01F))
        m_NearClip = 0.01F;
    if (!(m_ShadowDistance > 0.0F))
        m_ShadowDistance = 0.0F;
    // Comes after the near plane is clamped, because it builds on the result: near 0.5 with far
    // 0.2 gives a far plane of 0.50001.
    if (!(m_FarClip > m_NearClip + 1e-5F))
        m_FarClip = m_NearClip + 1e-5F;
    if (m_IntensityMultiplier < 0.0F)
        m_IntensityMultiplier = 0.0F;
    if (m_BlendDistance < 0.0F)
        m_BlendDistance = 0.0F;
}

void ReflectionProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A probe refreshed by script waits for an explicit request instead of rendering on load.
    if (m_RefreshMode != kRefreshByScript)
        ScheduleFullUpdateIfRealtime();
    // Only realtime probes render into such a texture, so others keep the flag. The setting itself
    // is changed, so the probe is also written back without HDR.
    if (m_Mode == kProbeRealtime && m_HDR && !DeviceSupportsHDRRenderTextures())
    {
        WarningString("HDR Render Texture not supported, disabling HDR on reflection probe.");
        m_HDR = false;
    }
}

int ReflectionProbe::GetRenderTextureResolution() const
{
    // A damaged file could ask for a size no device can allocate.
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With a limit of 2048 a stored 4096 gives 2048, while m_Resolution keeps 4096. A limit of 0
    // or less counts as unknown and caps nothing.
    const int largest = m_Type == kProbeTypeQuad ? caps.maxTextureSize : caps.maxCubemapSize;
    return largest > 0 ? std::min(m_Resolution, largest) : m_Resolution;
}

PPtr<Texture> ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
    case kProbeBaked:
        return m_BakedTexture;
    case kProbeRealtime:
        // Both tests matter: the flag says that an image was presented, but a render into a
        // caller's target destroys the texture without clearing the flag. Until there is an image,
        // the black cube is given out.
        if (m_RealtimeTexture != nullptr && m_RealtimeTextureValid)
            return PPtr<Texture>(m_RealtimeTexture);
        return PPtr<Texture>(builtintex::GetBlackCube());
    case kProbeCustom:
        return m_CustomBakedTexture;
    default:
        ErrorString(Format("Unknown probe mode: %d", m_Mode));
        return PPtr<Texture>();
    }
}

// The common gate for the setters: a baked or custom probe, or one the manager does not list,
// queues nothing.
void ReflectionProbe::ScheduleFullUpdateIfRealtime()
{
    ReflectionProbes& manager = GetReflectionProbes();
    if (m_Mode == kProbeRealtime && manager.IsActiveProbe(this))
        manager.Schedule(ReflectionProbeJob::kJobFullUpdate, this, ReflectionProbeJob::kAllFaces);
}

void ReflectionProbe::SetMode(int mode)
{
    if (m_Mode == mode)
        return;
    // Stored before scheduling, which reads m_Mode: a change to realtime queues an update, a
    // change away from it does not.
    m_Mode = mode;
    ScheduleFullUpdateIfRealtime();
}

// Any change asks for one update, even a change to refreshing by script.
void ReflectionProbe::SetRefreshMode(int mode)
{
    if (m_RefreshMode == mode)
        return;
    m_RefreshMode = mode;
    ScheduleFullUpdateIfRealtime();
}

void ReflectionProbe::SetProbeDirty()
{
    ScheduleFullUpdateIfRealtime();
}

void ReflectionProbe::SetBakedTexture(PPtr<Texture> texture)
{
    if (m_BakedTexture == texture)
        return;
    m_BakedTexture = texture;
    ScheduleFullUpdateIfRealtime();
    // Called after the new texture is stored, and in every mode, unlike the update above, which
    // only a realtime probe gets. The slot passed may be -1.
    GetReflectionProbes().UpdateProbe(*this, m_SampleSlot);
}

void ReflectionProbe::SetCustomBakedTexture(PPtr<Texture> texture)
{
    if (m_CustomBakedTexture == texture)
        return;
    m_CustomBakedTexture = texture;
    ScheduleFullUpdateIfRealtime();
    GetReflectionProbes().UpdateProbe(*this, m_SampleSlot);
}

int ReflectionProbe::ScheduleRender(int timeSlicingMode, PPtr<RenderTexture> target, bool force)
{
    // A pending render for another target would be reported finished while
    // the caller's target stays empty: that request starts anew instead.
    if (m_RenderPending && !force && target == m_TargetTexture)
        return m_RenderId;
    ReflectionProbes& manager = GetReflectionProbes();
    // Lowered before the branches because the unsliced path does not raise it again; left set, it
    // would make the next request for the same target return early.
    m_RenderPending = false;
    // A render in progress is dropped; its renderer goes back to the pool
    // so that repeated forced renders do not grow it.
    ReleaseCachedRenderer();
    m_TargetTexture = target;
    // Without slicing a single full update job is queued, and only for a realtime probe; the
    // pending flag stays down.
    if (timeSlicingMode == kSliceNone)
    {
        if (m_Mode == kProbeRealtime)
            manager.Schedule(ReflectionProbeJob::kJobFullUpdate, this, ReflectionProbeJob::kAllFaces);
    }
    else
    {
        if (manager.IsActiveProbe(this))
        {
            if (timeSlicingMode == kSliceFacePerFrame)
            {
                // One job per face, each with one bit set: face 0 gives mask 1, face 5 gives 32.
                // With the two blur jobs that makes the 8 of GetTimeSlicedJobCountPerProbe.
                for (int face = 0; face < 6; ++face)
                    manager.Schedule(ReflectionProbeJob::kJobRenderFaces, this, 1 << face);
            }
            else
                manager.Schedule(ReflectionProbeJob::kJobRenderFaces, this, ReflectionProbeJob::kAllFaces);
            // Queued behind the face jobs, since the blur works on the faces they draw, and the
            // rest of the blur on the first blurred mip.
            manager.Schedule(ReflectionProbeJob::kJobBlurFirstMip, this, ReflectionProbeJob::kAllFaces);
            manager.Schedule(ReflectionProbeJob::kJobBlurRestAndPresent, this, ReflectionProbeJob::kAllFaces);
        }
        m_RenderPending = true;
    }
    // A render asked for in frame 120 and presented in frame 127 is finished, because 127 >= 120.
    m_RenderId = CurrentFrame();
    return m_RenderId;
}

Vector4f ReflectionProbe::CalculateHDRDecodeValues() const
{
    if (const Texture* texture = GetTexture())
    {
        // Outside linear colour space the texture is treated as linear, so its stored colour space
        // has no part in the decode values.
        const TextureColorSpace space =
            GetActiveColorSpace() == kColorSpaceLinear ? texture->GetStoredColorSpace() : kTexColorSpaceLinear;
        return GetUploadedTextureDecodeValuesWithIntensity(texture->GetDimension(), texture->GetUsageMode(), space,
                                                           m_IntensityMultiplier);
    }
    // Reached when a baked or custom probe has no texture, or the mode is unknown; the intensity
    // is not applied here.
    return GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
}

Transform* ReflectionProbe::GetTransformPtr() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
}

// The offset is added along the world axes: position (1, 2, 3) and offset (0, 1, 0) give (1, 3,
// 3). Without a transform the offset alone is the centre.
Vector3f ReflectionProbe::GetGlobalCenter() const
{
    const Transform* transform = GetTransformPtr();
    return (transform != nullptr ? transform->GetPosition() : Vector3f::zero) + m_BoxOffset;
}

// The absolute value keeps the extents from turning negative: a size of (-10, 4, 2) gives (5, 2,
// 1).
Vector3f ReflectionProbe::GetGlobalExtents() const
{
    return Vector3f(std::fabs(m_BoxSize.x), std::fabs(m_BoxSize.y), std::fabs(m_BoxSize.z)) * 0.5F;
}

// Acquired once and kept, so that the jobs of one render share the same renderer and the faces it
// has drawn so far.
ProbeRenderer* ReflectionProbe::GetCachedRenderer()
{
    if (m_CachedRenderer == nullptr)
        m_CachedRenderer = GetReflectionProbes().AcquireRenderer(*this);
    return m_CachedRenderer;
}

// Called even when no renderer is held, as at each new schedule, so ReleaseRenderer has to accept
// null. Clearing the pointer makes the next use acquire one again.
void ReflectionProbe::ReleaseCachedRenderer()
{
    ReflectionProbes::ReleaseRenderer(m_CachedRenderer);
    m_CachedRenderer = nullptr;
}

void ReflectionProbe::DestroyRealtimeTexture()
{
    if (m_RealtimeTexture != nullptr)
        DestroySingleObject(m_RealtimeTexture);
    m_RealtimeTexture = nullptr;
}

// Ends a render but does not give the renderer back; that is left to ReleaseCachedRenderer.
void ReflectionProbe::UseRendererResult(ProbeRenderer* renderer)
{
    RenderTexture* result = renderer != nullptr ? renderer->GetRenderTarget() : nullptr;
    if (RenderTexture* target = m_TargetTexture)
    {
        // Blending the result with itself amounts to a copy into the target.
        CubemapGPUBlend(result, result, 1.0F, target);
        // The image went to the caller, so the probe's own texture is given up; a realtime probe
        // shows the black cube until it renders for itself again.
        DestroyRealtimeTexture();
        // A render into the caller's target ends like any other, so that it
        // is reported finished and later renders are not blocked.
        m_TargetTexture = PPtr<RenderTexture>();
    }
    else
    {
        // Made on the first render of its own and reused afterwards, so a changed resolution does
        // not reach a texture that already exists.
        if (m_RealtimeTexture == nullptr)
            m_RealtimeTexture = ReflectionProbes::AllocateRenderTexture(*this, ReflectionProbes::IsSmoothnessSupported());
        CubemapGPUBlend(result, result, 1.0F, m_RealtimeTexture);
        m_RealtimeTextureValid = true;
    }
    m_RenderPending = false;
    m_LastFinishedFrame = CurrentFrame();
}

void ReflectionProbe::ClearRenderTextures()
{
    DestroyRealtimeTexture();
    ReleaseCachedRenderer();
    m_RealtimeTextureValid = false;
    // Has to follow the destruction and the cleared flag: GetTexture then gives a realtime probe
    // the black cube, and the manager's slot is moved off the destroyed texture.
    if (m_SampleSlot != -1)
        GetReflectionProbes().ForceProbeToUseTexture(*this, GetTexture());
}

void ReflectionProbe::AddToManager()
{
    GetReflectionProbes().AddProbe(PPtr<ReflectionProbe>(this));
}

// Also gives up the texture and the renderer, so a realtime probe taken off the list has no image
// until it is rendered again.
void ReflectionProbe::RemoveFromManager()
{
    GetReflectionProbes().RemoveProbe(PPtr<ReflectionProbe>(this));
    ClearRenderTextures();
}

// The order of the calls is the stored layout, so new fields need a new version. Run time state is
// not stored. The intensity of a version 1 form is converted at the end, once its value has been
// read.
template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    StoredCullingMask cullingMask{m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    // Pads after the four flags, so that the texture references start at an aligned offset.
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");

    // Version 1 stored the intensity in linear space.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
}

IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)

void ReflectionProbe::RegisterClass()
{
    RegisterObjectClass<ReflectionProbe>(kClassSealed);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(ReflectionProbe)
