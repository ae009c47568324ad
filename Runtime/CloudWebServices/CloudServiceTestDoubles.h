#pragma once
// Test doubles of the pipeline's collaborators, for suites only: a scheduler
// that runs each job at once on the calling thread (or only counts it), and a
// listener that records what the event manager reports.
#include "Runtime/CloudWebServices/Container/SessionContainer.h"
#include "Runtime/CloudWebServices/ICloudJobScheduler.h"
#include "Runtime/CloudWebServices/Session/ICloudDataProducerListener.h"
#include <cstdint>

namespace NorvoEngine
{
namespace CloudWebService
{
    class StubCloudJobScheduler : public ICloudJobScheduler
    {
    public:
        bool Initialize() override { return true; }
        bool Close() override { return true; }
        // Jobs that schedule jobs run them nested, depth first.
        bool ScheduleJob(JobFunction job, void* data) override
        {
            ++m_ScheduleJobCount;
            if (m_RunJobs)
            {
                ++m_RunJobCount;
                job(data);
            }
            return true;
        }

        uint32_t m_ScheduleJobCount = 0;
        uint32_t m_RunJobCount = 0;
        bool m_RunJobs = true;
    };

    class StubCloudDataProducerListener : public ICloudDataProducerListener
    {
    public:
        void OnSessionContainerArchived(SessionContainer& container) override
        {
            Record(container);
            ++m_ArchivedCount;
        }

        void OnSessionContainerArchivedAndReady(SessionContainer& container) override
        {
            Record(container);
            ++m_ArchivedAndReadyCount;
            if (m_MarkDispatching)
                container.m_HeldByDispatcher = true;
        }

        uint32_t m_ArchivedCount = 0;
        uint32_t m_ArchivedAndReadyCount = 0;
        SessionContainer* m_SessionContainer = nullptr;
        uint32_t m_EventCount = 0;
        // Hand every ready container over as a dispatcher taking it would.
        bool m_MarkDispatching = false;

    private:
        void Record(SessionContainer& container)
        {
            m_SessionContainer = &container;
            m_EventCount = uint32_t(container.GetEventCount());
        }
    };
}
}
