#include "PlatformDependent/OSX/WindowMode/FrameTimerRate.h"

float CalculateActualTargetFrameRate(int displayRefreshRate, int vSyncCount, float scriptedTargetFrameRate)
{
    float rate = scriptedTargetFrameRate;
    if (vSyncCount > 0)
        rate = float(displayRefreshRate > 0 ? displayRefreshRate : 60) / float(vSyncCount);
    if (!(rate > 0.0f) || rate > 1000.0f)
        rate = 1000.0f;
    return rate;
}

int FrameTimerRate(float actualTargetFrameRate)
{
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
