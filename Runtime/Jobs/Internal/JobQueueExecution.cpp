// Running jobs: taking groups, resolving dependencies, completing groups and
// helping while waiting.
#include "Runtime/Jobs/Internal/JobPools.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/SpinPause.h"
#include <sched.h>

static ProfilerInformation gWaitForJob("WaitingForJob", kGroupOther, false);

namespace
{
    // Pauses briefly, then gives the processor away: a waiter must not
    // starve the thread it waits for when cores are scarce.
    class IdleSpin
    {
    public:
        void Pause()
        {
            if (++m_Spins < kPausesBeforeYield)
                SpinPause();
            else
                sched_yield();
        }

    private:
        static const unsigned kPausesBeforeYield = 64;
        unsigned m_Spins = 0;
    };

    bool IsRunningTag(int tag) { return (tag & 1) != 0; }
}

bool JobQueue::HasRealDependency(const JobGroup* group) const
{
    const JobGroup* dependency = group->dependency.group;
    return dependency != nullptr && dependency != m_SentinelGroup;
}

bool JobQueue::IsPendingOrRunning(JobGroupID id) const
{
    const int tag = id.group->jobs.Tag();
    return tag == id.version - 2 || tag == id.version - 1;
}

bool JobQueue::HasJobGroupCompleted(JobGroupID id) const
{
    return id.group == nullptr || !IsPendingOrRunning(id);
}

void JobQueue::PushReadyJobs(AtomicNode* first, AtomicNode* last, unsigned count)
{
    m_HighPriorityStack->PushAll(first, last);
    WakeForWork(count);
}

void JobQueue::PushReadyChain(AtomicNode* first, AtomicNode* last)
{
    // Only the links up to last are valid: a failed add may have left
    // last's link pointing anywhere.
    unsigned count = 1;
    for (AtomicNode* node = first; node != last; node = node->Next())
        ++count;
    PushReadyJobs(first, last, count);
}

void JobQueue::PushDependents(AtomicNode* first)
{
    AtomicNode* last = first;
    unsigned count = 1;
    while (AtomicNode* next = last->Next())
    {
        last = next;
        ++count;
    }
    PushReadyJobs(first, last, count);
}

JobInfo* JobQueue::Pop(JobGroupID)
{
    return static_cast<JobInfo*>(m_HighPriorityStack->Pop());
}

bool JobQueue::Exec(JobInfo* job, int completedTag, uint32_t decrement)
{
    JobGroup* group = job->group;
    if (!m_Discarding)
    {
        if (HasRealDependency(group))
            ResolveDependency(group);
        if (job->index & JobInfo::kForEachBit)
            job->function.forEach(job->userData, job->index & ~JobInfo::kForEachBit);
        else
            job->function.single(job->userData);
    }

    const uint32_t left = group->remaining.fetch_sub(decrement) - decrement;
    if ((left & ~JobGroup::kQueuedReference) != 0)
    {
        jobpools::RecycleJob(job);
        return false;
    }

    // The group's last job. Unless this thread also held the queued
    // reference, the group may be recycled by another thread right after the
    // list is closed.
    if (group->completion != nullptr && !m_Discarding)
        group->completion(group->completionUserData);
    AtomicNode* dependents = group->jobs.Touch(completedTag);
    if (left == 0)
        jobpools::RecycleGroup(group);
    if (dependents != nullptr)
        PushDependents(dependents);
    jobpools::RecycleJob(job);
    return true;
}

JobInfo* JobQueue::TakePendingJobs(JobGroup* group, JobInfo* first, int tag, unsigned* readyJobs)
{
    *readyJobs = 0;
    // No job has run yet, so remaining still counts them all.
    const unsigned count = group->remaining.load() & ~JobGroup::kQueuedReference;
    if (group->jobs.Clear(first, tag) == nullptr)
        return nullptr;
    if (HasRealDependency(group))
    {
        ScheduleDependencies(group, first, group->lastJob);
        return nullptr;
    }
    // The caller wakes workers for them: a dequeuer does so only after it
    // has left the count idle workers wait on.
    if (JobInfo* rest = first->NextJob())
    {
        m_HighPriorityStack->PushAll(rest, group->lastJob);
        *readyJobs = count - 1;
    }
    return first;
}

void JobQueue::ScheduleDependencies(JobGroup* group, JobInfo* first, JobInfo* last)
{
    JobGroup* waiting = group;
    AtomicNode* chainFirst = first;
    AtomicNode* chainLast = last;
    for (;;)
    {
        if (!HasRealDependency(waiting))
        {
            PushReadyChain(chainFirst, chainLast);
            return;
        }
        const JobGroupID dependency = waiting->dependency;
        JobGroup* target = dependency.group;
        int tag = 0;
        JobInfo* targetFirst = static_cast<JobInfo*>(target->jobs.Load(tag));

        if (tag == dependency.version - 2)
        {
            // A main-thread group's job must stay where only the main thread
            // takes it; the chain's jobs wait for it when they run.
            if (target->Priority() == kMainThreadQueuePriority)
            {
                PushReadyChain(chainFirst, chainLast);
                return;
            }
            if (targetFirst != nullptr && target->jobs.Clear(targetFirst, tag) != nullptr)
            {
                // The target cannot complete meanwhile: its jobs are ours.
                if (!target->jobs.Add(chainFirst, chainLast, tag + 1))
                    PushReadyChain(chainFirst, chainLast);
                // Walk back to the earliest group that has not started.
                waiting = target;
                chainFirst = targetFirst;
                chainLast = target->lastJob;
                continue;
            }
        }
        if (tag == dependency.version - 2 || tag == dependency.version - 1)
        {
            if (!target->jobs.Add(chainFirst, chainLast, dependency.version - 1))
                PushReadyChain(chainFirst, chainLast);
            return;
        }
        PushReadyChain(chainFirst, chainLast);
        return;
    }
}

void JobQueue::ResolveDependency(JobGroup* group)
{
    const JobGroupID dependency = group->dependency;
    JobGroup* target = dependency.group;
    int tag = 0;
    JobInfo* first = static_cast<JobInfo*>(target->jobs.Load(tag));
    if (tag == dependency.version - 2 && first != nullptr && target->Priority() != kMainThreadQueuePriority)
    {
        unsigned readyJobs = 0;
        if (JobInfo* job = TakePendingJobs(target, first, tag, &readyJobs))
        {
            WakeForWork(readyJobs);
            Exec(job, tag + 2, 1);
            if (readyJobs == 0)
                return;
        }
    }
    bool sampleOpen = false;
    // Main-thread dependencies need the main thread to run them.
    HelpWhileUnfinished(dependency, true, &sampleOpen);
    if (sampleOpen)
        profiler_end();
}

void JobQueue::HelpWhileUnfinished(JobGroupID id, bool runMainThreadJobs, bool* waitSampleOpen)
{
    const bool mainThreadGroup = id.group->Priority() == kMainThreadQueuePriority;
    const bool onMainThread = CurrentThread::IsMainThread();
    IdleSpin spin;
    while (IsPendingOrRunning(id))
    {
        if (!*waitSampleOpen)
        {
            profiler_begin_object(&gWaitForJob, nullptr);
            *waitSampleOpen = true;
        }
        bool ranSomething = false;
        if (onMainThread && (runMainThreadJobs || mainThreadGroup))
        {
            ranSomething = ExecuteJobFromMainQueue();
            if (!IsPendingOrRunning(id))
                break;
        }
        if (JobInfo* job = Pop(id))
        {
            Exec(job, job->group->jobs.Tag() + 1, 1);
            ranSomething = true;
        }
        if (!ranSomething)
            spin.Pause();
    }
}

void JobQueue::WaitForJobGroup(JobGroupID id, bool runMainThreadJobs)
{
    if (id.group == nullptr)
        return;
    JobGroup* group = id.group;
    int tag = 0;
    JobInfo* first = static_cast<JobInfo*>(group->jobs.Load(tag));
    bool finished = !IsPendingOrRunning(id);
    if (!finished && tag == id.version - 2 && first != nullptr && group->Priority() != kMainThreadQueuePriority)
    {
        unsigned readyJobs = 0;
        if (JobInfo* job = TakePendingJobs(group, first, tag, &readyJobs))
        {
            WakeForWork(readyJobs);
            finished = Exec(job, tag + 2, 1) && readyJobs == 0;
        }
    }
    if (!finished)
    {
        bool sampleOpen = false;
        HelpWhileUnfinished(id, runMainThreadJobs, &sampleOpen);
        if (sampleOpen)
            profiler_end();
    }
    if (m_WorkerCount == 0)
        Cleanup();
}

void JobQueue::DropQueuedReference(JobGroup* group)
{
    const uint32_t left = group->remaining.fetch_add(JobGroup::kQueuedReference) + JobGroup::kQueuedReference;
    if (left != 0)
        return;
    // The last job has finished; wait until its thread has closed the list.
    IdleSpin spin;
    while (IsRunningTag(group->jobs.Tag()))
        spin.Pause();
    jobpools::RecycleGroup(group);
}

JobGroup* JobQueue::DequeueGroup(AtomicQueue* queue)
{
    AtomicNode* node = queue->Dequeue();
    if (node == nullptr)
        return nullptr;
    // The node carries the group's payload but is another object than the
    // one enqueued: it is the group's node from now on.
    JobGroup* group = static_cast<JobGroup*>(node->data[0]);
    group->node = node;
    return group;
}

bool JobQueue::ExecuteJobFromQueue()
{
    JobGroup* group = DequeueGroup(m_NormalQueue);
    if (group == nullptr)
        return false;
    PassWakeOn();
    // Counted only with a group in hand: were every probe of an empty queue
    // counted, idle workers would see each other's probes and never sleep.
    // Wake-ups wait until after the window, so it stays short.
    m_ActiveDequeuers.fetch_add(1);
    int tag = 0;
    JobInfo* first = static_cast<JobInfo*>(group->jobs.Load(tag));
    JobInfo* job = nullptr;
    unsigned readyJobs = 0;
    if (first != nullptr && !IsRunningTag(tag))
        job = TakePendingJobs(group, first, tag, &readyJobs);
    // The other jobs are on the stack by now; idle workers need not wait for
    // this one to finish.
    m_ActiveDequeuers.fetch_sub(1);
    WakeForWork(readyJobs);
    if (job != nullptr)
        Exec(job, tag + 2, JobGroup::kQueuedReference + 1);
    else
        DropQueuedReference(group);
    return true;
}

bool JobQueue::ExecuteJobFromHighPriorityStack()
{
    JobInfo* job = Pop(JobGroupID());
    if (job == nullptr)
        return false;
    PassWakeOn();
    // Every job on the stack belongs to a running group.
    Exec(job, job->group->jobs.Tag() + 1, 1);
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    return ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue();
}

bool JobQueue::ExecuteJobFromMainQueue()
{
    JobGroup* group = DequeueGroup(m_MainThreadQueue);
    if (group == nullptr)
        return false;
    int tag = 0;
    JobInfo* first = static_cast<JobInfo*>(group->jobs.Load(tag));
    if (first == nullptr || IsRunningTag(tag) || group->jobs.Clear(first, tag) == nullptr)
    {
        DropQueuedReference(group);
        return true;
    }
    // A main-thread group normally holds one job; any others run here too,
    // and the last one drops the queued reference.
    JobInfo* last = group->lastJob;
    for (JobInfo* job = first; job != nullptr;)
    {
        JobInfo* next = job == last ? nullptr : job->NextJob();
        Exec(job, tag + 2, next != nullptr ? 1 : JobGroup::kQueuedReference + 1);
        job = next;
    }
    return true;
}

void JobQueue::Cleanup()
{
    // Without workers nobody takes groups from the normal queue: move one
    // onto the stack, where waits help with it.
    JobGroup* group = DequeueGroup(m_NormalQueue);
    if (group == nullptr)
        return;
    int tag = 0;
    JobInfo* first = static_cast<JobInfo*>(group->jobs.Load(tag));
    if (first != nullptr && !IsRunningTag(tag) && group->jobs.Clear(first, tag) != nullptr)
    {
        if (HasRealDependency(group))
            ScheduleDependencies(group, first, group->lastJob);
        else
            PushReadyChain(first, group->lastJob);
    }
    DropQueuedReference(group);
}
