/*
 * Turns a target frame rate into a whole-number timer rate and a repeat interval.
 */
#include "PlatformDependent/OSX/WindowMode/FrameTimerRate.h"

int FrameTimerRate(float actualTargetFrameRate)
{
    // The cast truncates: 59.9 gives 59.
    const int rate = int(actualTargetFrameRate);
    return rate < 1 ? 1 : rate;
}

double FrameTimerInterval(int rate)
{
    return double(float(1.0 / double(rate)));
}

double PollTimerInterval()
{
    return double(0.1f);
}
