/*
 * Wraps sleeping, naming and CPU time from the system, and keeps the affinity tag in a
 * thread-local variable, so a thread can set and read only its own.
 */
#include "Platform/POSIX/ThreadHelper.h"
#include "Platform/POSIX/PlatformThread.h"
#include <cmath>
#include <cstring>

namespace
{
    thread_local int tAffinityTag = 0;

    // Longer sleeps are cut here rather than overflowing the interval.
    const float kMaxSleepSeconds = 1.0e9f;
}

timespec ThreadHelper::SleepInterval(double seconds)
{
    float value = (float)seconds;
    // Written as a negation so that NaN, which fails every comparison, also ends here.
    if (!(value > 0.0f))
        return timespec{0, 0};
    if (value > kMaxSleepSeconds)
        value = kMaxSleepSeconds;
    float whole = std::floor(value);
    timespec interval;
    interval.tv_sec = (time_t)whole;
    // The int cast drops what is below a microsecond: for 1.5 the rest is 0.5, giving 500000
    // microseconds and 500000000 nanoseconds.
    interval.tv_nsec = (long)((int)((value - whole) * 1000000) * 1000);
    return interval;
}

void ThreadHelper::Sleep(double seconds)
{
    timespec interval = SleepInterval(seconds);
    if (interval.tv_sec == 0 && interval.tv_nsec == 0)
        return;
    nanosleep(&interval, nullptr);
}

void ThreadHelper::SetCurrentThreadName(const char* name)
{
    if (!name)
        return;
    char shortName[kMaxThreadNameLength + 1];
    strncpy(shortName, name, kMaxThreadNameLength);
    // strncpy adds no terminator when the name fills the limit, and the system refuses longer
    // names instead of cutting them.
    shortName[kMaxThreadNameLength] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}

void ThreadHelper::SetThreadProcessor(const PlatformThread* thread, int processor)
{
    if (processor < 0)
        return;
    if (thread && !thread->IsCurrentThread())
        return;
    // Adding 1 keeps 0 free for untagged threads.
    tAffinityTag = processor + 1;
}

int ThreadHelper::GetCurrentThreadAffinityTag()
{
    return tAffinityTag;
}

double ThreadHelper::GetThreadRunningTime(pthread_t thread)
{
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0)
        return 0.0;
    timespec used;
    if (clock_gettime(clock, &used) != 0)
        return 0.0;
    return (double)used.tv_sec + (double)used.tv_nsec / 1.0e9;
}
