/*
 * Hands out group and job records from two shared stacks, allocating only when a stack is empty,
 * and takes them back for reuse. Memory returns to the allocator only in FreePools, which needs
 * the running queue count at 0.
 */
#include "Runtime/Jobs/Internal/JobPools.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Utilities/LogAssert.h"
#include <new>

AtomicStack JobQueue::g_GroupPool;
AtomicStack JobQueue::g_JobPool;

namespace jobpools
{
    JobGroup* AllocateGroup()
    {
        // A reused group is not reset, so its tag carries on from the last use and old IDs stay
        // distinguishable.
        if (AtomicNode* node = JobQueue::g_GroupPool.Pop())
            return static_cast<JobGroup*>(node->data[0]);

        void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup));
        // The node is its own block because queues may swap it for another group's; data[0] leads
        // back to the group.
        AtomicNode* node = static_cast<AtomicNode*>(NORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
        JobGroup* group = new (block) JobGroup();
        group->jobs.Init();
        node->Link(nullptr);
        node->data[0] = group;
        node->data[1] = nullptr;
        node->data[2] = nullptr;
        group->node = node;
        return group;
    }

    void RecycleGroup(JobGroup* group)
    {
        JobQueue::g_GroupPool.Push(group->node);
    }

    JobInfo* AllocateJob()
    {
        // A job is itself an AtomicNode, so no back pointer is needed; its old fields remain until
        // the caller overwrites them.
        if (AtomicNode* node = JobQueue::g_JobPool.Pop())
            return static_cast<JobInfo*>(node);
        void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(JobInfo), alignof(JobInfo));
        return new (block) JobInfo();
    }

    void RecycleJob(JobInfo* job)
    {
        JobQueue::g_JobPool.Push(job);
    }
}

void JobQueue::FreePools()
{
    if (GetRunningQueueCount() != 0)
    {
        ErrorString("Job queues are still running; the shared job pools stay allocated");
        return;
    }
    while (AtomicNode* node = g_GroupPool.Pop())
    {
        // Read the group before its node is freed.
        JobGroup* group = static_cast<JobGroup*>(node->data[0]);
        group->~JobGroup();
        NORVO_FREE(kMemThread, group);
        NORVO_FREE(kMemThread, node);
    }
    while (AtomicNode* node = g_JobPool.Pop())
    {
        static_cast<JobInfo*>(node)->~JobInfo();
        NORVO_FREE(kMemThread, node);
    }
}
