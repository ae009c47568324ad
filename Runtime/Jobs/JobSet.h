#pragma once
// A job set: one fence that completes after several parallel-for groups.
// Between BeginJobSet and EndJobSet the fence holds the set's data (marked by
// an odd version, which no group has); after EndJobSet it is an ordinary
// fence.
#include "Runtime/Jobs/JobTypes.h"

struct alignas(16) JobSetData
{
    unsigned capacity;
    unsigned memberCount;
    unsigned ended;

    // The member fences follow the header.
    JobFence* Members() { return reinterpret_cast<JobFence*>(this + 1); }
};

const int kOpenJobSetVersion = -1;

void BeginJobSet(JobFence& set, int capacity);
// Adds one parallel-for to the set; past the capacity the group is waited
// for at once instead.
void ScheduleJobForEachJobSetInternal(JobFence& set, JobForEachFunc function, void* userData, int count,
                                      const JobFence& dependsOn, JobFunc completion, JobPriority priority = kNormalJobPriority);
// Schedules the job that waits for every member into the fence.
void EndJobSet(JobFence& set, JobPriority priority = kNormalJobPriority);
// The body of that job: waits for the members in order, then frees the data.
void WaitForJobSetJob(JobSetData* data);

bool IsOpenJobSet(const JobFence& fence);
// Frees the data of a set that will never be ended.
void FreeOpenJobSet(JobFence& set);
