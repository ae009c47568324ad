#pragma once
// How the multi-threaded quicksort runs the parts it splits off. A scheduler
// is a type with a fence type and two static functions:
//
//   Fence                                 a value naming scheduled work, or none
//   ScheduleJob(fence, job, userData)     waits for the work the fence names,
//                                         then runs or starts job(userData) and
//                                         makes the fence name it
//   CompleteFence(fence)                  waits for the work the fence names, if
//                                         any, and leaves the fence naming none
//
// The sort passes its own fences and the caller's fence only to these.
#include "Runtime/Jobs/Jobs.h"

// Runs every part at once on the thread that splits it off, so the sort has
// finished when QSortMT returns.
struct QSortMTInlineScheduler
{
    struct Fence
    {
    };

    static void ScheduleJob(Fence&, void (*job)(void*), void* userData) { job(userData); }
    static void CompleteFence(Fence&) {}
};

// Runs the parts as jobs of the global job queue; waiting on a fence helps
// run queued work, so the sort's own waits inside jobs cannot starve. With no
// job queue the jobs run at once on the calling thread.
struct QSortMTJobScheduler
{
    typedef JobFence Fence;

    static void ScheduleJob(JobFence& fence, void (*job)(void*), void* userData)
    {
        ScheduleJobDependsInternal(fence, job, userData, JobFence());
    }
    static void CompleteFence(JobFence& fence) { SyncFence(fence); }
};

// The scheduler QSortMT and QSortMTFast use when the caller names none.
typedef QSortMTJobScheduler QSortMTDefaultScheduler;
