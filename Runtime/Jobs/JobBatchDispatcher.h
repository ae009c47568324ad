#pragma once
// Collects groups and hands them to the global queue's normal queue in
// batches, so that many small schedules cost one enqueue and one round of
// wake-ups. Belongs to one thread.
#include "Runtime/Jobs/JobTypes.h"

class JobQueue;

class JobBatchDispatcher
{
public:
    enum
    {
        // Nothing is handed over before KickJobs or destruction.
        kKickOnDemand = -1,
        // Batches as large as the global queue's worker count (at least 1).
        kBatchSizeFromWorkerCount = -2
    };

    // Batches always go to the normal queue; the priority is not used.
    explicit JobBatchDispatcher(JobPriority priority = kNormalJobPriority, int batchSize = kBatchSizeFromWorkerCount);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Waits for the fence's current work first, like the free functions. An
    // empty dependency fence means the default dependency (none).
    void ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn);
    void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                                    const JobFence& dependsOn);
    // Hands the open batch over.
    void KickJobs();

    int GetBatchSize() const { return m_BatchSize; }

private:
    JobGroupID DependencyFor(const JobFence& dependsOn) const;
    void HandleJobKickInternal(JobQueue& queue, JobFence& fence, JobGroup* group, int jobCount);

    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobGroupID m_DefaultDependency;
    int m_BatchSize;
    int m_JobCount;
};
