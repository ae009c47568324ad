#pragma once
// GPU timing of profiled frames: every GPU sample point issues a device
// timer query under the thread's innermost open sample; the finished frame
// reads them back into microseconds. The graphics layer installs the
// device; without one (or without timer queries) nothing is sampled.
#include "Runtime/Core/Hook.h"
#include "Runtime/Profiler/ProfilerSample.h"

#include <cstdint>
#include <vector>

// The device's timer queries as the profiler sees them; a query is opaque.
class GPUProfilerDevice
{
public:
    virtual ~GPUProfilerDevice() = default;
    // Supported and not marked unusable.
    virtual bool HasTimerQueries() = 0;
    virtual void* CreateTimerQuery() = 0;
    virtual void DeleteTimerQuery(void* query) = 0;
    virtual void Measure(void* query) = 0;
    // Nanoseconds since the previous query; all ones while not ready, all
    // ones minus one when it cannot be measured.
    virtual uint64_t GetElapsed(void* query, uint32_t flags) = 0;
    virtual void BeginTimerQueries() = 0;
    virtual void EndTimerQueries() = 0;
    // An active VR device that paces frames itself.
    virtual bool VRDisablesVSync() = 0;
};

// Installed by the graphics layer.
extern HookSlot<GPUProfilerDevice*> gGPUProfilerDeviceHook;

namespace GPUProfiler
{
    enum : uint32_t
    {
        kWaitForGPU = 1,
        kWaitForRenderThread = 2,
        kUnknownTime = 0xFFFFFFFF
    };

    // Main thread, at the frame's start and end.
    void BeginFrame();
    void EndFrame();
    bool IsCollectingThisFrame();
    // On the thread that issues the GPU work.
    void GPUTimeSample();

    // False when the device has no timer queries (nothing read). Without
    // waitForAll a query whose result is not ready stays for a later call.
    bool CollectGPUTime(std::vector<ProfilerData::GPUTime>& samples, bool waitForAll);
    // The frame's GPU time in microseconds (0 without timer queries).
    int ComputeGPUTime(std::vector<ProfilerData::GPUTime>& samples);
    // Gives every held query back to the pool; the times stay.
    void ClearTimerQueries(std::vector<ProfilerData::GPUTime>& samples);

    // The pool the samples' queries come from and go back to.
    void* AllocTimerQuery();
    void ReleaseTimerQuery(void* query);
    // Deletes every pooled query (before the device goes away).
    void FreeAllTimerQueries();
    size_t GetPooledQueryCount();
}

// A GPU sample point at this place of the command stream; nothing unless
// the frame collects GPU times.
void gpu_time_sample();

// The GPU section stamped on new samples; passes set and restore it.
extern int g_CurrentGPUSection;

// Stamps a pass's GPU samples with its section until the scope ends.
class ScopedGPUSection
{
public:
    explicit ScopedGPUSection(int section) : m_Saved(g_CurrentGPUSection) { g_CurrentGPUSection = section; }
    ~ScopedGPUSection() { g_CurrentGPUSection = m_Saved; }
    ScopedGPUSection(const ScopedGPUSection&) = delete;
    ScopedGPUSection& operator=(const ScopedGPUSection&) = delete;

private:
    int m_Saved;
};
