/*
 * Picks how many jobs a crowd update is worth and then deals the active index list out as
 * consecutive, non-overlapping slices that share the same agent arrays.
 */
#include "Runtime/AI/Internal/Crowd/CrowdJobSplit.h"

#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>

namespace
{
    const int kAgentsPerJob = 50;
    const int kJobsPerThread = 4;
}

int CalculateNumberOfJobs(int activeAgents, int threads)
{
    if (threads < 2 || activeAgents < kAgentsPerJob)
        return 1;
    // Products stay small: both factors are bounded before they meet.
    const int perThreads = threads > kCrowdMaxJobs ? kCrowdMaxJobs : std::min(kJobsPerThread * threads, kCrowdMaxJobs);
    // 130 agents on 8 threads give min(130 / 50, 16) = 2 jobs.
    return std::max(1, std::min(activeAgents / kAgentsPerJob, perThreads));
}

int CalculateNumberOfJobs(const UpdateCrowdInfo& all)
{
    return CalculateNumberOfJobs(all.activeAgentCount, GetJobQueueThreadCount() + 1);
}

void PrepareJobData(const UpdateCrowdInfo& all, UpdateCrowdInfo* slices, int jobs)
{
    jobs = std::clamp(jobs, 1, kCrowdMaxJobs);
    int taken = 0;
    for (int job = 0; job < jobs; ++job)
    {
        const int left = all.activeAgentCount - taken;
        // Dividing what is left by the jobs left loses no agent to rounding: 10 agents over 4 jobs
        // become 2, 2, 3 and 3.
        const int count = left > 0 ? left / (jobs - job) : 0;
        slices[job] = all;
        slices[job].activeAgents = all.activeAgents != nullptr ? all.activeAgents + taken : nullptr;
        slices[job].activeAgentCount = count;
        taken += count;
    }
}
