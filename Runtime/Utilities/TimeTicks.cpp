#include "Runtime/Utilities/TimeTicks.h"
#include <ctime>

namespace
{
    // Readings of a failed clock are 0; callers treat them as unknown.
    bool ReadClock(clockid_t clock, timespec& now)
    {
        return clock_gettime(clock, &now) == 0;
    }

    unsigned long long To100Nanoseconds(const timespec& time)
    {
        return (unsigned long long)time.tv_sec * 10000000ULL + (unsigned long long)time.tv_nsec / 100ULL;
    }

    // The time base of GetHighResolutionTicks. Concurrent first calls store
    // the same values, so no lock is needed.
    unsigned long long g_Numer = 1;
    unsigned long long g_Denom = 1;
    bool g_ProfileTimeInited = false;

    void InitializeTimebase()
    {
        // CLOCK_MONOTONIC counts nanoseconds already.
        g_Numer = 1;
        g_Denom = 1;
        __atomic_store_n(&g_ProfileTimeInited, true, __ATOMIC_RELEASE);
    }
}

unsigned long long TimeTicks::GetTicks100NanosecondsMonotonic()
{
    timespec now;
    return ReadClock(CLOCK_MONOTONIC, now) ? To100Nanoseconds(now) : 0;
}

unsigned long long TimeTicks::GetTicks100NanosecondsDateTime()
{
    timespec now;
    return ReadClock(CLOCK_REALTIME, now) ? To100Nanoseconds(now) + kTicks100NanosecondsFrom0001To1970 : 0;
}

long long TimeTicks::GetTicksMillisecondsMonotonic()
{
    // CLOCK_BOOTTIME starts at boot and keeps counting through suspend.
    timespec now;
    if (!ReadClock(CLOCK_BOOTTIME, now) && !ReadClock(CLOCK_MONOTONIC, now))
        return 0;
    return (long long)now.tv_sec * 1000LL + now.tv_nsec / 1000000L;
}

unsigned long long GetHighResolutionTicks()
{
    timespec now;
    if (!ReadClock(CLOCK_MONOTONIC, now))
        return 0;
    return (unsigned long long)now.tv_sec * 1000000000ULL + (unsigned long long)now.tv_nsec;
}

unsigned long long TimeToNanoseconds(unsigned long long ticks)
{
    if (!__atomic_load_n(&g_ProfileTimeInited, __ATOMIC_ACQUIRE))
        InitializeTimebase();
    return ticks * g_Numer / g_Denom;
}
