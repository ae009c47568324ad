#include "Runtime/WebRequest/Helpers/JobFenceHelper.h"
#include "Runtime/Jobs/Jobs.h"

void JobFenceHelper::ScheduleJob(Function function, void* data)
{
    m_Function = function;
    ScheduleJobInternal(m_Fence, function, data, kMainThreadJobPriority);
}

void JobFenceHelper::SyncFence()
{
    ::SyncFence(m_Fence);
}
