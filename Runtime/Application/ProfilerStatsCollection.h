#pragma once
// Everything a profiler frame record carries besides its samples: memory,
// rendering, the modules' statistics and the audio snapshot. The profiler
// sits below all their owners, so the player core installs this at start-up.
struct MemoryStats;
struct DrawStats;
struct AllProfilerStats;

void InstallProfilerStatsCollection();

void CollectMemoryAllocationStats(MemoryStats& stats);
void CollectDrawStats(DrawStats& stats);
void CollectProfilerStats(AllProfilerStats& stats);
