/*
 * Connects the GPU profiler to the graphics device's timer queries through one static object,
 * installed in the profiler's hook. Its calls look up the current device or work on a query that
 * device made.
 */
#include "Runtime/Application/ProfilerGPUTimerDevice.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxTimerQuery.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/VR/VRDeviceInterface.h"

namespace
{
    // Every call reaches the current device, so a device change needs no
    // reinstall; the queries must go before their device does (CleanupGfx).
    class CurrentDeviceTimers : public GPUProfilerDevice
    {
    public:
        bool HasTimerQueries() override
        {
            const GraphicsCaps& caps = GetGraphicsCaps();
            return IsGfxDevice() && caps.supportsTimerQuery && !caps.buggyTimerQuery;
        }
        // Returns null without a device; Measure and GetElapsed use the query unchecked and need a
        // real one.
        void* CreateTimerQuery() override { return IsGfxDevice() ? GetGfxDevice()->CreateTimerQuery() : nullptr; }
        void DeleteTimerQuery(void* query) override
        {
            // Without a device this does nothing, so the query is not released.
            if (IsGfxDevice())
                GetGfxDevice()->DeleteTimerQuery(static_cast<GfxTimerQuery*>(query));
        }
        void Measure(void* query) override { static_cast<GfxTimerQuery*>(query)->Measure(); }
        uint64_t GetElapsed(void* query, uint32_t flags) override { return static_cast<GfxTimerQuery*>(query)->GetElapsed(flags); }
        void BeginTimerQueries() override
        {
            if (IsGfxDevice())
                GetGfxDevice()->BeginTimerQueries();
        }
        void EndTimerQueries() override
        {
            if (IsGfxDevice())
                GetGfxDevice()->EndTimerQueries();
        }
        bool VRDisablesVSync() override
        {
            // No VR device means that VSync is not disabled by VR.
            const IVRDevice* vr = GetIVRDevice();
            return vr != nullptr && vr->GetDisableVSync();
        }
    };
}

void InstallProfilerGPUTimerDevice()
{
    // Static, so the installed pointer stays valid after the return, and a repeated call installs
    // the same object.
    static CurrentDeviceTimers s_Timers;
    gGPUProfilerDeviceHook.Install(&s_Timers);
}
