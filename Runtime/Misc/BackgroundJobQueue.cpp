/*
 * Runs jobs on worker threads and collects follow-up steps in a locked list that
 * ExecuteMainThreadJobs empties. m_Running gates scheduling and execution: Initialize sets it once
 * the workers exist, and Shutdown clears it before they are stopped. GetBackgroundJobQueue creates
 * one shared queue on demand, while the registered runtime hooks point AdsIdHandler at that queue
 * and later restore its built-in functions.
 */
#include "Runtime/Misc/BackgroundJobQueue.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Misc/AdsIdHandler.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>

namespace
{
    std::atomic<BackgroundJobQueue*> gBackgroundJobQueue{nullptr};
    // The first use may come from a worker handing a step back.
    Mutex gCreationLock;

    void ScheduleBackgroundJob(void (*job)(void*), void* userData)
    {
        GetBackgroundJobQueue().ScheduleJob(job, userData);
    }

    void ScheduleBackgroundMainThreadJob(void (*job)(void*), void* userData)
    {
        GetBackgroundJobQueue().ScheduleMainThreadJob(job, userData);
    }

    // The identifier fetch runs on the workers and reports back through the
    // per-frame list; the queue itself is made only when a fetch happens.
    void InstallIntoAdsIdHandler(void*)
    {
        if (AdsIdHandler* handler = GetAdsIdHandler())
        {
            // Read, changed and written back, so the handler's other services stay as they are.
            AdsIdHandlerServices services = handler->GetServices();
            services.scheduleJob = ScheduleBackgroundJob;
            services.scheduleMainThreadJob = ScheduleBackgroundMainThreadJob;
            handler->SetServices(services);
        }
    }

    void DestroyBackgroundJobQueue(void*)
    {
        if (AdsIdHandler* handler = GetAdsIdHandler())
        {
            AdsIdHandlerServices services = handler->GetServices();
            // The built-in functions go back before the queue is deleted; otherwise a later fetch
            // would reach GetBackgroundJobQueue and create a new queue during clean-up.
            const AdsIdHandlerServices builtIn = AdsIdHandlerServices::BuiltIn();
            services.scheduleJob = builtIn.scheduleJob;
            services.scheduleMainThreadJob = builtIn.scheduleMainThreadJob;
            handler->SetServices(services);
        }
        BackgroundJobQueue* queue = gBackgroundJobQueue.exchange(nullptr);
        if (queue != nullptr)
            NORVO_DELETE(queue, kMemJobScheduler);
    }

    // After the identifier handler exists, before it is destroyed.
    RegisterRuntimeInitializeAndCleanup gBackgroundJobQueueRegistration(InstallIntoAdsIdHandler,
                                                                        DestroyBackgroundJobQueue, 1);
}

BackgroundJobQueue::BackgroundJobQueue() : m_Workers(nullptr), m_MainThreadJobs(kMemDynamicArray), m_Running(false)
{
    Initialize();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    Shutdown();
}

bool BackgroundJobQueue::Initialize()
{
    if (m_Running.load())
        return false;
    // At least one worker, even if the processor count comes back as 0.
    const unsigned workers = unsigned(std::max(1, systeminfo::GetProcessorCount()));
    m_Workers = NORVO_NEW(JobQueue, kMemJobScheduler)(workers, -1, JobQueue::JobQueueFlags(3), "Background Workers",
                                                     "BackgroundWorker");
    m_Workers->SetThreadPriority(0);
    // Set last, so a thread that reads true finds m_Workers ready.
    m_Running.store(true);
    return true;
}

void BackgroundJobQueue::ScheduleJob(JobFunction* job, void* userData)
{
    if (!m_Running.load())
        return;
    m_Workers->ScheduleJob(job, userData, m_Workers->GetEmptyGroupID(), JobQueue::kNormalQueuePriority);
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunction* job, void* userData)
{
    if (!m_Running.load())
        return;
    Mutex::AutoLock lock(m_Lock);
    // Doubles the capacity when full, asking for 1, 2, 4 and so on; the max is needed because
    // doubling 0 would stay at 0.
    if (m_MainThreadJobs.size() == m_MainThreadJobs.capacity())
        m_MainThreadJobs.reserve(std::max<size_t>(1, m_MainThreadJobs.capacity() * 2));
    m_MainThreadJobs.push_back(MainThreadJob{job, userData});
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (!m_Running.load())
        return;
    dynamic_array<MainThreadJob> taken(kMemDynamicArray);
    {
        Mutex::AutoLock lock(m_Lock);
        // Swapping leaves an empty list and lets the lock go before the jobs run, so a job can
        // call ScheduleMainThreadJob without blocking on m_Lock, and what it adds lands in the new
        // list.
        taken.swap(m_MainThreadJobs);
    }
    for (const MainThreadJob& entry : taken)
        entry.job(entry.userData);
}

// Steps in m_MainThreadJobs are left alone: they run after a later Initialize, or never if the
// queue is destroyed first.
void BackgroundJobQueue::Shutdown()
{
    if (!m_Running.load())
        return;
    // Jobs still running on the workers see the queue stopped and schedule
    // nothing more; the workers are joined before the queue goes.
    m_Running.store(false);
    m_Workers->Shutdown(JobQueue::kShutdownImmediate);
    NORVO_DELETE(m_Workers, kMemJobScheduler);
    m_Workers = nullptr;
}

unsigned BackgroundJobQueue::GetWorkerCount() const
{
    return m_Workers != nullptr ? m_Workers->GetWorkerCount() : 0;
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    if (BackgroundJobQueue* queue = gBackgroundJobQueue.load())
        return *queue;
    Mutex::AutoLock lock(gCreationLock);
    // Checked again under the lock, since another thread may have created the queue between the
    // first load and here.
    if (gBackgroundJobQueue.load() == nullptr)
        gBackgroundJobQueue.store(NORVO_NEW(BackgroundJobQueue, kMemJobScheduler)());
    return *gBackgroundJobQueue.load();
}
