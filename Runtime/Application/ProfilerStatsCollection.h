#pragma once
// The modules' parts of each profiler frame record: the audio, 3D and 2D
// physics statistics and the audio snapshot. The profiler sits below the
// modules, so the player core installs this at start-up.
void InstallProfilerStatsCollection();
