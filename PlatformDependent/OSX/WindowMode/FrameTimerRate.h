#pragma once
// The frame timer's rate and interval from the target frame rate.

// The display's refresh rate (60 when it reports none) over vSyncCount when
// that is above 0, else the scripted rate; 1000 for anything at or below 0
// or above 1000. Stands in for the player loop's own until it lands.
float CalculateActualTargetFrameRate(int displayRefreshRate, int vSyncCount, float scriptedTargetFrameRate);

// The whole-number rate the timer is built for: never below 1, so a rate
// under one frame a second cannot make the interval infinite.
int FrameTimerRate(float actualTargetFrameRate);

// 1 / rate rounded to single precision, as the timer's interval.
double FrameTimerInterval(int rate);

// The development-host poll period.
double PollTimerInterval();
