#pragma once
// The threads the GI kit's parallel stages run on: "EnlightenWorker"
// threads at below-normal priority, each handed one task processor per
// stage through a start and a done semaphore.
#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/Utilities/dynamic_array.h"

class Thread;
class PlatformSemaphore;

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    struct ThreadData
    {
        Thread* thread;
        Enlighten::TaskProcessor* task;
        PlatformSemaphore* start;
        PlatformSemaphore* done;
    };

    static HLRTThreadGroup* Create(int threadCount);

    void Release() override;
    ~HLRTThreadGroup() override;
    // Stops what exists, then makes and starts one thread per slot.
    void Init() override;
    void Shutdown() override { ClearData(); }
    int GetNumThreads() const override { return m_ThreadCount; }
    void Run(Enlighten::TaskProcessor* processors, const wchar_t* stageName) override;

    void StartupThreads();
    void ClearData();
    void ExitThreads();

private:
    explicit HLRTThreadGroup(int threadCount) : m_ThreadCount(threadCount) {}
    void AllocData();

    int m_ThreadCount = 1;
    dynamic_array<Thread*> m_Threads{kMemDynamicArray};
    dynamic_array<ThreadData*> m_ThreadData{kMemDynamicArray};
};
