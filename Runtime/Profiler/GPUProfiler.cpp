#include "Runtime/Profiler/GPUProfiler.h"

#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>

int g_CurrentGPUSection = 0;
constinit HookSlot<GPUProfilerDevice*> gGPUProfilerDeviceHook;

namespace
{
    // Written on the main thread only, read by the threads issuing GPU work.
    std::atomic<bool> gCollectingThisFrame(false);

    ProfilerInformation gBeginQueriesProf("GPUProfiler.BeginQueries", kGroupOverhead);
    ProfilerInformation gEndQueriesProf("GPUProfiler.EndQueries", kGroupOverhead);

    // Render and job threads take and give back queries too.
    Mutex& PoolLock()
    {
        static Mutex lock;
        return lock;
    }
    std::vector<void*>& Pool()
    {
        static std::vector<void*> pool;
        return pool;
    }

    uint32_t ToMicroseconds(uint64_t elapsed)
    {
        if (elapsed == ~uint64_t(0) || elapsed == ~uint64_t(0) - 1)
            return GPUProfiler::kUnknownTime;
        return uint32_t(elapsed / 1000);
    }
}

void gpu_time_sample() { GPUProfiler::GPUTimeSample(); }

namespace GPUProfiler
{
    bool IsCollectingThisFrame() { return gCollectingThisFrame.load(std::memory_order_relaxed); }

    void BeginFrame()
    {
        PROFILER_AUTO(gBeginQueriesProf);
        GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get();
        const bool collect = NorvoProfiler::Get().GetEnabledThisFrame() &&
                             (NorvoProfiler::Get().GetModeFlags() & kModeGPU) != 0 && device != nullptr &&
                             device->HasTimerQueries();
        gCollectingThisFrame.store(collect);
        if (collect)
            device->BeginTimerQueries();
    }

    void EndFrame()
    {
        // Entered in every frame, as the begin's marker is: a host sees the
        // profiler's own cost whether or not the GPU is timed.
        PROFILER_AUTO(gEndQueriesProf);
        if (!gCollectingThisFrame.load())
            return;
        GPUTimeSample();
        if (GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get())
            device->EndTimerQueries();
        gCollectingThisFrame.store(false);
    }

    void GPUTimeSample()
    {
        if (!gCollectingThisFrame.load(std::memory_order_relaxed))
            return;
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get();
        // A thread outside a recorded frame has no sample to charge.
        if (recorder == nullptr || device == nullptr || recorder->GetOpenDepth() == 0)
            return;
        void* query = AllocTimerQuery();
        if (query == nullptr)
            return;
        device->Measure(query);
        std::vector<ProfilerData::GPUTime>& samples = recorder->GetGPUSamples();
        samples.push_back(ProfilerData::GPUTime{recorder->GetInnermostSampleIndex(), query, kUnknownTime, g_CurrentGPUSection});
    }

    bool CollectGPUTime(std::vector<ProfilerData::GPUTime>& samples, bool waitForAll)
    {
        GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get();
        if (device == nullptr || !device->HasTimerQueries())
            return false;
        uint32_t flags = waitForAll ? (kWaitForGPU | kWaitForRenderThread) : kWaitForGPU;
        // The render thread may be waiting on the headset: never wait for it then.
        if (device->VRDisablesVSync())
            flags = kWaitForGPU;
        for (ProfilerData::GPUTime& sample : samples)
        {
            if (sample.query == nullptr)
                continue;
            const uint64_t elapsed = device->GetElapsed(sample.query, flags);
            sample.gpuTime = ToMicroseconds(elapsed);
            if (waitForAll || elapsed != ~uint64_t(0))
            {
                ReleaseTimerQuery(sample.query);
                sample.query = nullptr;
            }
        }
        return true;
    }

    int ComputeGPUTime(std::vector<ProfilerData::GPUTime>& samples)
    {
        if (!CollectGPUTime(samples, true) || samples.empty())
            return 0;
        // The first query spans the time before the frame's first sample point.
        samples[0].gpuTime = 0;
        uint32_t total = 0;
        for (const ProfilerData::GPUTime& sample : samples)
            total += sample.gpuTime;
        return int(total);
    }

    void ClearTimerQueries(std::vector<ProfilerData::GPUTime>& samples)
    {
        for (ProfilerData::GPUTime& sample : samples)
            if (sample.query != nullptr)
            {
                ReleaseTimerQuery(sample.query);
                sample.query = nullptr;
            }
    }

    void* AllocTimerQuery()
    {
        {
            Mutex::AutoLock lock(PoolLock());
            std::vector<void*>& pool = Pool();
            if (!pool.empty())
            {
                void* query = pool.back();
                pool.pop_back();
                return query;
            }
        }
        GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get();
        return device != nullptr ? device->CreateTimerQuery() : nullptr;
    }

    void ReleaseTimerQuery(void* query)
    {
        if (query == nullptr)
            return;
        Mutex::AutoLock lock(PoolLock());
        Pool().push_back(query);
    }

    void FreeAllTimerQueries()
    {
        std::vector<void*> pooled;
        {
            Mutex::AutoLock lock(PoolLock());
            pooled.swap(Pool());
        }
        GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get();
        if (device == nullptr)
            return;
        for (void* query : pooled)
            device->DeleteTimerQuery(query);
    }

    size_t GetPooledQueryCount()
    {
        Mutex::AutoLock lock(PoolLock());
        return Pool().size();
    }
}
