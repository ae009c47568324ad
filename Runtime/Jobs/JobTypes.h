#pragma once
// The values engine code passes to the job API.
#include "Runtime/Jobs/Internal/JobGroup.h"

// Bit value 2 is cleared before scheduling; it changes nothing.
enum JobPriority
{
    kNormalJobPriority = 0,
    kHighJobPriority = 1,
    // Only the main thread runs it.
    kMainThreadJobPriority = 4
};

// Names the group of the last work scheduled into it; a null group names no
// work. Owned by one thread at a time.
struct JobFence : JobGroupID
{
};

// One of the different jobs of ScheduleDifferentJobsConcurrent.
struct Job
{
    JobFunc function;
    void* userData;
};
