/*
 * Connects the profiler to object identity and to managed allocation counts. The marker functions
 * go through the current thread's recorder and do nothing when it is absent or inactive. The
 * instance ID reader comes from a hook, while the allocation counters are shared by all threads
 * and hold their sums until they are reset.
 */
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include <atomic>

constinit HookSlot<ProfilerObjectInstanceIDReader> gProfilerObjectInstanceIDHook;

namespace
{
    // Atomic because any thread may register an allocation. Count and bytes are updated one after
    // the other, not as a pair, and both wrap at 32 bits.
    std::atomic<uint32_t> gGCAllocationCount(0);
    std::atomic<uint32_t> gGCAllocationBytes(0);
}

void profiler_begin_instance_id(ProfilerInformation* information, int instanceID)
{
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    if (recorder != nullptr && recorder->IsActive())
        recorder->BeginSample(information, instanceID);
}

ProfilerInformation* profiler_get_info_for_name(const char* name, ProfilerGroup group)
{
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    // Callers have to expect null here, for a null name as well as for a thread that is not
    // recording.
    if (recorder == nullptr || !recorder->IsActive() || name == nullptr)
        return nullptr;
    return recorder->GetProfilerInformation(name, group, 0, false);
}

int GetProfilerObjectInstanceID(const Object* object)
{
    // The hook is read once, so the null test and the call use the same pointer.
    const ProfilerObjectInstanceIDReader reader = gProfilerObjectInstanceIDHook.Get();
    return object != nullptr && reader != nullptr ? reader(object) : 0;
}

void profiler_register_gc_allocation(uint32_t bytes)
{
    gGCAllocationCount.fetch_add(1);
    gGCAllocationBytes.fetch_add(bytes);
}

void profiler_reset_gc_allocations()
{
    gGCAllocationCount.store(0);
    gGCAllocationBytes.store(0);
}

uint32_t GetProfilerGCAllocationCount() { return gGCAllocationCount.load(); }
uint32_t GetProfilerGCAllocationBytes() { return gGCAllocationBytes.load(); }
