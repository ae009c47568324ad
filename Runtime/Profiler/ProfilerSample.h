#pragma once
// One recorded sample of a thread's frame. A frame's samples lie in
// depth-first pre-order: index 0 is the root, a sample's subtree follows it.
#include <cstdint>
#include <vector>

struct ProfilerInformation;

struct ProfilerSample
{
    uint64_t startTime;  // microseconds on the profiler clock
    uint32_t duration;   // microseconds
    const ProfilerInformation* information;  // null only for the root
    int32_t childCount;
};

namespace ProfilerData
{
    // A GPU timer sample taken under the thread's innermost open sample.
    struct GPUTime
    {
        uint32_t sampleIndex;
        void* query;  // the device's timer query while its result is pending
        uint32_t gpuTime;  // microseconds; 0xFFFFFFFF until known
        int32_t section;
    };

    // A managed object of `bytes` allocated under the sample.
    struct AllocatedGCMemory
    {
        uint32_t sampleIndex;
        uint32_t bytes;
    };

    struct InstanceID
    {
        uint32_t sampleIndex;
        int32_t instanceID;
    };
}

// The index just past the subtree of the sample at `index`; samples beyond
// `count` end the walk (a damaged tree never reads outside).
uint32_t SkipSampleRecurse(const ProfilerSample* samples, uint32_t count, uint32_t index);
