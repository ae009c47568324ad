#pragma once
// The job API engine code schedules through: every call goes to the global
// job queue, and scheduling into a fence that still names unfinished work
// waits for that work first. Without a job queue, or inside an
// InlineJobsScope, the work runs at once on the calling thread.
#include "Runtime/Jobs/JobTypes.h"

// Waits for the fence's group, running its jobs or other ready work
// meanwhile, then clears the fence.
void CompleteFenceInternal(JobFence& fence);
inline void SyncFence(JobFence& fence)
{
    if (!fence.IsNull())
        CompleteFenceInternal(fence);
}
bool IsFenceDone(const JobFence& fence);
// Forgets the work without waiting for it.
void ClearFenceWithoutSync(JobFence& fence);

void ScheduleJobInternal(JobFence& fence, JobFunc function, void* userData, JobPriority priority = kNormalJobPriority);
// An empty dependency fence means no dependency.
void ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                                JobPriority priority = kNormalJobPriority);
// count calls function(userData, 0 ... count - 1), then completion(userData)
// once after all of them. A count of 0 schedules nothing.
void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                                JobPriority priority = kNormalJobPriority);
void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                       const JobFence& dependsOn, JobFunc completion, JobPriority priority = kNormalJobPriority);
// One group of count different single jobs. A count of 0 leaves the fence as
// it was.
void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const Job* jobs, int count, const JobFence& dependsOn,
                                            JobPriority priority = kNormalJobPriority);
void ScheduleDifferentJobsConcurrent(JobFence& fence, const Job* jobs, int count, JobPriority priority = kNormalJobPriority);

// While one is active on a thread, every job that thread schedules runs at
// once on it, after the work its dependency names: for work too small to be
// worth waking a sleeping worker. Scopes nest; main-thread jobs run inline
// only on the main thread.
class InlineJobsScope
{
public:
    explicit InlineJobsScope(bool active);
    ~InlineJobsScope();
    InlineJobsScope(const InlineJobsScope&) = delete;
    InlineJobsScope& operator=(const InlineJobsScope&) = delete;

private:
    bool m_Active;
};

// Runs one main-thread group, if any; the player loop calls it once a frame.
bool ExecuteOneJobInMainThread();

// The global queue: "Norvo Job System" with one "Worker Thread" per physical
// core but one.
void CreateJobSystem();
void DestroyJobSystem();
int GetJobQueueThreadCount();
// One ready job or queued group; false without a job queue.
bool ExecuteOneJobQueueJob();
