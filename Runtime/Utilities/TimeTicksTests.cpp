/*
 * Checks the clock functions against each other and against the system's own figures, /proc/uptime
 * and clock_gettime. Two of the tests take the reading under test between two others, so their
 * bounds hold however long the calls take. The tests share no state and can run in any order.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/TimeTicks.h"
#include <cstdio>
#include <ctime>

namespace
{
    // Seconds since boot as the kernel reports them, or -1.
    double ReadUptimeSeconds()
    {
        // The first number in /proc/uptime includes time spent suspended, so it matches a boot
        // clock that counts through sleep.
        FILE* file = fopen("/proc/uptime", "r");
        if (!file)
            return -1;
        double seconds = -1;
        if (fscanf(file, "%lf", &seconds) != 1)
            seconds = -1;
        fclose(file);
        return seconds;
    }
}

SUITE(TimeTicksTests)
{
    TEST(TimeToNanoseconds_WithTheOneToOneTimebase_ReturnsItsArgument)
    {
        // The largest 64-bit value passes only because numer is 1; a larger factor would wrap the
        // product before the division.
        const unsigned long long cases[] = {0ULL, 1ULL, 999999999ULL, 1ULL << 40, 0xFFFFFFFFFFFFFFFFULL};
        for (unsigned long long ticks : cases)
            CHECK_EQUAL(ticks, TimeToNanoseconds(ticks));
    }

    TEST(MonotonicClocks_NeverGoBackwards)
    {
        unsigned long long previousTicks = TimeTicks::GetTicks100NanosecondsMonotonic();
        long long previousMilliseconds = TimeTicks::GetTicksMillisecondsMonotonic();
        unsigned long long previousHighResolution = GetHighResolutionTicks();
        CHECK(previousTicks > 0);
        CHECK(previousHighResolution > 0);
        for (int i = 0; i < 1000; ++i)
        {
            const unsigned long long ticks = TimeTicks::GetTicks100NanosecondsMonotonic();
            const long long milliseconds = TimeTicks::GetTicksMillisecondsMonotonic();
            const unsigned long long highResolution = GetHighResolutionTicks();
            // Equality is allowed because two quick readings can fall in the same unit, above all
            // for milliseconds.
            CHECK(ticks >= previousTicks);
            CHECK(milliseconds >= previousMilliseconds);
            CHECK(highResolution >= previousHighResolution);
            previousTicks = ticks;
            previousMilliseconds = milliseconds;
            previousHighResolution = highResolution;
        }
    }

    TEST(MonotonicTicks_AndHighResolutionTicks_CountTheSameClock)
    {
        // Both read CLOCK_MONOTONIC: 100 ns ticks are the nanoseconds / 100.
        const unsigned long long before = GetHighResolutionTicks() / 100;
        // Both routes round down alike: 2 s and 150 ns gives 2000000150 / 100 = 20000001, and 2 *
        // 10000000 + 150 / 100 is the same.
        const unsigned long long ticks = TimeTicks::GetTicks100NanosecondsMonotonic();
        const unsigned long long after = GetHighResolutionTicks() / 100;
        CHECK(before <= ticks);
        CHECK(ticks <= after);
    }

    TEST(MillisecondsMonotonic_CountsFromSystemStart)
    {
        const double uptime = ReadUptimeSeconds();
        const double seconds = TimeTicks::GetTicksMillisecondsMonotonic() / 1000.0;
        // Without a readable uptime nothing is compared and the test passes.
        if (uptime >= 0)
            CHECK_CLOSE(uptime, seconds, 2.0);
    }

    TEST(DateTimeTicks_AreCalendarTicksSinceYearOne)
    {
        // time() reads the coarse clock, which can lag a second boundary the precise one has crossed.
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const long long before = (long long)now.tv_sec;
        const unsigned long long ticks = TimeTicks::GetTicks100NanosecondsDateTime();
        clock_gettime(CLOCK_REALTIME, &now);
        const long long after = (long long)now.tv_sec;
        // A failed reading of 0 would wrap in this unsigned subtraction and land far above the
        // upper bound.
        const long long unixSeconds = (long long)((ticks - kTicks100NanosecondsFrom0001To1970) / 10000000ULL);
        CHECK(unixSeconds >= before);
        CHECK(unixSeconds <= after);
        // 2020-01-01 in those ticks: the offset is applied, not just the epoch.
        CHECK(ticks > 637134336000000000ULL);
    }
}
