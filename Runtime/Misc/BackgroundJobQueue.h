#pragma once
// Low-priority worker threads for slow, blocking work (archive conversion,
// identifier fetches), kept apart from the main and loading threads, plus a
// list of follow-up steps the main thread runs once per frame.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>

class JobQueue;

class BackgroundJobQueue
{
public:
    typedef void JobFunction(void* userData);

    // Starts the workers.
    BackgroundJobQueue();
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // One lowest-priority worker per logical processor. False when running.
    bool Initialize();
    // Both drop the job silently when the queue is not running.
    void ScheduleJob(JobFunction* job, void* userData);
    // Any thread.
    void ScheduleMainThreadJob(JobFunction* job, void* userData);
    // Main thread, once per frame: runs the jobs scheduled before the call,
    // in order; the ones they schedule wait for the next call.
    void ExecuteMainThreadJobs();
    // Stops the workers at once; jobs that have not started never run. No
    // other thread may schedule while it runs.
    void Shutdown();

    bool IsRunning() const { return m_Running.load(); }
    unsigned GetWorkerCount() const;

private:
    struct MainThreadJob
    {
        JobFunction* job;
        void* userData;
    };

    JobQueue* m_Workers;
    dynamic_array<MainThreadJob> m_MainThreadJobs;
    Mutex m_Lock;
    std::atomic<bool> m_Running;
};

// Made and started on the first call; destroyed by the runtime clean-up.
BackgroundJobQueue& GetBackgroundJobQueue();
