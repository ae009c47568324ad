// Life cycle of a queue and its workers, and the global queue.
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Internal/IdlePollRhythm.h"
#include "Platform/POSIX/PlatformInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Internal/JobPools.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/SpinPause.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <chrono>
#include <climits>
#include <new>
#include <sched.h>

namespace
{
    JobQueue* g_Queue = nullptr;
    // Queues constructed and not yet shut down; the pools may only be freed
    // at 0.
    std::atomic<int> gRunningQueueCount{0};

    const unsigned kMaxGlobalWorkers = 128;
}

JobQueue::JobQueue(unsigned workerCount, int startProcessor, JobQueueFlags flags, const char* queueName,
                   const char* workerName)
    : m_HighPriorityStack(CreateAtomicStack()), m_NormalQueue(CreateAtomicQueue()),
      m_MainThreadQueue(CreateAtomicQueue()), m_SentinelGroup(nullptr), m_SentinelVersion(0),
      m_WorkerCount(workerCount), m_Threads(nullptr), m_WakeCounter(0), m_WakeCeiling(int(workerCount)),
      m_SpinningWorkers(0),
      m_IdleSpinnerLimit(int(IdleSpinnerLimit(workerCount, systeminfo::GetAvailableProcessorCount()))),
      m_ShutdownMode(kShutdownRunning), m_ActiveDequeuers(0), m_ProfilerInfos(nullptr), m_NextProfilerInfo(-1),
      m_QueueName(queueName), m_WorkerName(workerName), m_Discarding(false)
{
    m_WorkerSemaphore.Create();

    // The sentinel is closed at once, so its ID reads as completed wherever
    // it is used as "no dependency".
    m_SentinelGroup = CreateGroup(0, JobGroupID());
    m_SentinelVersion = m_SentinelGroup->jobs.Tag() + 2;
    m_SentinelGroup->jobs.Touch(m_SentinelVersion);
    gRunningQueueCount.fetch_add(1);

    if (workerCount == 0)
        return;

    if (flags & kJobQueueProfileWorkers)
    {
        void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(WorkerProfilerInfo) * workerCount, alignof(WorkerProfilerInfo));
        m_ProfilerInfos = static_cast<WorkerProfilerInfo*>(block);
        for (unsigned i = 0; i < workerCount; ++i)
            new (&m_ProfilerInfos[i]) WorkerProfilerInfo{-1};
    }

    void* threads = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * workerCount, alignof(Thread));
    m_Threads = static_cast<Thread*>(threads);
    for (unsigned i = 0; i < workerCount; ++i)
    {
        Thread* thread = new (&m_Threads[i]) Thread();
        thread->SetName(workerName);
        // Affinity tags are hints; the main thread keeps tag 0.
        int processor = startProcessor < 0 ? -1 : int(1u << ((unsigned(startProcessor) + i) % 32));
        thread->Run(WorkLoop, this, 0, processor);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kShutdownImmediate);
    // Whatever was scheduled after the shutdown.
    while (ExecuteJobFromMainQueue())
    {
    }
    DiscardQueuedWork();
    DestroyAtomicQueue(m_NormalQueue);
    DestroyAtomicStack(m_HighPriorityStack);
    DestroyAtomicQueue(m_MainThreadQueue);
    m_WorkerSemaphore.Destroy();
}

void JobQueue::Shutdown(ShutdownMode mode)
{
    if (mode != kShutdownWaitForAllJobs)
        mode = kShutdownImmediate;
    int running = kShutdownRunning;
    if (!m_ShutdownMode.compare_exchange_strong(running, mode))
        return;

    for (unsigned i = 0; i < m_WorkerCount; ++i)
        WakeOne();
    for (unsigned i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].WaitForExit(true);
        m_Threads[i].~Thread();
    }
    NORVO_FREE(kMemThread, m_Threads);
    m_Threads = nullptr;
    m_WorkerCount = 0;
    m_WakeCeiling = 0;

    // Without workers nobody else drains; leftovers after the workers left
    // are the calling thread's too.
    if (mode == kShutdownWaitForAllJobs)
    {
        while (ExecuteJobFromMainQueue() || ExecuteOneJob())
        {
        }
    }
    else
    {
        while (ExecuteJobFromMainQueue())
        {
        }
        // Dropped groups still complete, so their IDs never stay pending and
        // their records return to the pools.
        DiscardQueuedWork();
    }

    // The pools stay: other queues keep popping from them. The emptied
    // containers stay until destruction, so a group scheduled too late still
    // completes when waited for.
    jobpools::RecycleGroup(m_SentinelGroup);
    m_SentinelGroup = nullptr;
    NORVO_FREE(kMemThread, m_ProfilerInfos);
    m_ProfilerInfos = nullptr;
    gRunningQueueCount.fetch_sub(1);
}

void JobQueue::DiscardQueuedWork()
{
    m_Discarding = true;
    while (ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue())
    {
    }
    m_Discarding = false;
}

int JobQueue::GetRunningQueueCount()
{
    return gRunningQueueCount.load();
}

void JobQueue::SetThreadPriority(int priority)
{
    for (unsigned i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].SetPriority(ThreadPriority(priority));
}

void JobQueue::Wake(unsigned count)
{
    const unsigned n = std::min(count, m_WorkerCount);
    for (unsigned i = 0; i < n; ++i)
        WakeOne();
}

unsigned JobQueue::IdleSpinnerLimit(unsigned workerCount, int processors)
{
    const int spare = processors - 2;
    return spare > 0 ? std::min(workerCount, unsigned(spare)) : 0u;
}

void JobQueue::WakeForWork(unsigned count)
{
    unsigned wanted = std::min(count, kWakeFanOut);
    if (wanted == 0)
        return;
    // Pairs with the fence a poller passes before its last look at the
    // queues: either it sees this work or this sees it polling.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const int spinning = m_SpinningWorkers.load();
    if (spinning > 0)
        wanted -= std::min(wanted, unsigned(spinning));
    Wake(wanted);
}

void JobQueue::PassWakeOn()
{
    // Only while someone sleeps: with every worker up, the shared counter is
    // left alone.
    if (m_WakeCounter.load() >= 0)
        return;
    if (!m_HighPriorityStack->IsEmpty() || !m_NormalQueue->IsEmpty())
        WakeForWork(kWakeFanOut);
}

void JobQueue::WakeOne()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    int count = m_WakeCounter.load();
    while (count < m_WakeCeiling)
    {
        if (m_WakeCounter.compare_exchange_weak(count, count + 1))
        {
            // A negative count means a worker sleeps on the semaphore.
            if (count < 0)
                m_WorkerSemaphore.Signal();
            return;
        }
    }
}

void JobQueue::SleepUntilWoken()
{
    int count = m_WakeCounter.load();
    for (;;)
    {
        if (count == INT_MIN + 1)
            return;
        if (m_WakeCounter.compare_exchange_weak(count, count - 1))
        {
            // A positive count was a pending wake-up: take it and look again.
            if (count <= 0)
                m_WorkerSemaphore.WaitForSignal();
            std::atomic_thread_fence(std::memory_order_seq_cst);
            return;
        }
    }
}

void* JobQueue::WorkLoop(void* data)
{
    JobQueue* queue = static_cast<JobQueue*>(data);
    WorkerProfilerInfo* info = nullptr;
    bool frameOpen = false;
    if (queue->m_ProfilerInfos != nullptr)
    {
        profiler_initialize_thread(queue->m_QueueName, queue->m_WorkerName);
        info = &queue->m_ProfilerInfos[queue->m_NextProfilerInfo.fetch_add(1) + 1];
    }

    queue->ProcessJobs(info, &frameOpen);

    if (info != nullptr)
    {
        if (frameOpen)
        {
            profiler_set_active_separate_thread(false);
            profiler_end_frame_separate_thread(0);
        }
        profiler_cleanup_thread();
    }
    return nullptr;
}

bool JobQueue::HasWorkForIdleWorker() const
{
    return !m_HighPriorityStack->IsEmpty() || !m_NormalQueue->IsEmpty() || m_ActiveDequeuers.load() != 0 ||
           m_ShutdownMode.load() != kShutdownRunning;
}

bool JobQueue::SpinForWork(long pollMicroseconds)
{
    // Only as many as the processors spare once the main and render threads
    // have theirs.
    int spinning = m_SpinningWorkers.load();
    do
    {
        if (spinning >= m_IdleSpinnerLimit)
            return false;
    } while (!m_SpinningWorkers.compare_exchange_weak(spinning, spinning + 1));

    // Pauses first, then yields, so that on a busy machine the threads with
    // work (the renderer's among them) run ahead of the poller. The poll is
    // bounded in time, not in calls: one yield on a busy machine can last a
    // time slice.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point pausesEnd = start + std::chrono::microseconds(kIdlePauseMicroseconds);
    const Clock::time_point pollEnd = start + std::chrono::microseconds(pollMicroseconds);
    bool found = false;
    bool yielding = false;
    while (!found)
    {
        if (yielding)
            sched_yield();
        else
            for (int i = 0; i < kIdlePausesPerLook; ++i)
                SpinPause();
        found = HasWorkForIdleWorker();
        if (found)
            break;
        const Clock::time_point now = Clock::now();
        if (now >= pollEnd)
            break;
        yielding = now >= pausesEnd;
    }
    m_SpinningWorkers.fetch_sub(1);
    if (found)
        return true;
    // Work scheduled while this was counted may have woken nobody.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return HasWorkForIdleWorker();
}

void JobQueue::ProcessJobs(WorkerProfilerInfo* info, bool* frameOpen)
{
    using Clock = std::chrono::steady_clock;
    int dequeuerWaits = 0;
    bool ranWork = false;
    // Since its last job the worker has found none.
    bool idle = false;
    Clock::time_point idleSince;
    IdlePollRhythm rhythm;
    while (m_ShutdownMode.load() != kShutdownImmediate)
    {
        HandleProfilerFrames(info, frameOpen);
        // Read before the job runs: the wait, not the work, sets the poll.
        const Clock::time_point looked = idle ? Clock::now() : idleSince;
        if (ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue())
        {
            dequeuerWaits = 0;
            if (idle)
            {
                idle = false;
                rhythm.RecordWait(
                    long(std::chrono::duration_cast<std::chrono::microseconds>(looked - idleSince).count()));
            }
            ranWork = true;
            continue;
        }
        // A thread between dequeuing a group and pushing its jobs: those jobs
        // are about to appear. Only briefly, though: the dequeuer wakes
        // sleepers for what it pushes, so one preempted on a busy machine
        // costs a wake-up, not a core per idle worker. A draining queue
        // waits it out, so no worker leaves before the last jobs appear.
        const bool draining = m_ShutdownMode.load() == kShutdownWaitForAllJobs;
        if (m_ActiveDequeuers.load() != 0 && (draining || dequeuerWaits < kDequeuerWaitPauses))
        {
            ++dequeuerWaits;
            SpinPause();
            continue;
        }
        if (draining)
            break;
        // A worker that has just run work polls for the next burst only when
        // its work has been coming in quick succession (IdlePollRhythm).
        dequeuerWaits = 0;
        if (ranWork)
        {
            ranWork = false;
            idle = true;
            idleSince = Clock::now();
            const long pollMicroseconds = rhythm.PollMicroseconds();
            if (pollMicroseconds > 0 && SpinForWork(pollMicroseconds))
                continue;
        }
        SleepUntilWoken();
    }
}

void JobQueue::HandleProfilerFrames(WorkerProfilerInfo* info, bool* frameOpen)
{
    if (info == nullptr)
        return;
    if (info->frameIndex.load() == -1)
        return;
    // Taken in one step, so a request stored meanwhile is not wiped out.
    const int frameIndex = info->frameIndex.exchange(-1);
    if (*frameOpen)
        profiler_end_frame_separate_thread(frameIndex);
    profiler_begin_frame_separate_thread(kModePlaying);
    profiler_set_active_separate_thread(true);
    *frameOpen = true;
}

void JobQueue::EndProfilerFrame(unsigned frameIndex)
{
    if (m_ProfilerInfos == nullptr)
        return;
    for (unsigned i = 0; i < m_WorkerCount; ++i)
        m_ProfilerInfos[i].frameIndex.store(int(frameIndex));
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void CreateJobQueue(const char* queueName, const char* workerName)
{
    const int cores = systeminfo::GetPhysicalProcessorCount();
    CreateJobQueue(queueName, workerName, std::min(unsigned(std::max(cores - 1, 0)), kMaxGlobalWorkers));
}

void CreateJobQueue(const char* queueName, const char* workerName, unsigned workerCount)
{
    if (g_Queue != nullptr)
    {
        ErrorString("The global job queue exists already");
        return;
    }
    Thread::SetCurrentThreadProcessor(0);
    g_Queue = NORVO_NEW(JobQueue, kMemThread)(workerCount, 1, JobQueue::JobQueueFlags(3), queueName, workerName);
}

void DestroyJobQueue()
{
    if (JobQueue* queue = g_Queue)
    {
        // Jobs still running during the shutdown may reach for the queue.
        queue->Shutdown(JobQueue::kShutdownImmediate);
        g_Queue = nullptr;
        NORVO_DELETE(queue, kMemThread);
    }
    JobQueue::FreePools();
}

JobQueue& GetJobQueue()
{
    return *g_Queue;
}

bool JobQueueCreated()
{
    return g_Queue != nullptr;
}
