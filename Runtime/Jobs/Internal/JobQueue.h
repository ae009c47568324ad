#pragma once
// Lock-free job queue: worker threads run groups of jobs, with completion
// functions, dependencies between groups, and waits that help instead of
// blocking. Every queue of the process shares two pools of groups and jobs;
// only DestroyJobQueue frees them, once every queue is down.
#include "Platform/POSIX/PlatformSemaphore.h"
#include "Runtime/Jobs/Internal/JobGroup.h"
#include "Runtime/Threads/AtomicStack.h"
#include <atomic>

class AtomicQueue;
class Thread;

class JobQueue
{
public:
    // 1 goes straight onto the high-priority stack; 4 runs only on the main
    // thread; any other value goes to the normal queue.
    enum JobQueuePriority
    {
        kNormalQueuePriority = 0,
        kHighQueuePriority = 1,
        kMainThreadQueuePriority = 4
    };

    enum ShutdownMode
    {
        kShutdownRunning = 0,
        // Workers leave after their current job; queued work is dropped.
        kShutdownImmediate = 1,
        // Workers leave only once no work is left.
        kShutdownWaitForAllJobs = 2
    };

    // Bit 0: every worker is a profiler thread with a frame record.
    enum JobQueueFlags
    {
        kJobQueueNoFlags = 0,
        kJobQueueProfileWorkers = 1
    };

    // Closes each worker's profiler frame on request; one cache line each so
    // workers do not share lines.
    struct alignas(64) WorkerProfilerInfo
    {
        std::atomic<int> frameIndex;  // -1: nothing requested
    };

    // A negative start processor gives the workers no affinity. The names
    // must outlive the queue.
    JobQueue(unsigned workerCount, int startProcessor, JobQueueFlags flags, const char* queueName, const char* workerName);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Building groups. A group is scheduled once; until then it belongs to
    // its builder.
    JobGroup* CreateGroup(unsigned count, JobGroupID dependency);
    JobGroup* CreateJob(JobFunc function, void* userData, JobGroupID dependency);
    JobGroup* CreateJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion, JobGroupID dependency);
    // Batch groups are chained after previous and hold their queued
    // reference already; ScheduleGroups enqueues a whole chain. count > 0.
    JobGroup* CreateJobBatch(JobFunc function, void* userData, JobGroupID dependency, JobGroup* previous);
    JobGroup* CreateForEachJobBatch(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                    JobGroupID dependency, JobGroup* previous);
    JobGroupID GetJobGroupID(JobGroup* group) const;

    // A group without jobs is recycled and gives the null ID.
    JobGroupID ScheduleGroup(JobGroup* group, JobQueuePriority priority);
    void ScheduleGroups(JobGroup* first, JobGroup* last);
    // Chains of batch groups: into the normal queue, waking workers for their
    // jobs (the body of ScheduleGroups); or as main-thread groups.
    unsigned EnqueueAll(JobGroup* first, JobGroup* last);
    void MainEnqueueAll(JobGroup* first, JobGroup* last);
    JobGroupID ScheduleJob(JobFunc function, void* userData, JobGroupID dependency, JobQueuePriority priority);
    JobGroupID ScheduleJobsForEach(JobForEachFunc function, void* userData, unsigned count, JobFunc completion,
                                   JobGroupID dependency, JobQueuePriority priority);

    // Returns once the group has completed, running its jobs or other ready
    // work meanwhile. With the flag the main thread also runs main-thread
    // groups while it waits.
    void WaitForJobGroup(JobGroupID id, bool runMainThreadJobs);
    bool HasJobGroupCompleted(JobGroupID id) const;

    // One step of work; each returns whether it found any.
    bool ExecuteOneJob();
    bool ExecuteJobFromHighPriorityStack();
    bool ExecuteJobFromQueue();
    bool ExecuteJobFromMainQueue();
    bool ExecuteOneJobOnMainThread() { return ExecuteJobFromMainQueue(); }

    void SetThreadPriority(int priority);
    // Makes every worker close its profiler frame with this index at the top
    // of its next pass.
    void EndProfilerFrame(unsigned frameIndex);
    // Only the first call acts.
    void Shutdown(ShutdownMode mode);
    bool IsShuttingDown() const { return m_ShutdownMode.load() != kShutdownRunning; }
    void Wake(unsigned count);

    unsigned GetWorkerCount() const { return m_WorkerCount; }
    // Workers asleep on the semaphore with no wake-up pending for them.
    unsigned GetSleepingWorkerCount() const
    {
        const int count = m_WakeCounter.load();
        return count < 0 ? unsigned(-count) : 0u;
    }
    // Scheduling after this ID means no dependency.
    JobGroupID GetEmptyGroupID() const { return JobGroupID{m_SentinelGroup, m_SentinelVersion}; }
    // Workers that may poll for work at once after running some, on a
    // process allowed the given processors: what is left once the main and
    // render threads have theirs. None on two processors.
    static unsigned IdleSpinnerLimit(unsigned workerCount, int processors);
    // A worker polls for work after its work (how long: IdlePollRhythm),
    // pausing for the first part and yielding for the rest.
    static constexpr int kIdlePauseMicroseconds = 20;
    unsigned GetIdleSpinnerLimit() const { return unsigned(m_IdleSpinnerLimit); }
    // Workers polling for work at this moment instead of sleeping.
    unsigned GetPollingWorkerCount() const { return unsigned(m_SpinningWorkers.load()); }

    static unsigned CountGroup(const JobGroup* group);
    static unsigned CountGroups(const JobGroup* first, const JobGroup* last);

    // The pools shared by every queue: group nodes and jobs.
    static AtomicStack g_GroupPool;
    static AtomicStack g_JobPool;
    // Frees everything the pools hold; only once no queue runs any more.
    static void FreePools();
    static int GetRunningQueueCount();

private:
    // Pauses an idle worker waits for a dequeuer's jobs before it sleeps.
    static const int kDequeuerWaitPauses = 256;
    // Workers the scheduling thread wakes itself; each worker that takes work
    // and sees more wakes as many again, so a frame's wake-up calls are spread over
    // the workers instead of queuing on the scheduler.
    static constexpr unsigned kWakeFanOut = 2;
    // Pauses between looks at the clock and the queues.
    static constexpr int kIdlePausesPerLook = 16;

    static void* WorkLoop(void* queue);
    void ProcessJobs(WorkerProfilerInfo* info, bool* frameOpen);
    void HandleProfilerFrames(WorkerProfilerInfo* info, bool* frameOpen);
    void SleepUntilWoken();
    bool HasWorkForIdleWorker() const;
    bool SpinForWork(long pollMicroseconds);
    void WakeOne();
    void WakeForWork(unsigned count);
    void PassWakeOn();

    unsigned EnqueueAllInternal(JobGroup* first, JobGroup* last, AtomicQueue* queue, int* priority);

    bool Exec(JobInfo* job, int completedTag, uint32_t decrement);
    JobInfo* TakePendingJobs(JobGroup* group, JobInfo* first, int tag, unsigned* readyJobs);
    void ScheduleDependencies(JobGroup* group, JobInfo* first, JobInfo* last);
    void ResolveDependency(JobGroup* group);
    void HelpWhileUnfinished(JobGroupID id, bool runMainThreadJobs, bool* waitSampleOpen);
    void PushReadyJobs(AtomicNode* first, AtomicNode* last, unsigned count);
    void PushReadyChain(AtomicNode* first, AtomicNode* last);
    void PushDependents(AtomicNode* first);
    JobGroup* DequeueGroup(AtomicQueue* queue);
    void DropQueuedReference(JobGroup* group);
    JobInfo* Pop(JobGroupID id);
    void Cleanup();
    bool HasRealDependency(const JobGroup* group) const;
    bool IsPendingOrRunning(JobGroupID id) const;

    void DiscardQueuedWork();
    void RecycleUnscheduledGroup(JobGroup* group);

    AtomicStack* m_HighPriorityStack;
    AtomicQueue* m_NormalQueue;
    AtomicQueue* m_MainThreadQueue;
    JobGroup* m_SentinelGroup;
    int m_SentinelVersion;
    unsigned m_WorkerCount;
    Thread* m_Threads;
    // Pending wake-ups minus sleeping workers, at most the worker count.
    alignas(64) std::atomic<int> m_WakeCounter;
    int m_WakeCeiling;
    PlatformSemaphore m_WorkerSemaphore;
    // Workers polling for work instead of sleeping; schedulers wake that
    // many fewer, since the pollers take the work and pass wake-ups on.
    alignas(64) std::atomic<int> m_SpinningWorkers;
    int m_IdleSpinnerLimit;
    std::atomic<int> m_ShutdownMode;
    // Threads between dequeuing a group and pushing its jobs: idle workers
    // wait a little for those jobs before they sleep.
    alignas(64) std::atomic<int> m_ActiveDequeuers;
    alignas(64) WorkerProfilerInfo* m_ProfilerInfos;
    std::atomic<int> m_NextProfilerInfo;
    const char* m_QueueName;
    const char* m_WorkerName;
    // Set while a stopped queue throws its leftover work away.
    bool m_Discarding;
};

// The global queue, the job system: one worker per physical core but one.
void CreateJobQueue(const char* queueName, const char* workerName);
// With a worker count of the caller's choosing.
void CreateJobQueue(const char* queueName, const char* workerName, unsigned workerCount);
void DestroyJobQueue();
JobQueue& GetJobQueue();
bool JobQueueCreated();
