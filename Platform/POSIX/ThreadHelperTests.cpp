/*
 * Checks the sleep interval arithmetic without sleeping, and the per-thread calls on threads of
 * their own, so the test runner's name and tag stay untouched. Each probe struct carries the input
 * in and the observations out; RunOnNewThread joins before it returns, so the test can read the
 * probe's plain fields directly. The CPU time check runs on the test's own thread.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/PlatformThread.h"
#include "Platform/POSIX/ThreadHelper.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    struct SleepCase
    {
        double seconds;
        long expectedSeconds, expectedNanoseconds;
    };

    struct NameProbe
    {
        const char* name;
        // Larger than the system's limit of 15 bytes and a terminator, so the test sees the name
        // exactly as the system kept it.
        char seen[64];

        static void* Body(void* argument)
        {
            NameProbe* probe = static_cast<NameProbe*>(argument);
            ThreadHelper::SetCurrentThreadName(probe->name);
            pthread_getname_np(pthread_self(), probe->seen, sizeof(probe->seen));
            return nullptr;
        }
    };

    struct AffinityProbe
    {
        PlatformThread* other;
        int tagAfterOtherThreadCall;
        int tagAfterNoneCall;
        int tagAfterSelfCall;

        static void* Body(void* argument)
        {
            AffinityProbe* probe = static_cast<AffinityProbe*>(argument);
            // The given thread is not the caller, so the tag must stay at a new thread's 0.
            ThreadHelper::SetThreadProcessor(probe->other, 5);
            probe->tagAfterOtherThreadCall = ThreadHelper::GetCurrentThreadAffinityTag();
            // Processor 0 sets tag 1 first, so that the following -1 has a value it could wrongly
            // change.
            ThreadHelper::SetThreadProcessor(nullptr, 0);
            ThreadHelper::SetThreadProcessor(nullptr, -1);
            probe->tagAfterNoneCall = ThreadHelper::GetCurrentThreadAffinityTag();
            ThreadHelper::SetThreadProcessor(nullptr, 7);
            probe->tagAfterSelfCall = ThreadHelper::GetCurrentThreadAffinityTag();
            return nullptr;
        }
    };

    void* Idle(void*) { return nullptr; }

    void RunOnNewThread(void* (*body)(void*), void* argument)
    {
        PlatformThread thread;
        thread.Create(body, argument, 0, -1, 2);
        // The body has finished with argument once this returns, so callers may pass an object on
        // their stack.
        thread.Join();
    }
}

SUITE(ThreadHelper)
{
    TEST(SleepInterval_KeepsWholeMicroseconds)
    {
        // For 0.0000015 seconds, 1.5 microseconds are cut to 1, which is 1000 nanoseconds;
        // 0.0000004 is less than one microsecond and becomes 0.
        const SleepCase cases[] = {
            {0.0000015, 0, 1000},          // the fraction below a microsecond is dropped
            {1.5, 1, 500000000},
            {3.0, 3, 0},
            {0.0, 0, 0},
            {0.0000004, 0, 0},
            {-0.5, 0, 0},                  // negative durations do not sleep
            {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        };
        for (const SleepCase& c : cases)
        {
            timespec interval = ThreadHelper::SleepInterval(c.seconds);
            CHECK_EQUAL(c.expectedSeconds, (long)interval.tv_sec);
            CHECK_EQUAL(c.expectedNanoseconds, (long)interval.tv_nsec);
        }
    }

    TEST(SleepInterval_OfHugeDuration_StaysValid)
    {
        // Far beyond the range of a float and of the seconds field, so this passes only because
        // the value is cut to the maximum before conversion.
        timespec interval = ThreadHelper::SleepInterval(1.0e300);
        CHECK(interval.tv_sec > 0);
        CHECK(interval.tv_nsec >= 0 && interval.tv_nsec < 1000000000);
    }

    TEST(SetCurrentThreadName_CutsToSystemLimit)
    {
        // The name has 23 characters, of which the first 15 remain.
        NameProbe longName = {"NorvoVeryLongWorkerName", {}};
        RunOnNewThread(NameProbe::Body, &longName);
        CHECK_EQUAL("NorvoVeryLongWo", longName.seen);
        CHECK_EQUAL(ThreadHelper::kMaxThreadNameLength, (int)strlen(longName.seen));

        NameProbe shortName = {"Loading", {}};
        RunOnNewThread(NameProbe::Body, &shortName);
        CHECK_EQUAL("Loading", shortName.seen);
    }

    TEST(SetThreadProcessor_TagsOnlyTheCallingThread)
    {
        PlatformThread other;
        other.Create(Idle, nullptr, 0, -1, 2);
        AffinityProbe probe = {&other, -1, -1, -1};
        RunOnNewThread(AffinityProbe::Body, &probe);
        // Joined only after the probe has run, because the probe compares itself with this
        // thread's handle; an earlier join would clear it.
        other.Join();

        CHECK_EQUAL(0, probe.tagAfterOtherThreadCall);
        CHECK_EQUAL(1, probe.tagAfterNoneCall);   // processor 0 is tag 1; -1 leaves it
        CHECK_EQUAL(8, probe.tagAfterSelfCall);
    }

    TEST(GetThreadRunningTime_GrowsWithWork)
    {
        double before = ThreadHelper::GetThreadRunningTime(pthread_self());
        CHECK(before > 0.0);
        // Volatile keeps the compiler from removing the loop whose CPU time is being measured.
        volatile double sink = 0.0;
        double after = before;
        // Stops at the first visible growth, so a coarse clock gets more rounds, up to 1000,
        // before the check fails.
        for (int round = 0; round < 1000 && after <= before; ++round)
        {
            for (int i = 0; i < 100000; ++i)
                sink = sink + std::sqrt((double)i);
            after = ThreadHelper::GetThreadRunningTime(pthread_self());
        }
        CHECK(after > before);
    }
}
