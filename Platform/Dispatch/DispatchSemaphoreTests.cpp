#include <UnitTest++/UnitTest++.h>
#include "Platform/Dispatch/DispatchSemaphore.h"
#include <atomic>
#include <thread>

SUITE(DispatchSemaphoreTests)
{
    // A waiter that is still blocked after the main thread gave it ample
    // chance to run has not been handed a stale signal.
    TEST(Reset_DropsPendingSignals)
    {
        DispatchSemaphore semaphore;
        semaphore.Create();
        semaphore.Signal();
        semaphore.Signal();
        semaphore.Reset();
        CHECK(semaphore.IsCreated());

        std::atomic<bool> woke{false};
        std::thread waiter([&] {
            semaphore.WaitForSignal();
            woke = true;
        });
        for (int i = 0; i < 200 && !woke; ++i)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CHECK(!woke);
        semaphore.Signal();
        waiter.join();
        CHECK(woke);
    }

    TEST(Signals_AreCountedAndEachWakesOneWait)
    {
        DispatchSemaphore semaphore;
        semaphore.Create();
        for (int i = 0; i < 3; ++i)
            semaphore.Signal();
        for (int i = 0; i < 3; ++i)
            semaphore.WaitForSignal();
        std::thread signaller([&] { semaphore.Signal(); });
        semaphore.WaitForSignal();
        signaller.join();
        semaphore.Destroy();
        CHECK(!semaphore.IsCreated());
        // Calls on a destroyed semaphore do nothing rather than block or crash.
        semaphore.Signal();
        semaphore.WaitForSignal();
    }
}
