#pragma once
// Pieces shared by the scheduling entry points: the count check and the
// inline run used when no job queue exists.
#include "Runtime/Jobs/JobTypes.h"

namespace jobs_internal
{
    // Logs and refuses a negative job count.
    bool IsValidJobCount(int count);
    // Runs function for 0 ... count - 1, then completion, on the calling thread.
    void RunForEachInline(JobForEachFunc function, void* userData, int count, JobFunc completion);
}
