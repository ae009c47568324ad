#pragma once
// What the profiler takes from the object model, which sits above it:
// samples tagged with an instance ID, the reader of an object's instance ID
// the object model installs, and the frame's managed allocation counters.
#include "Runtime/Core/Hook.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include <cstdint>

class Object;

void profiler_begin_instance_id(ProfilerInformation* information, int instanceID);
// The marker of a name known only at run time (a script class), kept by this
// thread's recorder; null while the thread has no recorder sampling.
ProfilerInformation* profiler_get_info_for_name(const char* name, ProfilerGroup group);

typedef int (*ProfilerObjectInstanceIDReader)(const Object* object);
extern HookSlot<ProfilerObjectInstanceIDReader> gProfilerObjectInstanceIDHook;
// 0 for null or before the object model installed its reader.
int GetProfilerObjectInstanceID(const Object* object);

// Managed allocations the active recorders sampled since the main thread's
// frame began.
void profiler_register_gc_allocation(uint32_t bytes);
void profiler_reset_gc_allocations();
uint32_t GetProfilerGCAllocationCount();
uint32_t GetProfilerGCAllocationBytes();
