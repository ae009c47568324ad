#pragma once
// Gives the profiler's GPU timing the graphics device's timer queries and
// the VR device's pacing; the player core installs it at start-up.
void InstallProfilerGPUTimerDevice();
