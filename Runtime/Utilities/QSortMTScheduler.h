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

// The scheduler QSortMT and QSortMTFast use when the caller names none.
typedef QSortMTInlineScheduler QSortMTDefaultScheduler;
