#pragma once
// The records the job queue is built from: a job, a group of jobs and the
// versioned name callers keep for a group.
#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/AtomicNode.h"
#include <atomic>
#include <cstdint>

struct JobGroup;

typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, unsigned index);

// A group and the use of it that was scheduled. Versions are always even, so
// an odd version never names a real group. A null group names nothing and
// counts as completed.
struct JobGroupID
{
    JobGroup* group = nullptr;
    int version = 0;

    bool IsNull() const { return group == nullptr; }
};

// One job. Pushed on stacks and chained through the node link; recycled
// through the shared job pool.
struct alignas(16) JobInfo : AtomicNode
{
    static const unsigned kForEachBit = 0x80000000u;

    union
    {
        JobFunc single;
        JobForEachFunc forEach;
    } function;
    void* userData;
    JobGroup* group;
    // Bit 31 marks a parallel-for job; bits 0-30 are its index.
    unsigned index;

    JobInfo* NextJob() const { return static_cast<JobInfo*>(Next()); }
};

// The list's tag is the group's use counter: T (even) pending, T + 1 running
// (the list then holds the jobs of groups waiting for this one), T + 2
// completed. Bit 31 of remaining is the reference held while the group's node
// sits in a queue; the group is recycled when remaining reaches exactly 0.
struct alignas(16) JobGroup
{
    static const uint32_t kQueuedReference = 0x80000000u;

    AtomicList jobs;
    std::atomic<uint32_t> remaining;
    JobInfo* lastJob;
    JobFunc completion;
    void* completionUserData;
    // Carries the group through queues and the group pool; data[0] points
    // back here. Queues hand out other node objects than the ones enqueued,
    // so this changes whenever the group is dequeued.
    AtomicNode* node;
    JobGroupID dependency;
    // Atomic because a waiter holding an old ID may read it while the group,
    // recycled, is set up again by another thread.
    std::atomic<int> priority;

    int Priority() const { return priority.load(std::memory_order_relaxed); }
    void SetPriority(int value) { priority.store(value, std::memory_order_relaxed); }

    JobInfo* FirstJob() const { return static_cast<JobInfo*>(jobs.Peek()); }
    JobInfo* LastJob() const { return lastJob; }
    void SetCompletionFunction(JobFunc function, void* userData)
    {
        completion = function;
        completionUserData = userData;
    }
    void SetDependency(JobGroupID id) { dependency = id; }
};
