/*
 * Checks that PlatformSemaphore counts its signals, ignores calls before Create, loses nothing
 * between two threads and keeps waiting when a POSIX signal interrupts it. The threaded cases pass
 * an object on the test's stack to a PlatformThread as its argument, so the thread is joined
 * before that object goes away. Results cross threads either through atomics or through plain
 * fields read after the join.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/PlatformSemaphore.h"
#include "Platform/POSIX/PlatformThread.h"
#include "Platform/POSIX/ThreadHelper.h"
#include <atomic>
#include <csignal>

namespace
{
    // Two threads pass the turn back and forth; a lost or doubled signal
    // shows as a wrong turn count or a hang.
    struct PingPong
    {
        static constexpr int kRounds = 2000;
        PlatformSemaphore ping, pong;
        // Only the responder writes this, and the test reads it after Join, so it needs no atomic.
        int turns = 0;

        PingPong() { ping.Create(); pong.Create(); }
        ~PingPong() { ping.Destroy(); pong.Destroy(); }

        static void* Responder(void* argument)
        {
            PingPong* game = static_cast<PingPong*>(argument);
            for (int i = 0; i < kRounds; ++i)
            {
                game->ping.WaitForSignal();
                ++game->turns;
                game->pong.Signal();
            }
            return nullptr;
        }
    };

    // Atomic because the handler runs on the waiting thread while the test thread polls the count.
    std::atomic<int> gInterruptsDelivered{0};
    void CountInterrupt(int) { ++gInterruptsDelivered; }

    struct Waiter
    {
        PlatformSemaphore semaphore;
        std::atomic<bool> returned{false};

        static void* Body(void* argument)
        {
            Waiter* waiter = static_cast<Waiter*>(argument);
            waiter->semaphore.WaitForSignal();
            // Set only once the wait has returned, so a wait ended early by the interrupt shows up
            // here.
            waiter->returned = true;
            return nullptr;
        }
    };
}

SUITE(PlatformSemaphore)
{
    TEST(Signals_AreCounted)
    {
        PlatformSemaphore semaphore;
        semaphore.Create();
        CHECK(semaphore.IsCreated());
        for (int i = 0; i < 3; ++i)
            semaphore.Signal();
        // Three waits pass at once; a fourth would block.
        for (int i = 0; i < 3; ++i)
            semaphore.WaitForSignal();
        // One signal allows one successful try; the second try must report an empty semaphore
        // without blocking.
        semaphore.Signal();
        CHECK(semaphore.TryWaitForSignal());
        CHECK(!semaphore.TryWaitForSignal());
        semaphore.Destroy();
        CHECK(!semaphore.IsCreated());
    }

    TEST(CallsWithoutCreate_DoNothing)
    {
        PlatformSemaphore semaphore;
        semaphore.Signal();
        // Without a created semaphore this wait must return at once; if it blocked, the test would
        // hang here.
        semaphore.WaitForSignal();
        CHECK(!semaphore.TryWaitForSignal());
        semaphore.Destroy();
        semaphore.Destroy();
        CHECK(!semaphore.IsCreated());
    }

    TEST(PingPong_BetweenTwoThreads_LosesNoSignal)
    {
        PingPong game;
        PlatformThread responder;
        CHECK(responder.Create(PingPong::Responder, &game, 0, -1, 2));
        for (int i = 0; i < PingPong::kRounds; ++i)
        {
            game.ping.Signal();
            game.pong.WaitForSignal();
        }
        responder.Join();
        CHECK_EQUAL(PingPong::kRounds, game.turns);
    }

    TEST(WaitForSignal_InterruptedBySignalHandler_KeepsWaiting)
    {
        struct sigaction action = {};
        struct sigaction previous = {};
        action.sa_handler = CountInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;   // no restart: the wait sees EINTR
        // A signal handler belongs to the whole process, so the old one is kept and put back at
        // the end.
        sigaction(SIGUSR1, &action, &previous);

        Waiter waiter;
        waiter.semaphore.Create();
        PlatformThread thread;
        CHECK(thread.Create(Waiter::Body, &waiter, 0, -1, 2));
        // The count before sending is the baseline; the loop repeats the signal until the handler
        // has run at least once more.
        int delivered = gInterruptsDelivered.load();
        while (gInterruptsDelivered.load() == delivered)
        {
            pthread_kill(thread.GetHandle(), SIGUSR1);
            ThreadHelper::Sleep(0.001);
        }
        // Give a wrongly woken waiter time to show itself.
        ThreadHelper::Sleep(0.02);
        CHECK(!waiter.returned.load());

        // This releases the waiter so that Join can return. Destroy comes after Join, when the
        // waiter no longer uses the semaphore.
        waiter.semaphore.Signal();
        thread.Join();
        CHECK(waiter.returned.load());
        waiter.semaphore.Destroy();
        sigaction(SIGUSR1, &previous, nullptr);
    }
}
