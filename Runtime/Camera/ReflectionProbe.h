#pragma once
// One reflection probe in a scene: a box around a point from which the
// objects inside take their specular reflections. The texture is baked,
// custom or rendered at run time; scheduling, time slicing and the choice of
// probes per object belong to the ReflectionProbes manager, drawing and
// filtering to ProbeRenderer.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

class ProbeRenderer;
class RenderTexture;
class ReflectionProbes;
class Texture;
class Transform;

class ReflectionProbe : public Behaviour
{
    DECLARE_OBJECT_CLASS(ReflectionProbe, Behaviour, 215)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Type
    {
        kProbeTypeCube = 0,
        kProbeTypeQuad = 1
    };
    enum Mode
    {
        kProbeBaked = 0,
        kProbeRealtime = 1,
        kProbeCustom = 2
    };
    enum RefreshMode
    {
        kRefreshWhenLoaded = 0,
        kRefreshPerFrame = 1,
        kRefreshByScript = 2
    };
    enum TimeSlicingMode
    {
        kSliceAllFaces = 0,
        kSliceFacePerFrame = 1,
        kSliceNone = 2
    };

    ReflectionProbe(MemLabelId label, ObjectCreationMode mode);
    ~ReflectionProbe() override;

    static void InitializeClass() {}
    static void CleanupClass() {}
    void ThreadedCleanup() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // What the probe provides now, by its mode; null for an unknown mode.
    PPtr<Texture> GetTexture() const;

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode);
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode);
    int GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int mode) { m_TimeSlicingMode = mode; }
    int GetResolution() const { return m_Resolution; }
    // Takes effect for render textures made afterwards.
    void SetResolution(int resolution) { m_Resolution = resolution; }
    // The resolution the render textures use: no larger than the device's
    // largest cube (quad probes: 2D) texture.
    int GetRenderTextureResolution() const;
    PPtr<Texture> GetBakedTexture() const { return m_BakedTexture; }
    void SetBakedTexture(PPtr<Texture> texture);
    PPtr<Texture> GetCustomBakedTexture() const { return m_CustomBakedTexture; }
    void SetCustomBakedTexture(PPtr<Texture> texture);
    // Asks for a full update of a realtime probe.
    void SetProbeDirty();

    int GetImportance() const { return m_Importance; }
    void SetImportance(int importance) { m_Importance = importance; }
    const Vector3f& GetBoxSize() const { return m_BoxSize; }
    void SetBoxSize(const Vector3f& size) { m_BoxSize = size; }
    const Vector3f& GetBoxOffset() const { return m_BoxOffset; }
    void SetBoxOffset(const Vector3f& offset) { m_BoxOffset = offset; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float value) { m_NearClip = value; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float value) { m_FarClip = value; }
    float GetShadowDistance() const { return m_ShadowDistance; }
    void SetShadowDistance(float value) { m_ShadowDistance = value; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    float GetIntensity() const { return m_IntensityMultiplier; }
    void SetIntensity(float intensity) { m_IntensityMultiplier = intensity; }
    float GetBlendDistance() const { return m_BlendDistance; }
    void SetBlendDistance(float distance) { m_BlendDistance = distance; }
    int GetUpdateFrequency() const { return m_UpdateFrequency; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetBoxProjection() const { return m_BoxProjection; }
    void SetBoxProjection(bool value) { m_BoxProjection = value; }
    bool GetRenderDynamicObjects() const { return m_RenderDynamicObjects; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    void SetUseOcclusionCulling(bool value) { m_UseOcclusionCulling = value; }

    // Queues a render (target may be null: the probe's own texture) and
    // returns its id; a pending render is kept unless forced.
    int ScheduleRender(int timeSlicingMode, PPtr<RenderTexture> target, bool force);
    bool IsFinishedRendering(int renderId) const { return m_LastFinishedFrame >= renderId; }
    static int GetTimeSlicedJobCountPerProbe() { return 8; }

    Vector4f CalculateHDRDecodeValues() const;
    // The world box: position plus offset, half the absolute size; rotation
    // and scale play no part.
    Vector3f GetGlobalCenter() const;
    Vector3f GetGlobalExtents() const;
    AABB GetGlobalAABB() const { return AABB(GetGlobalCenter(), GetGlobalExtents()); }

    // The pooled renderer of the render in progress, acquired on first use.
    ProbeRenderer* GetCachedRenderer();
    void ReleaseCachedRenderer();
    // Presents a finished render into the target or the probe's own texture.
    void UseRendererResult(ProbeRenderer* renderer);
    void ClearRenderTextures();

    bool IsRenderPending() const { return m_RenderPending; }
    int GetRenderId() const { return m_RenderId; }
    int GetLastFinishedFrame() const { return m_LastFinishedFrame; }
    int GetSampleSlot() const { return m_SampleSlot; }
    RenderTexture* GetRealtimeTexture() const { return m_RealtimeTexture; }
    Transform* GetTransformPtr() const;

private:
    friend class ReflectionProbes;

    // A full update when the probe is realtime and listed.
    void ScheduleFullUpdateIfRealtime();
    void DestroyRealtimeTexture();

    int m_Type;
    int m_Mode;
    int m_RefreshMode;
    int m_TimeSlicingMode;
    int m_Resolution;
    int m_UpdateFrequency;
    int m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    uint32_t m_CullingMask;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_RenderDynamicObjects;
    bool m_UseOcclusionCulling;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

    // Run time only.
    bool m_RenderPending;
    int m_LastFinishedFrame;
    int m_RenderId;
    int m_SampleSlot;
    RenderTexture* m_RealtimeTexture;
    ProbeRenderer* m_CachedRenderer;
    PPtr<RenderTexture> m_TargetTexture;
    bool m_RealtimeTextureValid;
};

void RegisterClass_ReflectionProbe();
