/*
 * Turns each schedule call into either a group on the global queue or a direct call on this
 * thread. Every path that schedules work first syncs the target fence, so a fence never loses
 * track of unfinished work. RunsJobsHere then decides: inline work first completes its dependency
 * and leaves the fence empty, while queued work passes the dependency to the queue and stores the
 * returned group in the fence. Fences that hold an open job set get their own branch wherever a
 * fence is waited for, tested or cleared.
 */
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Jobs/Internal/InlineJobs.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/JobSet.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>

namespace
{
    JobQueue::JobQueuePriority ToQueuePriority(JobPriority priority)
    {
        // Clears bit value 2 and keeps the rest: 2 becomes 0 (normal), 3 becomes 1 (high), and 4
        // stays 4.
        return JobQueue::JobQueuePriority(int(priority) & ~2);
    }

    void SetFence(JobFence& fence, JobGroupID id)
    {
        fence.group = id.group;
        fence.version = id.version;
    }

    JobGroupID DependencyOf(const JobFence& fence)
    {
        return fence.IsNull() ? JobGroupID() : JobGroupID{fence.group, fence.version};
    }

    // Counts the active scopes on this thread, so nested scopes need no link to each other and
    // other threads are unaffected.
    thread_local int t_InlineJobScopes = 0;

    // Main-thread jobs that a scope on another thread schedules stay queued.
    bool RunsJobsHere(JobPriority priority)
    {
        if (!JobQueueCreated())
            return true;
        return t_InlineJobScopes > 0 && (priority != kMainThreadJobPriority || CurrentThread::IsMainThread());
    }

    // An inline job runs after the queued work its dependency names; the
    // caller's fence is left as it is.
    void CompleteDependency(const JobFence& dependsOn)
    {
        // An open set is skipped because completing the copy would end the set and hand off its
        // data, while the caller's fence still pointed to it.
        if (dependsOn.IsNull() || IsOpenJobSet(dependsOn) || !JobQueueCreated())
            return;
        JobFence dependency = dependsOn;
        CompleteFenceInternal(dependency);
    }
}

InlineJobsScope::InlineJobsScope(bool active) : m_Active(active)
{
    if (m_Active)
        ++t_InlineJobScopes;
}

InlineJobsScope::~InlineJobsScope()
{
    if (m_Active)
        --t_InlineJobScopes;
}

void CompleteFenceInternal(JobFence& fence)
{
    if (IsOpenJobSet(fence))
    {
        ErrorString("A job set was waited for before EndJobSet; ending it now");
        EndJobSet(fence, kNormalJobPriority);
    }
    // After an open set was ended above, the fence names the job that waits for its members, so
    // this wait covers them all.
    if (JobQueueCreated())
        GetJobQueue().WaitForJobGroup(fence, false);
    fence.group = nullptr;
}

bool IsFenceDone(const JobFence& fence)
{
    if (fence.IsNull())
        return true;
    // An open set counts as unfinished even with no members. Without a queue, a fence that still
    // names a group also reads as unfinished.
    if (IsOpenJobSet(fence) || !JobQueueCreated())
        return false;
    return GetJobQueue().HasJobGroupCompleted(fence);
}

void ClearFenceWithoutSync(JobFence& fence)
{
    if (IsOpenJobSet(fence))
        FreeOpenJobSet(fence);
    fence.group = nullptr;
}

void ScheduleJobInternal(JobFence& fence, JobFunc function, void* userData, JobPriority priority)
{
    ScheduleJobDependsInternal(fence, function, userData, JobFence(), priority);
}

void ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                                JobPriority priority)
{
    // If fence and dependsOn are the same object, this wait meets the dependency and empties both,
    // so the new job is scheduled without one.
    SyncFence(fence);
    if (RunsJobsHere(priority))
    {
        CompleteDependency(dependsOn);
        function(userData);
        return;
    }
    SetFence(fence, GetJobQueue().ScheduleJob(function, userData, DependencyOf(dependsOn), ToQueuePriority(priority)));
}

void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                                JobPriority priority)
{
    ScheduleJobForEachDependsInternal(fence, function, userData, count, JobFence(), completion, priority);
}

void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                       const JobFence& dependsOn, JobFunc completion, JobPriority priority)
{
    // Runs before the count is checked, so a count of 0 or a negative one still waits for the old
    // work and leaves the fence empty.
    SyncFence(fence);
    if (!jobs_internal::IsValidJobCount(count) || count == 0)
        return;
    if (RunsJobsHere(priority))
    {
        CompleteDependency(dependsOn);
        jobs_internal::RunForEachInline(function, userData, count, completion);
        return;
    }
    SetFence(fence, GetJobQueue().ScheduleJobsForEach(function, userData, unsigned(count), completion,
                                                      DependencyOf(dependsOn), ToQueuePriority(priority)));
}

void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const Job* jobs, int count, const JobFence& dependsOn,
                                            JobPriority priority)
{
    // Tested before the sync, unlike in the parallel-for, so that a call without jobs neither
    // waits nor touches the fence.
    if (!jobs_internal::IsValidJobCount(count) || count == 0 || jobs == nullptr)
        return;
    SyncFence(fence);
    if (RunsJobsHere(priority))
    {
        CompleteDependency(dependsOn);
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateGroup(unsigned(count), DependencyOf(dependsOn));
    const Job* source = jobs;
    // The group must be filled in before ScheduleGroup, after which workers may run it. Functions
    // and data pointers are copied here, so the caller's array may go away once this returns.
    for (JobInfo* job = group->FirstJob(); job != nullptr; job = job->NextJob(), ++source)
    {
        job->function.single = source->function;
        job->userData = source->userData;
    }
    SetFence(fence, queue.ScheduleGroup(group, ToQueuePriority(priority)));
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const Job* jobs, int count, JobPriority priority)
{
    ScheduleDifferentJobsConcurrentDepends(fence, jobs, count, JobFence(), priority);
}

bool ExecuteOneJobInMainThread()
{
    return JobQueueCreated() && GetJobQueue().ExecuteOneJobOnMainThread();
}

void CreateJobSystem()
{
    CreateJobQueue("Norvo Job System", "Worker Thread");
}

void DestroyJobSystem()
{
    DestroyJobQueue();
}

int GetJobQueueThreadCount()
{
    return JobQueueCreated() ? int(GetJobQueue().GetWorkerCount()) : 0;
}

bool ExecuteOneJobQueueJob()
{
    return JobQueueCreated() && GetJobQueue().ExecuteOneJob();
}

namespace jobs_internal
{
    bool IsValidJobCount(int count)
    {
        if (count >= 0)
            return true;
        char message[96];
        snprintf(message, sizeof(message), "Cannot schedule a negative number of jobs (%d)", count);
        ErrorString(message);
        return false;
    }

    void RunForEachInline(JobForEachFunc function, void* userData, int count, JobFunc completion)
    {
        // Indices run in ascending order here, which queued work does not promise.
        for (int i = 0; i < count; ++i)
            function(userData, unsigned(i));
        if (completion != nullptr)
            completion(userData);
    }
}
