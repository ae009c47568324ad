/*
 * Reads the monotonic clock in whole milliseconds, dropping any fraction, and sleeps for a given
 * number of them.
 */
#include "Platform/LegacyNetKit/KitTime.h"
#include <ctime>

namespace legacynet
{
uint64_t GetTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

void Sleep(unsigned milliseconds)
{
    timespec duration {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // When a signal interrupts it, nanosleep stores the time remaining in duration, so the loop
    // sleeps only the rest.
    while (nanosleep(&duration, &duration) != 0)
    {
    }
}
}
