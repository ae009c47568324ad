/*
 * Feeds readings of the monotonic clock through one shared NonDecreasingElapsedTime under a lock.
 * The CPU times come straight from their own system clocks and keep no state.
 */
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include <mutex>
#include <time.h>

constinit HookSlot<TimeSinceStartupSource> gTimeSinceStartupSourceHook;

namespace
{
    double MonotonicSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
}

double NonDecreasingElapsedTime::Next(double reading)
{
    if (!m_Started)
    {
        m_Started = true;
        m_Start = reading;
    }
    double t = m_Offset + (reading - m_Start);
    if (t < m_Last)
    {
        // After readings 5000 and 5001, a reading of 1401 gives t = -3599 against a last value of
        // 1. The offset grows by 3600, so 1402 then gives 2.
        m_Offset += m_Last - t;
        t = m_Last;
    }
    m_Last = t;
    return t;
}

namespace
{
    double CpuSecondsOf(clockid_t clock)
    {
        timespec used;
        if (clock_gettime(clock, &used) != 0)
            return 0.0;
        return double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
    }
}

double GetProcessCpuSeconds()
{
    return CpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID);
}

double GetThreadCpuSeconds()
{
    return CpuSecondsOf(CLOCK_THREAD_CPUTIME_ID);
}

double GetTimeSinceStartup()
{
    // A hooked source's value is returned as it is, and the shared state stays untouched for when
    // the real clock returns.
    if (const TimeSinceStartupSource source = gTimeSinceStartupSourceHook.Get())
        return source();
    static std::mutex mutex;
    static NonDecreasingElapsedTime elapsed;
    std::lock_guard<std::mutex> lock(mutex);
    // Read under the lock, so a later reader never gets an earlier reading.
    return elapsed.Next(MonotonicSeconds());
}
