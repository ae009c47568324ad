// Life cycle of a queue and its workers, and the global queue.
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Platform/POSIX/PlatformInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Internal/JobPools.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/SpinPause.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <climits>
#include <new>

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

void JobQueue::WakeForWork(unsigned count)
{
    Wake(std::min(count, kWakeFanOut));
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

void JobQueue::ProcessJobs(WorkerProfilerInfo* info, bool* frameOpen)
{
    int dequeuerWaits = 0;
    while (m_ShutdownMode.load() != kShutdownImmediate)
    {
        HandleProfilerFrames(info, frameOpen);
        if (ExecuteJobFromHighPriorityStack() || ExecuteJobFromQueue())
        {
            dequeuerWaits = 0;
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
        // Idle workers sleep at once: the processors are the renderer's and
        // the main thread's until the next wake-up.
        SleepUntilWoken();
        dequeuerWaits = 0;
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
