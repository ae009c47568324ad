/*
 * Runs five threads in turn that arm one shared callback a different number of times, and counts
 * its runs after each thread is joined. The thread-local t_ArmedHere tells the callback whether it
 * runs on a thread that armed it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/ThreadEndCallback.h"
#include <atomic>
#include <pthread.h>

namespace ThreadEndCallbackTestsHelpers
{
    std::atomic<int> gEnds{0};
    __thread int t_ArmedHere = 0;
    std::atomic<int> gEndsOnArmedThreads{0};

    void CountEnd()
    {
        gEnds.fetch_add(1);
        if (t_ArmedHere != 0)
            gEndsOnArmedThreads.fetch_add(1);
    }
    ThreadEndCallback gCallback(CountEnd);

    struct ArmedRun
    {
        int arms;
        bool armed;
    };

    void* Body(void* argument)
    {
        ArmedRun& run = *static_cast<ArmedRun*>(argument);
        t_ArmedHere = run.arms;
        run.armed = true;
        // Arm stands left of && so that it is called in each round, even after an earlier failure.
        for (int i = 0; i < run.arms; ++i)
            run.armed = gCallback.Arm() && run.armed;
        return nullptr;
    }
}

SUITE(ThreadEndCallbackTests)
{
    TEST(RunsOnceAtTheEndOfEachThreadThatArmedIt_OnThatThread)
    {
        using namespace ThreadEndCallbackTestsHelpers;
        gEnds.store(0);
        gEndsOnArmedThreads.store(0);
        const int armsPerThread[] = {0, 1, 3, 0, 2};
        for (int arms : armsPerThread)
        {
            ArmedRun run = {arms, false};
            pthread_t thread;
            CHECK_EQUAL(0, pthread_create(&thread, nullptr, Body, &run));
            pthread_join(thread, nullptr);
            CHECK(run.armed);
        }
        // Three of the five threads arm at least once, so 3 runs are expected, not the 6 calls to
        // Arm.
        CHECK_EQUAL(3, gEnds.load());
        CHECK_EQUAL(3, gEndsOnArmedThreads.load());
    }
}
