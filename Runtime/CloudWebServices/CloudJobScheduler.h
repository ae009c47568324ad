#pragma once
// The production scheduler: a private job queue with exactly one worker, so
// the service's jobs never overlap and need no locks among themselves.
#include "Runtime/CloudWebServices/ICloudJobScheduler.h"

class JobQueue;

namespace NorvoEngine
{
namespace CloudWebService
{
    class CloudJobScheduler : public ICloudJobScheduler
    {
    public:
        CloudJobScheduler() = default;
        ~CloudJobScheduler() override;
        CloudJobScheduler(const CloudJobScheduler&) = delete;
        CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

        // False when already running; otherwise starts the worker.
        bool Initialize() override;
        // False when not running; otherwise runs every queued job, then stops.
        bool Close() override;
        // False, with nothing run, when not running.
        bool ScheduleJob(JobFunction job, void* data) override;

        bool IsInitialized() const { return m_Initialized; }

    private:
        bool m_Initialized = false;
        JobQueue* m_JobQueue = nullptr;
    };
}
}
