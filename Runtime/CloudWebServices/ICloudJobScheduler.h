#pragma once
// Where the cloud pipeline runs its background work: one job at a time, in
// the order scheduled. Tests put a scheduler here that runs jobs at once.

namespace NorvoEngine
{
namespace CloudWebService
{
    class ICloudJobScheduler
    {
    public:
        typedef void (*JobFunction)(void* data);

        virtual bool Initialize() = 0;
        virtual bool Close() = 0;
        virtual bool ScheduleJob(JobFunction job, void* data) = 0;
        virtual ~ICloudJobScheduler() {}
    };
}
}
