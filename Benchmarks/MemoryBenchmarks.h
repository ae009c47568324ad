#pragma once
// Memory benchmarks; each prints one "bench <name>: <ratio> (...)" line.

// TempAlloc's per-thread stack against malloc/free on last-in first-out use.
void RunTempAllocBench();
