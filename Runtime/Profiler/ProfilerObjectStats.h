#pragma once
// The object model's feed of the profiler: samples tagged with an instance
// ID (recorded by the calling thread's active recorder) and the memory
// profiler's per-class object statistics, which only count for now. Every
// call counts, so tests can see that it was made.
#include "Runtime/Profiler/ProfilerInformation.h"

class Object;

void profiler_begin_instance_id(ProfilerInformation* information, int instanceID);
void profiler_register_object(Object* object);
void profiler_unregister_object(Object* object);
void profiler_change_persistancy(int instanceID, bool oldValue, bool newValue);

struct ProfilerObjectCounters
{
    long instanceIDSamples;
    long registeredObjects;
    long unregisteredObjects;
    long persistencyChanges;
};

// Totals since process start, from any thread.
ProfilerObjectCounters GetProfilerObjectCounters();
