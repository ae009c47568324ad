#include "Runtime/CloudWebServices/CloudJobScheduler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/Internal/JobQueue.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        // Worker profiling plus the queue's second flag bit, as the pipeline asks.
        const JobQueue::JobQueueFlags kCloudQueueFlags = JobQueue::JobQueueFlags(3);
        const int kWorkerThreadPriority = 1;
    }

    CloudJobScheduler::~CloudJobScheduler()
    {
        if (m_Initialized)
            Close();
    }

    bool CloudJobScheduler::Initialize()
    {
        if (m_Initialized)
            return false;
        m_JobQueue = NORVO_NEW(JobQueue, kMemCloudService)(1, -1, kCloudQueueFlags, "CloudJobScheduler", "Worker Thread");
        m_JobQueue->SetThreadPriority(kWorkerThreadPriority);
        m_Initialized = true;
        return true;
    }

    bool CloudJobScheduler::Close()
    {
        if (!m_Initialized)
            return false;
        JobQueue* queue = m_JobQueue;
        m_JobQueue = nullptr;
        m_Initialized = false;
        // Drains: every job still queued runs before the worker leaves.
        queue->Shutdown(JobQueue::kShutdownWaitForAllJobs);
        NORVO_DELETE(queue, kMemCloudService);
        return true;
    }

    bool CloudJobScheduler::ScheduleJob(JobFunction job, void* data)
    {
        if (!m_Initialized || job == nullptr)
            return false;
        m_JobQueue->ScheduleJob(job, data, m_JobQueue->GetEmptyGroupID(), JobQueue::kNormalQueuePriority);
        return true;
    }
}
}
