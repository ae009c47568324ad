#pragma once
// Groups and jobs come from the pools every queue shares and go back to them;
// nothing is freed until DestroyJobQueue.
#include "Runtime/Jobs/Internal/JobGroup.h"

namespace jobpools
{
    // A group with its node, tag and list as its last use left them: an empty
    // list under an even tag.
    JobGroup* AllocateGroup();
    void RecycleGroup(JobGroup* group);
    JobInfo* AllocateJob();
    void RecycleJob(JobInfo* job);
}
