/*
 * Stresses the semaphore with 1, 2, 4 and 8 threads that take a signal and give it back until a
 * shared counter runs out. Before supplies the starting signals and ThreadFunc keeps their number
 * constant. There are no checks in the bodies: finishing is the result.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Semaphore.h"

namespace
{
    // The semaphore starts with one signal per thread and every thread gives
    // back the signal it took, so only a lost signal can leave a thread
    // waiting: the test then never ends.
    template<class SemaphoreType, unsigned ThreadCount>
    class SemaphoreTestFixtureBase : public MultiThreadedTestFixture
    {
    public:
        SemaphoreTestFixtureBase() : MultiThreadedTestFixture(ThreadCount, GetStartProcessor()) {}

        void StressTestModeInit() override { m_RemainingIterations = 10000000; }

        void Before() override
        {
            // A Semaphore starts at 0, so without these signals every thread would block in its
            // first wait.
            for (unsigned i = 0; i < getThreadsCount(); ++i)
                m_Semaphore.Signal();
        }

        void ThreadFunc(unsigned long) override
        {
            // The rounds are shared by all threads, not run by each: 10000 allows 9999 rounds in
            // total. Each thread stops at its first result of 0 or less, so 8 threads leave the
            // counter at -7.
            while (AtomicDecrement(&m_RemainingIterations) > 0)
            {
                m_Semaphore.WaitForSignal();
                m_Semaphore.Signal();
            }
        }

    private:
        volatile int m_RemainingIterations = 10000;
        SemaphoreType m_Semaphore;
    };

    typedef SemaphoreTestFixtureBase<Semaphore, 1> SemaphoreTestFixtureNoContention;
    typedef SemaphoreTestFixtureBase<Semaphore, 2> SemaphoreTestFixtureWith2Threads;
    typedef SemaphoreTestFixtureBase<Semaphore, 4> SemaphoreTestFixtureWith4Threads;
    typedef SemaphoreTestFixtureBase<Semaphore, 8> SemaphoreTestFixtureWith8Threads;
}

SUITE(SemaphoreTest)
{
    TEST_FIXTURE(SemaphoreTestFixtureNoContention, Semaphore_WaitSignal_NoContention_Works) { Run(); }
    TEST_FIXTURE(SemaphoreTestFixtureWith2Threads, Semaphore_WaitSignal_2Threads_Works) { Run(); }
    TEST_FIXTURE(SemaphoreTestFixtureWith4Threads, Semaphore_WaitSignal_4Threads_Works) { Run(); }
    TEST_FIXTURE(SemaphoreTestFixtureWith8Threads, Semaphore_WaitSignal_8Threads_Works) { Run(); }
}
