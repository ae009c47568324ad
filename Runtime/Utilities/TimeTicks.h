#pragma once
// Clock readings in fixed units. On this host the high-resolution clock is
// CLOCK_MONOTONIC in nanoseconds, so its time base is 1/1.

class TimeTicks
{
public:
    // 100-nanosecond ticks of a clock that never jumps when the wall clock is
    // set; only differences mean something. 0 when the clock fails.
    static unsigned long long GetTicks100NanosecondsMonotonic();
    // Calendar time: 100-nanosecond ticks since 0001-01-01 UTC. 0 on failure.
    static unsigned long long GetTicks100NanosecondsDateTime();
    // Milliseconds since the system started, sleep included.
    static long long GetTicksMillisecondsMonotonic();
};

// Ticks from 0001-01-01 to 1970-01-01 in 100-nanosecond units.
inline constexpr unsigned long long kTicks100NanosecondsFrom0001To1970 = 621355968000000000ULL;

// The high-resolution clock: differences of readings convert with
// TimeToNanoseconds. Profiler samples and stream-buffer waits use it.
unsigned long long GetHighResolutionTicks();
// ticks * numer / denom with the time base read on first use.
unsigned long long TimeToNanoseconds(unsigned long long ticks);
