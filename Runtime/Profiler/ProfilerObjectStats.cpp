#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include <atomic>

namespace
{
    std::atomic<long> gInstanceIDSamples(0);
    std::atomic<long> gRegisteredObjects(0);
    std::atomic<long> gUnregisteredObjects(0);
    std::atomic<long> gPersistencyChanges(0);
}

void profiler_begin_instance_id(ProfilerInformation* information, int instanceID)
{
    gInstanceIDSamples.fetch_add(1, std::memory_order_relaxed);
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    if (recorder != nullptr && recorder->IsActive())
        recorder->BeginSample(information, instanceID);
}

void profiler_register_object(Object*)
{
    gRegisteredObjects.fetch_add(1, std::memory_order_relaxed);
}

void profiler_unregister_object(Object*)
{
    gUnregisteredObjects.fetch_add(1, std::memory_order_relaxed);
}

void profiler_change_persistancy(int, bool, bool)
{
    gPersistencyChanges.fetch_add(1, std::memory_order_relaxed);
}

ProfilerObjectCounters GetProfilerObjectCounters()
{
    return ProfilerObjectCounters{gInstanceIDSamples.load(std::memory_order_relaxed), gRegisteredObjects.load(std::memory_order_relaxed),
                                  gUnregisteredObjects.load(std::memory_order_relaxed),
                                  gPersistencyChanges.load(std::memory_order_relaxed)};
}
