#pragma once
// One job on the engine's main-thread queue that a worker waits for.
#include "Runtime/Jobs/JobTypes.h"

class JobFenceHelper
{
public:
    typedef void (*Function)(void*);

    // A job still pending on the fence is completed first.
    void ScheduleJob(Function function, void* data);
    void SyncFence();

private:
    JobFence m_Fence{};
    Function m_Function = nullptr;
};
