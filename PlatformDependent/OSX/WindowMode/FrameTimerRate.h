#pragma once
// The frame timer's rate and interval from the target frame rate.

// The whole-number rate the timer is built for: never below 1, so a rate
// under one frame a second cannot make the interval infinite.
int FrameTimerRate(float actualTargetFrameRate);

// 1 / rate rounded to single precision, as the timer's interval.
double FrameTimerInterval(int rate);

// The development-host poll period.
double PollTimerInterval();
