/*
 * Keeps an open set's data pointer in the fence's own group field, so a set needs no handle of its
 * own. Beginning allocates a header with the member fences behind it, scheduling fills those
 * slots, and ending swaps the pointer for an ordinary group whose job waits for the slots and
 * frees the block. The block has one owner at a time: the fence while the set is open, then that
 * job.
 */
#include "Runtime/Jobs/JobSet.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/LogAssert.h"
#include <new>

namespace
{
    JobSetData* OpenSetData(const JobFence& set)
    {
        return reinterpret_cast<JobSetData*>(set.group);
    }

    void WaitForJobSetJobFunc(void* data)
    {
        WaitForJobSetJob(static_cast<JobSetData*>(data));
    }
}

bool IsOpenJobSet(const JobFence& fence)
{
    return fence.group != nullptr && fence.version == kOpenJobSetVersion;
}

void BeginJobSet(JobFence& set, int capacity)
{
    SyncFence(set);
    const unsigned members = capacity > 0 ? unsigned(capacity) : 0;
    const size_t size = sizeof(JobSetData) + sizeof(JobFence) * (members + 1);
    JobSetData* data = static_cast<JobSetData*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, size, alignof(JobSetData)));
    data->capacity = members;
    data->memberCount = 0;
    data->ended = 0;
    for (unsigned i = 0; i <= members; ++i)
        new (&data->Members()[i]) JobFence();
    set.group = reinterpret_cast<JobGroup*>(data);
    set.version = kOpenJobSetVersion;
}

void ScheduleJobForEachJobSetInternal(JobFence& set, JobForEachFunc function, void* userData, int count,
                                      const JobFence& dependsOn, JobFunc completion, JobPriority priority)
{
    if (!IsOpenJobSet(set))
    {
        ErrorString("Scheduling into a job set that was not begun; it is used as a plain fence");
        ScheduleJobForEachDependsInternal(set, function, userData, count, dependsOn, completion, priority);
        return;
    }
    JobFence member;
    ScheduleJobForEachDependsInternal(member, function, userData, count, dependsOn, completion, priority);
    // The member stays empty when the count was 0 or negative or the work already ran inline; such
    // a call takes no slot.
    if (member.IsNull())
        return;
    JobSetData* data = OpenSetData(set);
    if (data->memberCount >= data->capacity)
    {
        ErrorString("The job set is full; waiting for the new jobs at once");
        CompleteFenceInternal(member);
        return;
    }
    data->Members()[data->memberCount++] = member;
    ClearFenceWithoutSync(member);
}

void EndJobSet(JobFence& set, JobPriority priority)
{
    if (!IsOpenJobSet(set))
    {
        ErrorString("EndJobSet called on a fence that holds no open job set");
        return;
    }
    JobSetData* data = OpenSetData(set);
    data->ended = 1;
    // Must come before scheduling: that call syncs the fence first, and a fence still marked open
    // would lead back into EndJobSet without end.
    set.group = nullptr;
    ScheduleJobInternal(set, WaitForJobSetJobFunc, data, priority);
}

void WaitForJobSetJob(JobSetData* data)
{
    for (unsigned i = 0; i < data->memberCount; ++i)
    {
        if (JobQueueCreated())
            GetJobQueue().WaitForJobGroup(data->Members()[i], false);
    }
    NORVO_FREE(kMemTempJobAlloc, data);
}

void FreeOpenJobSet(JobFence& set)
{
    if (!IsOpenJobSet(set))
        return;
    // Only the member fences go; groups already scheduled through them still run.
    NORVO_FREE(kMemTempJobAlloc, OpenSetData(set));
    set.group = nullptr;
}
