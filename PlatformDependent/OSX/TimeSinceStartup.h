#pragma once
// The engine's clock: seconds since the first call, for frame timing, idle
// times and time stamps. It never runs backward. Callable from any thread.
#include "Runtime/Core/Hook.h"

double GetTimeSinceStartup();

// CPU seconds the process has used, all its threads together.
double GetProcessCpuSeconds();
// CPU seconds the calling thread has used.
double GetThreadCpuSeconds();

// Tests drive the clock through their own source; null: the real clock.
typedef double (*TimeSinceStartupSource)();
extern HookSlot<TimeSinceStartupSource> gTimeSinceStartupSourceHook;

// Turns readings of a clock into seconds since the first reading that never
// decrease: a step backward is absorbed into an offset, so the result holds
// its last value and grows from there at the clock's rate.
class NonDecreasingElapsedTime
{
public:
    double Next(double reading);

private:
    bool m_Started = false;
    double m_Start = 0;
    double m_Last = 0;
    double m_Offset = 0;
};
