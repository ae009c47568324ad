// Building groups and handing them to the queue.
#include "Runtime/Jobs/Internal/JobPools.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Threads/AtomicQueue.h"

// Returns a group whose jobs are linked in creation order but still have null functions, which the
// other Create methods fill in. A count of zero leaves the list empty and lastJob null, which
// ScheduleGroup takes as nothing to run.
JobGroup* JobQueue::CreateGroup(unsigned count, JobGroupID dependency)
{
    JobGroup* group = jobpools::AllocateGroup();
    // Exec subtracts one for each job it finishes, so this has to equal the length of the chain
    // built below.
    group->remaining.store(count);
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->dependency = dependency;
    group->SetPriority(kNormalQueuePriority);

    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (unsigned i = 0; i < count; ++i)
    {
        JobInfo* job = jobpools::AllocateJob();
        job->function.single = nullptr;
        job->userData = nullptr;
        job->group = group;
        job->index = 0;
        job->Link(nullptr);
        if (last != nullptr)
            last->Link(job);
        else
            first = job;
        last = job;
    }
    group->lastJob = last;
    // Stale IDs may still compare-and-swap on this list, so it changes only
    // atomically; the last use left it empty, which ends the chain.
    if (first != nullptr)
        group->jobs.Add(first, last, group->jobs.Tag());
    return group;
}

JobGroup* JobQueue::CreateJob(JobFunc function, void* userData, JobGroupID dependency)
{
    JobGroup* group = CreateGroup(1, dependency);
    JobInfo* job = group->FirstJob();
    job->function.single = function;
    job->userData = userData;
    return group;
}

JobGroup* JobQueue::CreateJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                      JobGroupID dependency)
{
    JobGroup* group = CreateGroup(count, dependency);
    unsigned index = 0;
    for (JobInfo* job = group->FirstJob(); job != nullptr; job = job->NextJob())
    {
        job->function.forEach = function;
        job->userData = userData;
        // Exec chooses the forEach call by this bit and masks it off: the fourth job stores 3 |
        // kForEachBit and its function receives 3.
        job->index = index++ | JobInfo::kForEachBit;
    }
    group->SetCompletionFunction(completion, userData);
    return group;
}

namespace
{
    void ChainBatchGroup(JobGroup* group, JobGroup* previous)
    {
        if (previous != nullptr)
            previous->node->SetNext(group->node);
        // ScheduleGroups enqueues without taking the reference itself.
        group->remaining.fetch_add(JobGroup::kQueuedReference);
    }
}

JobGroup* JobQueue::CreateJobBatch(JobFunc function, void* userData, JobGroupID dependency, JobGroup* previous)
{
    JobGroup* group = CreateJob(function, userData, dependency);
    ChainBatchGroup(group, previous);
    return group;
}

JobGroup* JobQueue::CreateForEachJobBatch(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                          JobGroupID dependency, JobGroup* previous)
{
    JobGroup* group = CreateJobsForEach(function, userData, count, completion, dependency);
    ChainBatchGroup(group, previous);
    return group;
}

JobGroupID JobQueue::GetJobGroupID(JobGroup* group) const
{
    // Take the ID before the group is handed over, while the tag is still the pending one. With
    // tag 4 the version is 6: tags 4 and 5 read as pending and running, 6 as completed.
    return JobGroupID{group, group->jobs.Tag() + 2};
}

void JobQueue::RecycleUnscheduledGroup(JobGroup* group)
{
    // Closing it first makes any ID taken from it read as completed.
    group->jobs.Touch(group->jobs.Tag() + 2);
    jobpools::RecycleGroup(group);
}

// Gives the group up: once it is on the stack or in a queue, another thread may finish and recycle
// it, so the ID and the count are taken beforehand. A group without jobs yields the null ID, and
// its completion function does not run.
JobGroupID JobQueue::ScheduleGroup(JobGroup* group, JobQueuePriority priority)
{
    int tag = 0;
    JobInfo* first = static_cast<JobInfo*>(group->jobs.Load(tag));
    if (first == nullptr)
    {
        RecycleUnscheduledGroup(group);
        return JobGroupID();
    }
    const JobGroupID id{group, tag + 2};
    const unsigned count = group->remaining.load();

    group->SetPriority(priority);
    if (priority == kHighQueuePriority)
    {
        // Clearing moves the list to its running tag, so a wait on the ID helps from the stack.
        // The node enters no queue here, hence no queued reference.
        if (group->jobs.Clear(first, tag))
        {
            if (HasRealDependency(group))
                ScheduleDependencies(group, first, group->lastJob);
            else
                PushReadyJobs(first, group->lastJob, count);
        }
        return id;
    }

    // Has to precede Enqueue: whoever dequeues the node gives this reference back, and until then
    // the group is not recycled, even if a waiter has already run its jobs.
    group->remaining.fetch_add(JobGroup::kQueuedReference);
    if (priority == kMainThreadQueuePriority)
    {
        // Workers do not take from this queue, so none are woken.
        m_MainThreadQueue->Enqueue(group->node);
        return id;
    }
    m_NormalQueue->Enqueue(group->node);
    WakeForWork(count);
    return id;
}

JobGroupID JobQueue::ScheduleJob(JobFunc function, void* userData, JobGroupID dependency, JobQueuePriority priority)
{
    return ScheduleGroup(CreateJob(function, userData, dependency), priority);
}

JobGroupID JobQueue::ScheduleJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                         JobGroupID dependency, JobQueuePriority priority)
{
    return ScheduleGroup(CreateJobsForEach(function, userData, count, completion, dependency), priority);
}

void JobQueue::ScheduleGroups(JobGroup* first, JobGroup* last)
{
    EnqueueAll(first, last);
}

unsigned JobQueue::EnqueueAll(JobGroup* first, JobGroup* last)
{
    const unsigned count = EnqueueAllInternal(first, last, m_NormalQueue, nullptr);
    WakeForWork(count);
    return count;
}

unsigned JobQueue::EnqueueAllInternal(JobGroup* first, JobGroup* last, AtomicQueue* queue, int* priority)
{
    unsigned count = 0;
    // The walk must end before the chain is enqueued, because the links belong to the queue from
    // then on. Testing for last after counting includes it without following its link.
    for (JobGroup* group = first;; group = static_cast<JobGroup*>(group->node->Next()->data[0]))
    {
        if (priority != nullptr)
            group->SetPriority(*priority);
        count += CountGroup(group);
        if (group == last)
            break;
    }
    queue->EnqueueAll(first->node, last->node);
    return count;
}

void JobQueue::MainEnqueueAll(JobGroup* first, JobGroup* last)
{
    // Waits and dependency checks look at the group's priority, not at the queue holding it, so
    // each group has to carry it.
    int priority = kMainThreadQueuePriority;
    EnqueueAllInternal(first, last, m_MainThreadQueue, &priority);
}

unsigned JobQueue::CountGroup(const JobGroup* group)
{
    unsigned count = 0;
    // Jobs are counted, not groups: a chain of two groups with 16 jobs each wakes workers for 32.
    for (const AtomicNode* node = group->jobs.Peek(); node != nullptr; node = node->Next())
        ++count;
    return count;
}

unsigned JobQueue::CountGroups(const JobGroup* first, const JobGroup* last)
{
    unsigned count = 1;
    // The count starts at one for last, whose link is not followed; last must be reachable from
    // first.
    for (const JobGroup* group = first; group != last; group = static_cast<JobGroup*>(group->node->Next()->data[0]))
        ++count;
    return count;
}
