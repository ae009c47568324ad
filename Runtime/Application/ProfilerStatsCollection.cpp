#include "Runtime/Application/ProfilerStatsCollection.h"

#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"

namespace
{
    // A missing module leaves its part as the record held it.
    void CollectModuleStats(ProfilerFrameData& frame)
    {
        AllProfilerStats& stats = frame.m_AllStats;
        if (IPhysics* physics = GetIPhysics())
            physics->GetProfilerStats(stats.physicsStats);
        if (IPhysics2D* physics2D = GetIPhysics2D())
            physics2D->GetProfilerStats(stats.physics2DStats);
        if (IAudio* audio = GetIAudio())
        {
            audio->GetProfilerStats(stats.audioStats);
            audio->CaptureFrame(frame.m_AudioInfos, frame.m_AudioNames);
        }
    }
}

void InstallProfilerStatsCollection() { NorvoProfiler::SetStatsCollector(CollectModuleStats); }
