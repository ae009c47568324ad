/*
 * Runs a derived class's ThreadFunc on a fixed number of threads and joins them before the final
 * checks. The constructor only builds the Thread objects; StartWorkerThreads starts them, handing
 * each a heap record with the fixture and its index.
 */
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Platform/POSIX/PlatformInfo.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include <cstdlib>
#include <new>

namespace
{
    struct ThreadStartRecord
    {
        MultiThreadedTestFixture* fixture;
        unsigned long threadIndex;
    };

    const char* const kStressModeVariable = "NORVO_NATIVE_TESTS_STRESS_MODE";
}

MultiThreadedTestFixture::MultiThreadedTestFixture(unsigned threadCount, int startProcessor)
    : m_ThreadCount(threadCount), m_StartProcessor(startProcessor), m_Threads(nullptr)
{
    // With no threads the array stays null and the start and join loops do nothing.
    if (m_ThreadCount == 0)
        return;
    // The count is known only at run time, so the threads are built in place in one raw block. The
    // destructor must therefore end each one by hand before freeing it.
    void* block = NORVO_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * m_ThreadCount, alignof(Thread));
    m_Threads = static_cast<Thread*>(block);
    for (unsigned i = 0; i < m_ThreadCount; ++i)
        new (&m_Threads[i]) Thread();
}

MultiThreadedTestFixture::~MultiThreadedTestFixture()
{
    for (unsigned i = m_ThreadCount; i > 0; --i)
        m_Threads[i - 1].~Thread();
    NORVO_FREE(kMemThread, m_Threads);
}

bool MultiThreadedTestFixture::IsStressTestModeRequested()
{
    const char* value = getenv(kStressModeVariable);
    return value && value[0] == '1';
}

int MultiThreadedTestFixture::GetThreadProcessor(int startProcessor, unsigned threadIndex)
{
    // Start 2 gives thread 3 processor 5; start -1 stays -1.
    return startProcessor < 0 ? startProcessor : startProcessor + (int)threadIndex;
}

void MultiThreadedTestFixture::Run()
{
    if (IsStressTestModeRequested())
        StressTestModeInit();
    Before();
    StartWorkerThreads();
    WaitForThreads();
    After();
}

// Each record points back at the fixture, so whoever calls this directly must call WaitForThreads
// before the fixture is destroyed.
void MultiThreadedTestFixture::StartWorkerThreads()
{
    for (unsigned i = 0; i < m_ThreadCount; ++i)
    {
        // One record per thread, because the loop index moves on while threads start. The new
        // thread owns it and frees it in ThreadFuncAdapter.
        ThreadStartRecord* record = NORVO_NEW(ThreadStartRecord, kMemThread){this, i};
        m_Threads[i].Run(ThreadFuncAdapter, record, 0, GetThreadProcessor(m_StartProcessor, i));
    }
}

void MultiThreadedTestFixture::WaitForThreads()
{
    for (unsigned i = 0; i < m_ThreadCount; ++i)
        m_Threads[i].WaitForExit(false);
}

void* ThreadFuncAdapter(void* argument)
{
    ThreadStartRecord* record = static_cast<ThreadStartRecord*>(argument);
    record->fixture->ThreadFunc(record->threadIndex);
    NORVO_DELETE(record, kMemThread);
    return nullptr;
}

int GetStartProcessor()
{
    return 0;
}

int GetSuggestedThreadsCount()
{
    return systeminfo::GetPhysicalProcessorCount();
}
