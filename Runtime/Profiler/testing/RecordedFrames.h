#pragma once
// What tests read of a frame the profiler recorded, and the profiler put back
// as constructed after them.
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace profilertest
{
    // The index of the first sample of the marker name at or after from; -1
    // when there is none.
    inline int FindSample(const std::vector<ProfilerSample>& samples, const char* name, uint32_t from = 0)
    {
        for (uint32_t i = from; i < samples.size(); ++i)
            if (samples[i].information != nullptr && std::strcmp(samples[i].information->name, name) == 0)
                return int(i);
        return -1;
    }

    // How many samples of the marker name lie in [begin, end).
    inline int CountSamples(const std::vector<ProfilerSample>& samples, const char* name, uint32_t begin, uint32_t end)
    {
        int count = 0;
        for (uint32_t i = begin; i < end && i < samples.size(); ++i)
            count += samples[i].information != nullptr && std::strcmp(samples[i].information->name, name) == 0;
        return count;
    }

    // Ends this thread's frame if one is open, then resets the profiler.
    inline void ResetProfiler()
    {
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        if (recorder != nullptr && recorder->IsActive())
            NorvoProfiler::Get().EndFrame();
        NorvoProfiler::Get().ResetForTests();
    }
}
