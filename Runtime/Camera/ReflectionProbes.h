#pragma once
// The one manager of the scenes' reflection probes. It lists the enabled
// probes, renders realtime ones in time slices (one sliced job a frame, full
// updates all at once), keeps per-slot data packed for the per-object
// look-up, and answers, for an object's bounds, which one or two probes light
// it and with which weight; with no probe that applies the answer is the
// default sample built from the scene's default reflection cubemap. Main
// thread only.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <deque>

class Camera;
class ProbeRenderer;
class ReflectionProbe;
class RenderTexture;
class Texture;
class Transform;

enum ReflectionProbeUsage
{
    kProbeUsageNone = 0,
    kProbeUsageBlend = 1,
    kProbeUsageBlendWithDefault = 2,
    kProbeUsageSingle = 3
};

class ReflectionProbes;

struct ReflectionProbeJob
{
    enum JobType
    {
        kJobRenderFaces = 0,
        kJobBlurFirstMip = 1,
        kJobBlurRestAndPresent = 2,
        kJobFullUpdate = 3
    };

    // The face mask of all six faces.
    static constexpr int kAllFaces = 63;

    ReflectionProbe* probe;
    // Bit i for cube face i.
    int faceMask;
    JobType type;

    void Run(ReflectionProbes& manager) const;
};

struct CubeProbeData
{
    TextureID texture;
    Vector4f hdrDecode;
    Vector3f position;
    float boxProjection;
    int32_t importance;
};

struct QuadProbePlane
{
    Vector3f position;
    Vector3f normal;
};

struct QuadProbeData
{
    // The world axes divided by the lossy scale on them.
    Vector3f xAxis;
    Vector3f yAxis;
    TextureID texture;
    Vector4f hdrDecode;
};

// One entry of GetClosestProbes.
struct ReflectionProbeBlendInfo
{
    ReflectionProbe* probe;
    float weight;
};

class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // The render settings' class set-up creates and destroys the manager.
    static void InitializeClass();
    static void CleanupClass();

    // Probe list.
    void AddProbe(PPtr<ReflectionProbe> probe);
    void RemoveProbe(PPtr<ReflectionProbe> probe);
    bool IsActiveProbe(const ReflectionProbe* probe) const;
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    // Once a frame: per-frame probes are rescheduled, the slots rebuilt,
    // then every full update and one time-sliced job run.
    void Update();
    void ScheduleAutomaticRefresh();
    // Full updates join the immediate jobs once per probe, every other job
    // the back of the time-sliced queue; nothing for an unlisted probe.
    void Schedule(ReflectionProbeJob::JobType type, ReflectionProbe* probe, int faceMask);
    void RefreshAllRealtimeProbes();
    size_t GetPendingJobCount() const { return m_ImmediateJobs.size() + m_SlicedJobs.size(); }
    int RealtimeReflectionProbeCount() const;
    static bool IsRealtimeReflectionEnabled();

    // The work of the jobs.
    void RenderProbeFaces(ReflectionProbe& probe, int faceMask);
    void BlurProbeFaces(ReflectionProbe& probe, int faceMask);
    void BlurMipmapLevel(ReflectionProbe& probe, int level);
    void BlurMipmapLevelsFrom(ReflectionProbe& probe, int level);
    void PresentProbe(ReflectionProbe& probe);

    // Slot data.
    void UpdateSampleData();
    void UpdateProbe(ReflectionProbe& probe, int slot);
    // Points the probe's slot at the texture (null: the black one).
    void ForceProbeToUseTexture(ReflectionProbe& probe, Texture* texture);
    size_t GetCubeSlotCount() const { return m_CubeBounds.size(); }
    const dynamic_array<AABB>& GetCubeBounds() const { return m_CubeBounds; }
    const dynamic_array<CubeProbeData>& GetCubeData() const { return m_CubeData; }
    const dynamic_array<QuadProbePlane>& GetQuadPlanes() const { return m_QuadPlanes; }
    const dynamic_array<QuadProbeData>& GetQuadData() const { return m_QuadData; }

    // A null default texture stands for the built-in black cube.
    void SetDefaultTexture(PPtr<Texture> texture, float intensity);
    // The default texture when it resolves, else the black cube (null
    // before the built-in textures exist).
    Texture* GetDefaultTexture() const;
    float GetDefaultIntensity() const { return m_DefaultIntensity; }
    Vector4f CalculateHDRDecodeValuesForDefaultTexture() const;
    ReflectionSample GetDefaultSample() const { return m_DefaultSample; }

    // The sample for an object's bounds, its probe anchor and its usage.
    void GetSample(const AABB& worldBounds, PPtr<Transform> anchor, int usage, ReflectionSample& sample) const;
    // The same for a queued render node: samplingBounds as adjusted for its
    // anchor when it was queued; anchorSlot all bits set for none.
    void GetSample(const AABB& worldBounds, const AABB& samplingBounds, uint32_t anchorSlot, int32_t anchorImportance,
                   int usage, ReflectionSample& sample) const;
    // The probes that light the bounds, with their weights (script bindings).
    void GetClosestProbes(const AABB& bounds, Transform* anchor, int usage,
                          dynamic_array<ReflectionProbeBlendInfo>& result) const;

    // Renderer pool and render textures.
    ProbeRenderer* AcquireRenderer(ReflectionProbe& probe);
    static void ReleaseRenderer(ProbeRenderer* renderer);
    const dynamic_array<ProbeRenderer*>& GetRendererPool() const { return m_RendererPool; }
    static RenderTexture* AllocateRenderTexture(const ReflectionProbe& probe, bool mips);
    static bool IsSmoothnessSupported();
    // The hidden camera probes render with, made on first use.
    Camera* GetCamera();
    Camera* GetProbeCameraIfCreated() const;

private:
    ReflectionSample GenerateDefaultSample() const;
    void UpdateRealtimeReflectionProbesTimesliced();
    void FillEntry(uint32_t slot, ReflectionSampleEntry& entry) const;

    PPtr<Texture> m_DefaultTexture;
    float m_DefaultIntensity;
    PPtr<Camera> m_ProbeCamera;
    dynamic_array<ReflectionProbe*> m_Probes;
    int m_RealtimeEnabledCache;
    dynamic_array<ProbeRenderer*> m_RendererPool;
    dynamic_array<ReflectionProbeJob> m_ImmediateJobs;
    std::deque<ReflectionProbeJob> m_SlicedJobs;
    dynamic_array<AABB> m_CubeBounds;
    dynamic_array<CubeProbeData> m_CubeData;
    dynamic_array<QuadProbePlane> m_QuadPlanes;
    dynamic_array<QuadProbeData> m_QuadData;
    ReflectionSample m_DefaultSample;
};

// Created on first use when the class set-up has not run.
ReflectionProbes& GetReflectionProbes();
// Null before the class set-up and after the clean-up.
ReflectionProbes* GetReflectionProbesPtr();
