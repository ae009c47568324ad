#pragma once
// The engine's clock: seconds since the first call, for frame timing, idle
// times and time stamps. Callable from any thread.

double GetTimeSinceStartup();

// Tests drive the clock through their own source; null restores the real one.
typedef double (*TimeSinceStartupSource)();
void SetTimeSinceStartupSourceForTests(TimeSinceStartupSource source);
