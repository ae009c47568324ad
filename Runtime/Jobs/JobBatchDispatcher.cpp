/*
 * Gathers jobs into a chain of groups and hands the whole chain to the job queue in one call.
 * Scheduling creates a group behind m_LastGroup, points the caller's fence at it and adds to
 * m_JobCount. KickJobs submits the chain once that count reaches the batch size, on request, or at
 * destruction. When no queue exists, scheduling runs the work inline instead.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/Internal/InlineJobs.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>

JobBatchDispatcher::JobBatchDispatcher(JobPriority, int batchSize)
    : m_FirstGroup(nullptr)
    , m_LastGroup(nullptr)
    , m_DefaultDependency()
    , m_BatchSize(batchSize)
    , m_JobCount(0)
{
    if (m_BatchSize == kBatchSizeFromWorkerCount)
    {
        const int workers = GetJobQueueThreadCount();
        // With no workers the size becomes 1, so each queued group is kicked at once.
        m_BatchSize = workers > 0 ? workers : 1;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

JobGroupID JobBatchDispatcher::DependencyFor(const JobFence& dependsOn) const
{
    return dependsOn.IsNull() ? m_DefaultDependency : JobGroupID{dependsOn.group, dependsOn.version};
}

void JobBatchDispatcher::ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn)
{
    // The fence is overwritten below, so work it already tracks must finish first.
    SyncFence(fence);
    if (!JobQueueCreated())
    {
        function(userData);
        return;
    }
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateJobBatch(function, userData, DependencyFor(dependsOn), m_LastGroup);
    HandleJobKickInternal(queue, fence, group, 1);
}

void JobBatchDispatcher::ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                                    JobFunc completion, const JobFence& dependsOn)
{
    SyncFence(fence);
    // A group without jobs would never complete once queued.
    if (!jobs_internal::IsValidJobCount(count) || count == 0)
        return;
    if (!JobQueueCreated())
    {
        jobs_internal::RunForEachInline(function, userData, count, completion);
        return;
    }
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateForEachJobBatch(function, userData, unsigned(count), completion, DependencyFor(dependsOn),
                                                  m_LastGroup);
    HandleJobKickInternal(queue, fence, group, count);
}

void JobBatchDispatcher::HandleJobKickInternal(JobQueue& queue, JobFence& fence, JobGroup* group, int jobCount)
{
    if (m_FirstGroup == nullptr)
        m_FirstGroup = group;
    m_LastGroup = group;
    JobGroupID id = queue.GetJobGroupID(group);
    fence.group = id.group;
    fence.version = id.version;
    m_JobCount += jobCount;
    // Groups are never split: with batch size 4, a 3-job group waits, and one more single job
    // makes 4 and kicks both. kKickOnDemand turns this automatic kick off.
    if (m_BatchSize != kKickOnDemand && m_JobCount > 0 && m_JobCount >= m_BatchSize)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    // Makes repeated calls harmless, such as the destructor running after an explicit kick.
    if (m_FirstGroup == nullptr || m_JobCount <= 0)
        return;
    if (!JobQueueCreated())
    {
        ErrorString("The job system was destroyed before a job batch was handed over; its jobs never run");
        m_FirstGroup = nullptr;
        m_LastGroup = nullptr;
        m_JobCount = 0;
        return;
    }
    GetJobQueue().ScheduleGroups(m_FirstGroup, m_LastGroup);
    // Forget the submitted chain so that the next group starts a new one instead of linking to it.
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_JobCount = 0;
}
