#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Platform/POSIX/PlatformSemaphore.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    // Nice values this far above the process's make the workers yield to
    // the main and render threads; Linux keeps one per thread.
    const int kBelowNormalNiceIncrement = 5;

    void DrainSemaphore(PlatformSemaphore& semaphore)
    {
        while (semaphore.TryWaitForSignal())
        {
        }
    }

    void LowerCallingThreadPriority()
    {
        const id_t self = id_t(syscall(SYS_gettid));
        errno = 0;
        const int current = getpriority(PRIO_PROCESS, self);
        if (errno == 0)
            setpriority(PRIO_PROCESS, self, current + kBelowNormalNiceIncrement > 19 ? 19 : current + kBelowNormalNiceIncrement);
    }

    void* TUpdateFunction(void* argument)
    {
        HLRTThreadGroup::ThreadData* data = static_cast<HLRTThreadGroup::ThreadData*>(argument);
        Thread& thread = *data->thread;
        thread.SetPriority(kBelowNormalPriority);
        LowerCallingThreadPriority();
        printf_console("  Thread -> id: %lx -> priority: %d \n", static_cast<unsigned long>(Thread::GetCurrentThreadID()), int(thread.GetPriority()));
        while (!thread.IsQuitSignaled())
        {
            data->start->WaitForSignal();
            if (thread.IsQuitSignaled())
                break;
            if (Enlighten::TaskProcessor* task = data->task)
            {
                while (task->m_Worker->DoNextTask(task->m_ThreadIndex) && task->m_Limiter == nullptr)
                {
                }
            }
            data->task = nullptr;
            DrainSemaphore(*data->start);
            data->done->Signal();
        }
        return nullptr;
    }
}

HLRTThreadGroup* HLRTThreadGroup::Create(int threadCount)
{
    return NORVO_NEW(HLRTThreadGroup, kMemGI)(threadCount);
}

void HLRTThreadGroup::Release()
{
    HLRTThreadGroup* self = this;
    NORVO_DELETE(self, kMemGI);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    ClearData();
}

void HLRTThreadGroup::Init()
{
    ClearData();
    const size_t count = m_ThreadCount > 0 ? size_t(m_ThreadCount) : 0;
    m_Threads.resize_initialized(count, nullptr);
    m_ThreadData.resize_initialized(count, nullptr);
    AllocData();
    StartupThreads();
}

void HLRTThreadGroup::AllocData()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        m_Threads[i] = NORVO_NEW(Thread, kMemGI)();
        ThreadData* data = NORVO_NEW(ThreadData, kMemGI)();
        data->thread = m_Threads[i];
        data->task = nullptr;
        data->start = NORVO_NEW(PlatformSemaphore, kMemGI)();
        data->done = NORVO_NEW(PlatformSemaphore, kMemGI)();
        data->start->Create();
        data->done->Create();
        m_ThreadData[i] = data;
    }
}

void HLRTThreadGroup::StartupThreads()
{
    printf_console("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        ThreadData* data = m_ThreadData[i];
        data->task = nullptr;
        data->thread = m_Threads[i];
        DrainSemaphore(*data->start);
        m_Threads[i]->SetName("EnlightenWorker");
        m_Threads[i]->Run(TUpdateFunction, data, 0, -1);
    }
}

void HLRTThreadGroup::Run(Enlighten::TaskProcessor* processors, const wchar_t*)
{
    for (size_t i = 0; i < m_ThreadData.size(); ++i)
    {
        ThreadData* data = m_ThreadData[i];
        data->task = &processors[i];
        DrainSemaphore(*data->done);
        data->start->Signal();
    }
    for (size_t i = 0; i < m_ThreadData.size(); ++i)
        m_ThreadData[i]->done->WaitForSignal();
}

void HLRTThreadGroup::ExitThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        // Quit first, so the thread that wakes sees it.
        m_Threads[i]->SignalQuit();
        if (m_ThreadData[i] != nullptr)
            m_ThreadData[i]->start->Signal();
        m_Threads[i]->WaitForExit(true);
    }
}

void HLRTThreadGroup::ClearData()
{
    ExitThreads();
    for (size_t i = 0; i < m_Threads.size(); ++i)
        NORVO_DELETE(m_Threads[i], kMemGI);
    for (size_t i = 0; i < m_ThreadData.size(); ++i)
    {
        ThreadData* data = m_ThreadData[i];
        if (data == nullptr)
            continue;
        data->start->Destroy();
        data->done->Destroy();
        NORVO_DELETE(data->start, kMemGI);
        NORVO_DELETE(data->done, kMemGI);
        NORVO_DELETE(m_ThreadData[i], kMemGI);
    }
}
