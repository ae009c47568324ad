/*
 * Checks the priority mapping as plain arithmetic, then creates real threads to check stack size,
 * processor tag, applied priority and joining. ProbeThread owns the PlatformThread and is also its
 * argument, so the body can call Enter and Join on the very object that started it. Its flags are
 * set before Create, and the test reads the results after a join or after an atomic shows they are
 * there.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/PlatformThread.h"
#include "Platform/POSIX/ThreadHelper.h"
#include <atomic>
#include <cerrno>

namespace
{
    struct PriorityCase
    {
        int enginePriority, minPriority, defaultPriority, maxPriority, expected;
    };

    // Runs a body on a PlatformThread and records what it saw from inside.
    struct ProbeThread
    {
        PlatformThread thread;
        // Here and in selfJoinResult, -1 means not written yet: tags start at 0, and a join gives
        // 0 or a positive error number.
        std::atomic<int> affinityTag{-1};
        std::atomic<int> selfJoinResult{-1};
        pthread_t selfId = pthread_t();
        bool joinItself = false;
        // A held thread stays alive past Enter until released, so a check
        // from outside never meets a thread that already ended.
        std::atomic<bool> held{false};
        std::atomic<bool> entered{false};

        static void* Body(void* argument)
        {
            ProbeThread* probe = static_cast<ProbeThread*>(argument);
            // Enter applies the processor tag, so it has to come before the tag is read.
            probe->thread.Enter();
            probe->affinityTag = ThreadHelper::GetCurrentThreadAffinityTag();
            probe->entered = true;
            while (probe->held.load())
                ThreadHelper::Sleep(0.001);
            if (probe->joinItself)
            {
                // Saved before Join, which resets the stored handle. The atomic store of the
                // result follows, so a test that sees the result also sees this id.
                probe->selfId = pthread_self();
                probe->selfJoinResult = probe->thread.Join();
            }
            return nullptr;
        }
    };
}

SUITE(PlatformThread)
{
    TEST(MapEnginePriority_FollowsTheSchedulerRange)
    {
        // In the row from -20 to -5 the distance is 15, half of it is cut to 7, and -20 + 7 = -13.
        const PriorityCase cases[] = {
            {0, 15, 31, 47, 15},   // low: the minimum
            {1, 15, 31, 47, 23},   // below normal: halfway to the default
            {2, 15, 31, 47, 31},   // normal: the default
            {4, 15, 31, 47, 47},   // high: the maximum
            {3, 15, 31, 47, 15},   // not an engine priority: low
            {-1, 15, 31, 47, 15},
            {99, 15, 31, 47, 15},
            {1, 0, 5, 10, 2},      // halfway truncates
            {1, 1, 0, 10, 1},      // default below minimum: truncates toward zero
            {1, -20, -5, 19, -13},
            {4, 0, 0, 0, 0},       // a policy without priorities
        };
        for (const PriorityCase& c : cases)
            CHECK_EQUAL(c.expected, PlatformThread::MapEnginePriority(c.enginePriority, c.minPriority,
                                                                      c.defaultPriority, c.maxPriority));
    }

    TEST(Join_WithoutThread_ReturnsAtOnce)
    {
        PlatformThread thread;
        CHECK_EQUAL(0, thread.Join());
        CHECK(!thread.HasThread());
    }

    TEST(CreateAndJoin_ClearsHandle_AndEnterAppliesProcessorTag)
    {
        // The tag is processor + 1, so 3 gives 4; -1 sets nothing and leaves a new thread's 0.
        const int processors[] = {-1, 0, 3};
        const int expectedTags[] = {0, 1, 4};
        for (int i = 0; i < 3; ++i)
        {
            ProbeThread probe;
            CHECK(probe.thread.Create(ProbeThread::Body, &probe, 0, processors[i], 2));
            CHECK(probe.thread.HasThread());
            CHECK_EQUAL(processors[i], probe.thread.GetProcessor());
            CHECK_EQUAL(0, probe.thread.Join());
            CHECK(!probe.thread.HasThread());
            CHECK_EQUAL(expectedTags[i], probe.affinityTag.load());
        }
    }

    TEST(Create_WithStackSize_Runs)
    {
        ProbeThread probe;
        CHECK(probe.thread.Create(ProbeThread::Body, &probe, 256 * 1024, -1, 2));
        // The tag is read only after this join. A value of 0 instead of the initial -1 shows that
        // the body ran.
        CHECK_EQUAL(0, probe.thread.Join());
        CHECK_EQUAL(0, probe.affinityTag.load());
    }

    TEST(Create_WithOtherPriority_AppliesTheMappedPriority)
    {
        ProbeThread probe;
        // Set before Create, or the body could pass its loop and end before the priority is
        // queried.
        probe.held = true;
        CHECK(probe.thread.Create(ProbeThread::Body, &probe, 0, -1, 4));
        // Waits for at most 60000 sleeps of a millisecond, about a minute, so a thread that never
        // enters fails the test instead of hanging it.
        for (int waited = 0; waited < 60000 && !probe.entered.load(); ++waited)
            ThreadHelper::Sleep(0.001);
        CHECK(probe.entered.load());
        // CHECK records a failure and carries on, so the test has to leave by itself, after
        // releasing and joining the thread that still uses probe.
        if (!probe.entered.load())
        {
            probe.held = false;
            probe.thread.Join();
            return;
        }
        int policy = 0;
        sched_param parameters = {};
        CHECK_EQUAL(0, pthread_getschedparam(probe.thread.GetHandle(), &policy, &parameters));
        // Computed from the policy actually in force, so the expected value follows the system's
        // range: with limits 0 and 0 it is 0.
        int expected = PlatformThread::MapEnginePriority(4, sched_get_priority_min(policy),
                                                         probe.thread.GetDefaultPriority(), sched_get_priority_max(policy));
        CHECK_EQUAL(expected, parameters.sched_priority);
        probe.held = false;
        probe.thread.Join();
    }

    TEST(Join_FromTheThreadItself_IsRefused_AndForgetsHandle)
    {
        ProbeThread probe;
        probe.joinItself = true;
        CHECK(probe.thread.Create(ProbeThread::Body, &probe, 0, -1, 2));
        while (probe.selfJoinResult.load() == -1)
            ThreadHelper::Sleep(0.001);
        // The refused join forgot the handle; join the thread by its own id.
        pthread_join(probe.selfId, nullptr);
        CHECK_EQUAL(EDEADLK, probe.selfJoinResult.load());
        CHECK(!probe.thread.HasThread());
        // With the handle forgotten there is no thread to join, so the result is 0 and not the
        // earlier error.
        CHECK_EQUAL(0, probe.thread.Join());
    }
}
